#pragma once
// The battle manager: the one live battle of the scene. It owns the battle's id counter and its
// true world, and answers which world battle code reads: the preview copy while previews run in
// MOCK world mode, else the true world.
#include <cstdint>
#include <memory>
#include <string>

#include "battle/core/CB_WorldData.h"
#include "battle/core/CB_WorldData_True.h"
#include "core/base/CSingleton.h"
#include "core/cson/CSON.h"
#include "core/crypto/CGlobalID.h"
#include "core/math/CMath.h"
#include "engine/base/EnumNames.h"

class CB_Buff_EventSubscriber;

class CB_Manager : public CSingleton<CB_Manager> {
 public:
  enum class EWorldMode : int32_t { TRUE = 0, MOCK = 1 };

  CB_Manager();

  // The world battle code reads: the preview copy in MOCK mode (the true world while none was
  // made), else the true world.
  CB_WorldData* WorldData() const;
  CB_WorldData_True* TrueWorldData() const { return _trueWorldData.get(); }
  EWorldMode WorldMode() const { return _worldMode; }
  void WorldMode(EWorldMode mode) { _worldMode = mode; }
  // The preview copy that MOCK mode reads.
  void MockWorld(std::shared_ptr<CB_WorldData> world) { _mockWorld = std::move(world); }

  // Removes a dead unit from the true world's queue and side lists, after every unit heard of it.
  void KillUnit(int32_t unitId);

  // The win, lose, extra and clear targets of the stage (defined in CB_Manager_StageTarget.h).
  class CB_Manager_StageTarget;

  // The event subscriber on the system unit (SystemUnitId), cached once found; a system unit
  // without one is given one. Null while there is no system unit.
  std::shared_ptr<CB_Buff_EventSubscriber> SystemUnitEventSubscriber();
  // Lets every field buff fill the element for the name; without field buffs it stays as given.
  void GetCustomParam(const std::string& eventName, CSON::Element& ele);
  // Whether every clear target is reached (true when there is none).
  bool IsGameClear() const;

  // The battle's seeded generator: card draws and every other draw that can change the battle.
  CMath::Random& Random() { return *random; }
  void ResetCardRandom(int32_t seed) { random = std::make_unique<CMath::Random>(seed); }

  std::unique_ptr<CGlobalID> m_gobalID = std::make_unique<CGlobalID>();
  std::shared_ptr<CB_Manager_StageTarget> StageTarget;
  int32_t SystemUnitId = 0;

 private:
  std::unique_ptr<CMath::Random> random = std::make_unique<CMath::Random>();
  std::shared_ptr<CB_WorldData_True> _trueWorldData = std::make_shared<CB_WorldData_True>();
  std::shared_ptr<CB_WorldData> _mockWorld;
  EWorldMode _worldMode = EWorldMode::TRUE;
  std::shared_ptr<CB_Buff_EventSubscriber> _SystemUnitEventSubscriber;
};

CLIENT_ENUM(CB_Manager::EWorldMode, TRUE, MOCK);
