/*
 * Pushes blocking units out of a circle, spreading outwards in rounds. OnAttach splits the
 * blockers into those that may move and fixed obstacles, then moves each unit inside the circle
 * through _MoveUnitOutOfRange. A unit that finds no empty place may land on other movable units,
 * which then have to give way in the next round. Positions change on the units at once, while the
 * first position of each is cached, so a failed clearing can be undone. The views hear of the
 * moves only after success.
 */
#include "battle/buffs/movement/CB_Buff_ClearSpace.h"

#include <algorithm>
#include <utility>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Utility.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "data/CActionReader.h"

namespace {

using UnitPtr = CB_Buff::UnitPtr;

// Whether two circles overlap (touching does not count).
bool Overlaps(CGridVector a, float ra, CGridVector b, float rb) {
  // Squares are compared, so no root is needed. Radii 2 and 0.5 at distance 2.5 give 6.25 < 6.25,
  // which is false: the circles only touch.
  const float reach = ra + rb;
  return (a - b).sqrMagnitudeFloat() < reach * reach;
}

}  // namespace

// try_emplace keeps the first entry, so a unit pushed several times still goes back to where it
// stood before the clearing.
void CB_Buff_ClearSpace::_CacheUnitPos(const CB_UnitObject& unit) { _cachedUnitPos.try_emplace(unit.m_id, unit.m_position); }

void CB_Buff_ClearSpace::_RestoreUnitPos() {
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  for (const auto& [id, position] : _cachedUnitPos)
    if (UnitPtr unit = world ? world->GetUnitObject(id) : nullptr) {
      unit->m_position = position;
      unit->CleanAllCachedStatus();
    }
}

// Moves the unit to the nearest point that lies outside both circles and passes the path check,
// and returns whether it moved. With mindUnitBlock the point must also be free of blocking units.
// Without it only the given obstacles count, so the unit may end up overlapping movable units, and
// the caller must then push those on.
bool CB_Buff_ClearSpace::_MoveUnitOutOfRange(const UnitPtr& unit, std::vector<int32_t>* filter, bool mindUnitBlock,
                                             const Circle& zone, const Circle& origin,
                                             const std::vector<UnitPtr>* obstacles, bool includeSelf) {
  CB_Manager* manager = CB_Manager::Instance();
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  UnitPtr owner = unitObject();
  if (!manager || !marker || !unit || !owner) return false;
  bool addedOwner = false;
  // A staying owner is missing from the caller's list of movable ids, so it is added for the path
  // check and taken out again at the end. Leave the loop by break, not by return, or the caller's
  // list keeps the extra id.
  if (filter && includeSelf && std::find(filter->begin(), filter->end(), owner->m_id) == filter->end()) {
    filter->push_back(owner->m_id);
    addedOwner = true;
  }
  const float radius = unit->m_radius.unit;
  // A unit overlapping the origin circle may have to cross all of it, which takes up to twice both
  // radii; 2 more is margin. A circle of 2 and a unit of 0.5 give 4 + 1 + 2 = 7.
  const float search = 2.0f * origin.radius + 2.0f * radius + 2.0f;
  std::shared_ptr<std::vector<CGridVector>> found = marker->GetAllPoints(unit->m_position, unit->m_radius, CGridUnit(search));
  std::vector<CGridVector> candidates = found ? *found : std::vector<CGridVector>{};
  // Sorted by distance, so the first candidate that passes every test is the nearest one.
  CB_Utility::SortGridVectorList_NearestPosition(candidates, unit->m_position, false);
  const bool sameCircle = origin.centre == zone.centre && origin.radius == zone.radius;
  bool moved = false;
  for (const CGridVector& p : candidates) {
    if (Overlaps(zone.centre, zone.radius, p, radius)) continue;
    if (!sameCircle && Overlaps(origin.centre, origin.radius, p, radius)) continue;
    if (manager->Collision &&
        manager->Collision->AnyCrossLine(unit->m_id, filter, unit->m_position, p, CB_Manager_Collision::EPassBlockMode::ALL,
                                         CB_Manager_Collision::EPassingObject::UNIT))
      continue;
    if (mindUnitBlock) {
      if (manager->Collision &&
          manager->Collision->IsObjectCollides(unit->m_id, p, unit->m_radius, true, false,
                                               CB_Manager_Collision::EUnitCollideMode::BLOCK, false, nullptr))
        continue;
    } else if (obstacles) {
      const bool blocked = std::any_of(obstacles->begin(), obstacles->end(), [&](const UnitPtr& o) {
        return o && Overlaps(p, radius, o->m_position, o->m_radius.unit);
      });
      if (blocked) continue;
    }
    _CacheUnitPos(*unit);
    unit->m_position = p;
    // Cached statuses may depend on the position, so they are dropped with every move.
    unit->CleanAllCachedStatus();
    moved = true;
    break;
  }
  if (addedOwner) std::erase(*filter, owner->m_id);
  return moved;
}

void CB_Buff_ClearSpace::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  _cachedUnitPos.clear();
  cleared = false;
  if (!manager || !owner || !world || IsDead()) {
    Detach();
    return;
  }
  buffInfo.Radius = ParamGridUnit("Radius", 0.0f).unit;
  buffInfo.RadiusGrade = ParamString("RadiusGrade", "");
  buffInfo.RoundMax = ParamInt("RoundMax", 5);
  buffInfo.MoveSelf = ParamBool("MoveSelf", true);
  float r = buffInfo.Radius;
  // A grade takes precedence over the plain radius. Only a negative result falls back, first to
  // Radius and then to the owner's own radius; zero stays zero.
  if (!buffInfo.RadiusGrade.empty()) r = CActionReader::CIRCLE_RADIUS_CONSTANT().GetRadiusByGrade(buffInfo.RadiusGrade).unit;
  if (r < 0.0f) r = buffInfo.Radius;
  if (r < 0.0f) r = owner->m_radius.unit;
  const CGridVector centre = ActionNode() ? ActionNode()->m_actionPosition : CGridVector();
  const Circle clearing{centre, r};
  const bool includeSelf = !buffInfo.MoveSelf;

  CB_WorldData::UnitList blockers;
  world->GetHealthyUnitBlockUnits(blockers);
  std::vector<UnitPtr> obstacles, toMove;
  std::vector<int32_t> movable;
  for (auto it = blockers.begin(); it != blockers.end();) {
    const UnitPtr& u = *it;
    // Units that must stay leave the blockers and become obstacles, so the later rounds never try
    // to push them. The pointer is copied before the erase, because u refers to the erased
    // element.
    if ((!buffInfo.MoveSelf && u->m_id == owner->m_id) || u->GetStatusBool(CLEAR_SPACE_IGNORE, false)) {
      obstacles.push_back(u);
      it = blockers.erase(it);
      continue;
    }
    movable.push_back(u->m_id);
    if (Overlaps(centre, r, u->m_position, u->m_radius.unit)) toMove.push_back(u);
    ++it;
  }
  // Moves in the order they were first made.
  std::vector<std::pair<int32_t, CGridVector>> moves;
  // A unit moved again keeps its place in the list and only gets its new position, so its view
  // makes one move straight to the final point.
  const auto record = [&moves](const CB_UnitObject& u) {
    auto it = std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.first == u.m_id; });
    if (it == moves.end()) moves.emplace_back(u.m_id, u.m_position);
    else it->second = u.m_position;
  };

  bool success = true;
  std::vector<UnitPtr> pushing;
  for (const UnitPtr& u : toMove) {
    // An empty place is tried first. Only if there is none may the unit land on movable units, and
    // it then joins the pushing list so that those give way.
    if (_MoveUnitOutOfRange(u, nullptr, true, clearing, clearing, nullptr, includeSelf)) {
      record(*u);
      continue;
    }
    if (!_MoveUnitOutOfRange(u, &movable, false, clearing, clearing, &obstacles, includeSelf)) {
      success = false;
      break;
    }
    record(*u);
    pushing.push_back(u);
  }
  bool result = success;
  int32_t roundsLeft = buffInfo.RoundMax;
  while (success) {
    // Each pair holds the unit that must give way, then the one that landed on it. Fixed obstacles
    // are not among the blockers and so cannot appear here.
    std::vector<std::pair<UnitPtr, UnitPtr>> pairs;
    for (const UnitPtr& u : pushing)
      for (const UnitPtr& v : blockers)
        if (v->m_id != u->m_id && Overlaps(u->m_position, u->m_radius.unit, v->m_position, v->m_radius.unit))
          pairs.emplace_back(v, u);
    // Nothing is overlapped any more, so the clearing has settled.
    if (pairs.empty()) {
      result = success;
      break;
    }
    pushing.clear();
    for (const auto& [v, w] : pairs) {
      // The pusher's position is read now and not when the pair was made, because it may itself
      // have been moved earlier in this round.
      const Circle origin{w->m_position, w->m_radius.unit};
      std::vector<int32_t> pusher{w->m_id};
      if (_MoveUnitOutOfRange(v, &pusher, true, clearing, origin, nullptr, includeSelf)) {
        record(*v);
        continue;
      }
      if (!_MoveUnitOutOfRange(v, &movable, false, clearing, origin, &obstacles, includeSelf)) {
        CLog::Log("no room");
        success = false;
        break;
      }
      record(*v);
      pushing.push_back(v);
    }
    --roundsLeft;
    // Success is only found at the top of the loop, so the round that uses up the count ends in
    // failure. With RoundMax 5, up to four rounds can settle the field and a fifth fails.
    if (roundsLeft <= 0 || !success) {
      result = false;
      break;
    }
    success = true;
  }
  if (!success) result = false;
  cleared = result;
  if (result) {
    for (const auto& [id, position] : moves) CB_BuffStepRecorder::Move(id, position.x.unit, position.y.unit, 0.0f);
    AttachBuffToTargets(owner);
  } else {
    // No moves were recorded for the views, so putting the positions back is enough.
    _RestoreUnitPos();
    if (std::shared_ptr<CSON> elseList = ParamArray(ELSE_BUFF)) AttachBuffToTargets(owner, elseList);
  }
  Detach();
}
