#pragma once
// The battle's two everyday questions about the field: may a circle of a radius stand at a
// location, and is the straight path between two points free for a walking unit or a flying
// projectile. Units of the current world are asked first, the scene's fixed areas last. It also
// lends reusable collision circles to callers that build their own tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "player/EB_Team.h"
#include "core/base/CObjectPool.h"
#include "core/math/CCollision2D_Circle.h"

class CBS_Manager;

// What the collision test reads of the battle's current world: its living units as circles, by
// the statuses that make them obstacles.
class ICB_CollisionWorld {
 public:
  struct Unit {
    int32_t id = 0;
    CGridVector m_position;
    CRotation m_rotation;
    CGridUnit m_radius;
    EB_Team team = EB_Team::NotSet;
    // The unit record's flags: a fixed field obstacle is not targetable and blocks.
    bool m_targetable = true;
    bool m_block = false;
  };
  virtual ~ICB_CollisionWorld() = default;
  virtual const Unit* FindUnit(int32_t id) const = 0;
  // Living units whose status "Block" or "Hole" is on.
  virtual void GetHealthyUnitBlockUnits(std::vector<Unit>& out) const = 0;
  // Living units whose status "SpawnBlock" is on.
  virtual void GetHealthySpawnBlockUnits(std::vector<Unit>& out) const = 0;
  // Living units whose status "Block" is on (holes let projectiles pass).
  virtual void GetHealthyProjectileBlockUnits(std::vector<Unit>& out) const = 0;
};

class CB_Manager_Collision {
 public:
  enum class EUnitCollideMode : int32_t { BLOCK = 0, SPAWN_BLOCK = 1 };
  enum class EPassBlockMode : int32_t { ENEMY = 0, ALL = 1, NONE = 2, FIELD = 3 };
  enum class EPassingObject : int32_t { UNIT = 0, PROJECTILE = 1 };

  // world gives the current world (the mock view while the player plans); scene the battle
  // scene's manager (the current one when none is given).
  explicit CB_Manager_Collision(std::function<const ICB_CollisionWorld*()> world,
                                std::function<CBS_Manager*()> scene = nullptr);

  bool IsObjectCollides(int32_t id, CGridVector location, CGridUnit radius, bool unitOnly = false,
                        bool bypassSameTeam = false, EUnitCollideMode mode = EUnitCollideMode::BLOCK,
                        bool fieldOnly = false, const std::vector<int32_t>* bypassUnitId = nullptr);
  bool AnyCrossLine(int32_t id, CGridVector locationFrom, CGridVector locationTo, EPassBlockMode blockMode,
                    EPassingObject passing) {
    return AnyCrossLine(id, nullptr, locationFrom, locationTo, blockMode, passing);
  }
  // filter: ids of units that never block.
  bool AnyCrossLine(int32_t id, const std::vector<int32_t>* filter, CGridVector locationFrom, CGridVector locationTo,
                    EPassBlockMode blockMode, EPassingObject passing);

  std::shared_ptr<CCollision2D_Circle> GetCollisionCircle() { return collisionCircle.Get(); }
  void ReleaseCollisionCircle(std::shared_ptr<CCollision2D_Circle>& circle) { collisionCircle.Release(circle); }

 private:
  CBS_Manager* Scene() const;

  std::function<const ICB_CollisionWorld*()> manager;
  std::function<CBS_Manager*()> scene;
  CObjectPool<CCollision2D_Circle> collisionCircle;
};

CLIENT_ENUM(CB_Manager_Collision::EUnitCollideMode, BLOCK, SPAWN_BLOCK);
CLIENT_ENUM(CB_Manager_Collision::EPassBlockMode, ENEMY, ALL, NONE, FIELD);
CLIENT_ENUM(CB_Manager_Collision::EPassingObject, UNIT, PROJECTILE);
