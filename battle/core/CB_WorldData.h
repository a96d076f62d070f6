#pragma once
// What battle code asks of a battle world: its units by id and name, the unit filters, the turn
// queue, the current unit, the side records and the clock. The true world and its view-only
// snapshots answer alike, so that previews and animations run the same code on a copy. A world
// also answers the field collision queries about its living units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/EB_Team.h"
#include "battle/field/CB_Manager_Collision.h"
#include "engine/base/EnumNames.h"

class CB_UnitObject;
class CB_TeamStatus;
class CSON;
enum class EUnitCloneMode : int32_t;

class CB_WorldData : public ICB_CollisionWorld {
 public:
  enum class ECloneMode : int32_t { FULL = 0, MOCK = 1, ANIMATION = 2 };
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using UnitList = std::vector<UnitPtr>;
  using IdList = std::vector<int32_t>;

  ~CB_WorldData() override = default;

  // The six filters clear the list, fill it in the world's unit order and return it.
  virtual UnitList& GetHealthyTargetableUnits(UnitList& listToFill) const = 0;
  virtual UnitList& GetHealthyUnitBlockUnits(UnitList& listToFill) const = 0;
  virtual UnitList& GetHealthyProjectileBlockUnits(UnitList& listToFill) const = 0;
  virtual UnitList& GetHealthySpawnBlockUnits(UnitList& listToFill) const = 0;
  virtual UnitList& GetHealthyTickable(UnitList& listToFill) const = 0;
  virtual UnitList& GetHealthyUnits(UnitList& listToFill) const = 0;
  // Appends every unit (dead ones included) to the list without clearing it first.
  virtual UnitList& GetAllUnits(UnitList& listToFill) const = 0;
  virtual UnitPtr GetUnitObject(int32_t id) const = 0;
  virtual UnitPtr GetUnitObject(const std::string& name) const = 0;
  virtual std::shared_ptr<CB_TeamStatus> GetTeamStatus(EB_Team team) = 0;
  // The turn queue as unit ids, in turn order.
  virtual const IdList& m_unitQueueId() const = 0;
  // Clears the list and fills it with the queued units in order (null for an id without a unit).
  virtual UnitList& GetUnitQueue(UnitList& listToFill) const = 0;
  virtual void SetUnitQueue(const UnitList& units) = 0;
  virtual UnitPtr m_currentUnit() const = 0;
  // The whole part of the battle clock.
  virtual int32_t TimeTick() const = 0;
  virtual const std::shared_ptr<CSON>& m_param() const = 0;
  // A view-only snapshot of this world; with ids only the listed units are cloned.
  virtual std::shared_ptr<CB_WorldData> Clone(ECloneMode mode) = 0;
  virtual std::shared_ptr<CB_WorldData> Clone(const IdList* unitIds, ECloneMode mode) = 0;

  // The first unit of the side's list that exists in this world and has that side index.
  UnitPtr GetTeamUnit(EB_Team team, int32_t teamIndex);

  // The unit clone mode a world clone passes on to every unit it clones.
  static EUnitCloneMode UnitCloneMode(ECloneMode mode);

  // The collision queries' view of the living units. FindUnit's answer stays valid until the
  // next FindUnit on this world.
  const Unit* FindUnit(int32_t id) const override;
  void GetHealthyUnitBlockUnits(std::vector<Unit>& out) const override;
  void GetHealthySpawnBlockUnits(std::vector<Unit>& out) const override;
  void GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const override;

 protected:
  enum class EFilter { Targetable, UnitBlock, ProjectileBlock, SpawnBlock, Tickable, Healthy };
  // Whether the unit passes the filter, its conditions tested in their order.
  static bool Passes(EFilter filter, const UnitPtr& unit);
  static Unit CollisionUnit(const CB_UnitObject& unit);

 private:
  mutable Unit foundUnit_;
};

CLIENT_ENUM(CB_WorldData::ECloneMode, FULL, MOCK, ANIMATION);
