#pragma once
// Inside the first-purchase offer's 3D content piece: when the piece is shown, the unit detail
// viewer on the same object stands the unit's model up and the unit greets the player.
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class QvFirstTimeIAPReward3DSelfInit : public engine::MonoBehaviour {
 public:
  static constexpr const char* kGreetingVoiceId = "FirstTimeIAPReward";

  std::string UnitID;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvFirstTimeIAPReward3DSelfInit, UnitID)}; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::IEnumerator Init();
  engine::Coroutine task_;
};
