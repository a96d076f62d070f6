/*
 * Answers whether a circle may stand somewhere and whether a straight path is free, asking the
 * world's units first and the scene's field last. In both methods true means blocked, the reverse
 * of the scene manager's "available" answers, and a missing scene manager counts as blocked.
 * Circles and unit lists are borrowed from pools, so the loops leave by break and both are given
 * back before the result is returned.
 */
#include "battle/field/CB_Manager_Collision.h"

#include <algorithm>

#include "battle/field/CBS_Manager.h"

namespace {

// No list at all holds no id, so callers may pass null for "no exceptions".
bool Holds(const std::vector<int32_t>* ids, int32_t id) {
  return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}

using Units = CStaticListPool<ICB_CollisionWorld::Unit>;

}  // namespace

CB_Manager_Collision::CB_Manager_Collision(std::function<const ICB_CollisionWorld*()> world,
                                           std::function<CBS_Manager*()> sceneManager)
    : manager(std::move(world)), scene(std::move(sceneManager)) {}

// A given scene function has the last word: if it returns null, the current instance is not tried
// instead.
CBS_Manager* CB_Manager_Collision::Scene() const { return scene ? scene() : CBS_Manager::Instance(); }

bool CB_Manager_Collision::IsObjectCollides(int32_t id, CGridVector location, CGridUnit radius, bool unitOnly,
                                            bool bypassSameTeam, EUnitCollideMode mode, bool fieldOnly,
                                            const std::vector<int32_t>* bypassUnitId) {
  // A negative radius counts as 0, for the units and for the field.
  radius = CGridUnit(std::max(radius.unit, 0.0f));
  if (!fieldOnly) {
    const ICB_CollisionWorld* world = manager ? manager() : nullptr;
    // Without a world no unit can be in the way, and the field alone decides.
    if (world) {
      auto circle = collisionCircle.Get();
      // A pooled circle may still carry its last borrower's values, so radius and centre are both
      // set before use.
      circle->m_radius(radius);
      circle->m_center(CGridVector::zero());
      // The asking unit's side; an asker outside the world has none, so every unit counts.
      std::optional<EB_Team> side;
      if (bypassSameTeam)
        if (const auto* self = world->FindUnit(id)) side = self->team;
      auto obstacles = Units::Get();
      if (mode == EUnitCollideMode::BLOCK)
        world->GetHealthyUnitBlockUnits(*obstacles);
      else if (mode == EUnitCollideMode::SPAWN_BLOCK)
        world->GetHealthySpawnBlockUnits(*obstacles);
      bool hit = false;
      for (const auto& u : *obstacles) {
        if (Holds(bypassUnitId, u.id) || u.id == id || (side && u.team == *side)) continue;
        if (circle->Overlap(location, CRotation::zero(), u.m_position, u.m_radius)) {
          hit = true;
          break;
        }
      }
      Units::Release(obstacles);
      collisionCircle.Release(circle);
      if (hit) return true;
    }
  }
  // Comes after the unit loop, so with unitOnly and fieldOnly both set neither side is asked and
  // the answer is false.
  if (unitOnly) return false;
  CBS_Manager* s = Scene();
  return !(s && s->LocationAvailable(location, radius));
}

bool CB_Manager_Collision::AnyCrossLine(int32_t id, const std::vector<int32_t>* filter, CGridVector locationFrom,
                                        CGridVector locationTo, EPassBlockMode blockMode, EPassingObject passing) {
  // NONE switches off the field test as well as the units.
  if (blockMode == EPassBlockMode::NONE) return false;
  const ICB_CollisionWorld* world = manager ? manager() : nullptr;
  const ICB_CollisionWorld::Unit* self = world ? world->FindUnit(id) : nullptr;
  // A mover the world does not know is blocked, as it has no team to compare.
  if (!self) return true;
  if (passing != EPassingObject::UNIT && passing != EPassingObject::PROJECTILE) return false;
  const EB_Team side = self->team;
  auto candidates = Units::Get();
  if (passing == EPassingObject::UNIT)
    world->GetHealthyUnitBlockUnits(*candidates);
  else
    world->GetHealthyProjectileBlockUnits(*candidates);
  auto circle = collisionCircle.Get();
  circle->m_center(CGridVector::zero());
  bool blocked = false;
  for (const auto& u : *candidates) {
    if (Holds(filter, u.id)) continue;
    bool blocks = false;
    switch (blockMode) {
      case EPassBlockMode::ENEMY: blocks = u.team != side; break;
      case EPassBlockMode::ALL: blocks = true; break;
      // Counts fixed obstacles of any team: both flags are needed, so an ordinary targetable unit
      // does not block here.
      case EPassBlockMode::FIELD: blocks = !u.m_targetable && u.m_block; break;
      // An unknown mode blocks with no unit, but the field is still asked below.
      default: break;
    }
    if (!blocks || u.id == id) continue;
    // The circle takes the obstacle's radius; the mover's own plays no part, so the path is tested
    // as a bare line.
    circle->m_radius(u.m_radius);
    if (circle->EdgeCross(u.m_position, u.m_rotation, locationFrom, locationTo)) {
      blocked = true;
      break;
    }
  }
  collisionCircle.Release(circle);
  Units::Release(candidates);
  if (blocked) return true;
  CBS_Manager* s = Scene();
  if (passing == EPassingObject::UNIT) return !(s && s->UnitPassingLocationAvaliable(locationFrom, locationTo));
  return !(s && s->ProjectilePassingLocationAvaliable(locationFrom, locationTo));
}
