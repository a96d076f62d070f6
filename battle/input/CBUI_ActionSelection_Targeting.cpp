// The target controllers of the player's aim: a pointer position on the field becomes a filled
// action node for a move or a card, with the move the card needs to reach when it may walk first.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_Manager.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CObjectPool.h"
#include "data/CB_ActionData.h"

using AS = CBUI_ActionSelection;

namespace {
using Points = CStaticListPool<CGridVector>;
using Units = CStaticListPool<std::shared_ptr<CB_UnitObject>>;

// Yields null when no field manager exists, so callers test the result before asking it for
// points.
CBS_FieldMarker* FieldMarker() {
  CBS_Manager* field = CBS_Manager::Instance();
  return field ? field->m_fieldMarker.Get() : nullptr;
}

// The normalised difference, zero for a zero vector.
CGridVector Direction(CGridVector v) { return v.normalized(); }

float Length(CGridVector v) { return v.magnitudeFloat(); }

// Enough wherever distances are only compared or ranked, since squaring keeps their order.
float SqrLength(CGridVector v) { return v.sqrMagnitudeFloat(); }

// Sorts points by a key computed once per point; equal keys keep their list order.
template <class Key>
void SortByKey(std::vector<CGridVector>& points, Key key) {
  std::vector<std::pair<float, CGridVector>> keyed;
  keyed.reserve(points.size());
  for (const CGridVector& p : points) keyed.emplace_back(key(p), p);
  // The comparison reads the key alone, so the points need no ordering of their own.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < points.size(); ++i) points[i] = keyed[i].second;
}

// Puts the unit back where it stood when the guard is left.
struct PositionGuard {
  // Not owned: the unit has to outlive the guard, because the destructor writes to it.
  CB_UnitObject* unit;
  // Also read by the search loops, which put the unit back early when a later step needs its real
  // position.
  CGridVector saved;
  explicit PositionGuard(CB_UnitObject* u) : unit(u), saved(u->m_position) {}
  ~PositionGuard() { unit->m_position = saved; }
};
}  // namespace

// ---- the base

void AS::TypeController::SetActionNode(const NodePtr& node) {
  // A null node, or one without a container, leaves ActionData null. Action() then returns null
  // and the controllers refuse to aim.
  _ActionNode = node;
  ActionData = node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
}

void AS::TypeController::SetUnit(const UnitPtr& unit) { UnitObject = unit; }

std::shared_ptr<CB_Action> AS::TypeController::Action() const { return ActionData ? ActionData->m_action() : nullptr; }

// ---- moves

void AS::TypeMoveController::SetUnit(const UnitPtr& unit) {
  TypeController::SetUnit(unit);
  if (!unit) return;
  // The unit's own status is the default, and a non-zero moveDistance in the action's area
  // replaces it. Action() depends on ActionData, so the node has to be set before the unit for
  // that replacement to happen.
  MoveDistance = unit->GetStatusGridUnit("MoveDistance");
  if (auto action = Action())
    if (auto area = action->AreaInfo(); area && !(area->moveDistance == CGridUnit()))
      MoveDistance = area->moveDistance;
}

// Tests pos as the end of a move by writing it into the action node and asking the action. The
// node keeps the tested position afterwards, while a cache hit leaves the node untouched, so
// callers finalise the point they choose in either case.
bool AS::TypeMoveController::LocationValid(CGridVector pos, bool useCache) {
  if (useCache)
    if (auto it = _posCache.find(pos); it != _posCache.end()) return it->second;
  auto action = Action();
  // This refusal is not cached, so the same position is tested properly once the node and unit are
  // set.
  if (!action || !_ActionNode || !UnitObject) return false;
  _ActionNode->m_posUnitStart = UnitObject->m_position;
  _ActionNode->m_posUnitEnd = pos;
  _ActionNode->m_actionPosition = pos;
  // Counts tests that really reach the action; cache hits return earlier.
  ++validityTests;
  const bool valid = action->Valid(UnitObject, _ActionNode);
  if (useCache) _posCache[pos] = valid;
  return valid;
}

// Appends the valid end points within MoveDistance to output without clearing it. With the cache,
// the field is queried once and later calls copy the stored list; without it, each call queries
// and tests afresh and leaves the stored list alone.
void AS::TypeMoveController::GetAllPossiblePoint(std::vector<CGridVector>& output, bool useCache) {
  CBS_FieldMarker* marker = FieldMarker();
  if (useCache) {
    if (!allPossiblePointsReady && UnitObject && marker) {
      // Set only when both unit and marker exist, so a call that comes too early adds nothing and
      // the next one tries again.
      allPossiblePointsReady = true;
      ++fieldMarkerQueries;
      auto points = Points::Get();
      marker->GetAllPoints(UnitObject->m_position, UnitObject->m_radius, MoveDistance, points);
      allPossiblePoints.clear();
      for (const CGridVector& p : *points)
        if (LocationValid(p, true)) allPossiblePoints.push_back(p);
      Points::Release(points);
    }
    output.insert(output.end(), allPossiblePoints.begin(), allPossiblePoints.end());
    return;
  }
  if (!UnitObject || !marker) return;
  ++fieldMarkerQueries;
  auto points = Points::Get();
  marker->GetAllPoints(UnitObject->m_position, UnitObject->m_radius, MoveDistance, points);
  for (const CGridVector& p : *points)
    if (LocationValid(p, false)) output.push_back(p);
  Points::Release(points);
}

// Takes the start from the unit's current position. A caller that has shifted the unit for a trial
// must put it back first, or the move would start at the trial point.
void AS::TypeMoveController::FinalizeActionNode(CGridVector pos) {
  if (!_ActionNode || !UnitObject) return;
  _ActionNode->m_posUnitStart = UnitObject->m_position;
  _ActionNode->m_posUnitEnd = pos;
  _ActionNode->m_actionPosition = pos;
  if (auto action = Action()) action->ProcessActionNode(UnitObject, nullptr, _ActionNode);
}

// Pulls the pointer into move range, snaps it to the grid and takes that point if it is valid.
// Otherwise it takes the valid end point nearest to the pointer. With none, the node is still
// filled with the raw pointer position, but the result is false.
bool AS::TypeMoveController::NearestControl(CGridVector pos, bool useCache) {
  if (!UnitObject || !_ActionNode) return false;
  const CGridVector unitPos = UnitObject->m_position;
  CGridVector point = pos;
  // With the unit at (0, 0), a MoveDistance of 10 and the pointer at (30, 0), the point becomes
  // (10, 0).
  if (Length(pos - unitPos) > MoveDistance.unit) point = unitPos + Direction(pos - unitPos) * MoveDistance.unit;
  const CGridVector snapped = CGridVector::NearestGrid(point);
  if (LocationValid(snapped, useCache)) {
    FinalizeActionNode(snapped);
    return true;
  }
  auto points = Points::Get();
  GetAllPossiblePoint(*points, useCache);
  // The snapped point was refused just above, so it is kept out of the fallback choice.
  if (auto it = std::find_if(points->begin(), points->end(), [&](const CGridVector& p) { return p.Equals(snapped); });
      it != points->end())
    points->erase(it);
  float best = std::numeric_limits<float>::max();
  const CGridVector* chosen = nullptr;
  // Distance is measured to the raw pointer, not to the pulled-in point. The strict comparison
  // lets the earlier point win a tie.
  for (const CGridVector& p : *points) {
    const float d = SqrLength(p - pos);
    if (d < best) {
      best = d;
      chosen = &p;
    }
  }
  const bool found = chosen != nullptr;
  // chosen points into the pooled list, so it has to be read before the list is released.
  FinalizeActionNode(found ? *chosen : pos);
  Points::Release(points);
  return found;
}

// ---- cards

void AS::TypeCardWithMoveContoller::SetActionNode(const NodePtr& node) {
  TypeController::SetActionNode(node);
  // Dropped first, so that a card without an "Area" does not inherit the circle of the previous
  // one.
  _CircleInfo.reset();
  auto param = ActionData ? ActionData->m_param() : nullptr;
  if (param && param->ContainsKey("Area"))
    if (auto area = param->GetObject("Area")) _CircleInfo = CActionReader::ReadCircleInfo(*area);
  ReadRadius();
}

// Runs after both the node and the unit are set. Without a unit it yields the circle's plain
// radius; with one, the unit's parameter lookup gets that radius as its starting value and
// supplies the final one.
void AS::TypeCardWithMoveContoller::ReadRadius() {
  if (!_CircleInfo) return;
  _Radius = _CircleInfo->GetRadius();
  if (UnitObject)
    _Radius = UnitObject->GetActionDataParameterGridUnit(EActionDataParameter::Radius, ActionData, _ActionNode, _Radius);
}

void AS::TypeCardWithMoveContoller::SetUnit(const UnitPtr& unit) {
  TypeController::SetUnit(unit);
  // The distances come from _CircleInfo, so SetActionNode has to run before this for them to be
  // filled in.
  if (!unit || !_CircleInfo) return;
  if (_CircleInfo->movable) {
    // For a movable circle the range is a walking distance: its own moveDistance, or the unit's
    // status value when that is zero. The minimum is then zero.
    _MaxDistance = _CircleInfo->moveDistance == CGridUnit() ? unit->GetStatusGridUnit("MoveDistance") : _CircleInfo->moveDistance;
    _MinDistance = CGridUnit();
  } else {
    _MaxDistance = unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, ActionData, _ActionNode,
                                                        _CircleInfo->GetMaxActionDistance(unit->m_radius));
    _MinDistance = unit->GetActionDataParameterGridUnit(EActionDataParameter::MinActionDistance, ActionData, _ActionNode,
                                                        _CircleInfo->GetMinActionDistance(unit->m_radius));
  }
  ReadRadius();
}

// Ranks the possible targets by distance to the pointer and takes the first one the action
// accepts, from the unit's place if stayFirst is set, then from the reachable end points. The ids
// in the node carry the result: empty after the loop means no hit, and the node is then filled for
// a preview only.
bool AS::TypeCircleSingleWithMoveController::NearestControl(CGridVector pos, bool) {
  auto action = Action();
  if (!action || !UnitObject || !_ActionNode) return false;
  CB_UnitObject* unit = UnitObject.get();
  const auto& node = _ActionNode;
  float reach = action->MaxRange(UnitObject).unit;
  if (typeMoveController) reach += unit->GetStatusGridUnit("MoveDistance").unit;
  ShouldMove = false;
  const CGridVector unitPos = unit->m_position;

  auto possible = Units::Get();
  action->GetAllPossibleTarget(UnitObject, true, *possible, action->AreaInfo());
  std::vector<std::pair<float, UnitPtr>> candidates;
  for (const auto& candidate : *possible) {
    if (!candidate) continue;
    // Measured to the target's edge. With a reach of 30, a target of radius 3 whose centre is 32
    // away counts as 29 and stays in.
    if (Length(candidate->m_position - unitPos) - candidate->m_radius.unit > reach) continue;
    const float d2 = SqrLength(pos - candidate->m_position);
    if (!SnapNearestTarget && d2 > 2.0f * unit->m_radius.unit + 9.0f * candidate->m_radius.unit + 8.0f) continue;
    candidates.emplace_back(d2, candidate);
  }
  Units::Release(possible);
  // The loop below does not run without candidates, so an id left from the previous pointer
  // position would pass for a hit.
  if (candidates.empty()) node->m_TargetUnitIds.clear();
  std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::shared_ptr<std::vector<CGridVector>> ends;
  for (const auto& [d2, candidate] : candidates) {
    // Only a false entry skips the candidate. A true one still goes through the tests, because the
    // node has to be filled again.
    if (auto it = targetCache.find(candidate->m_id); it != targetCache.end() && !it->second) {
      node->m_TargetUnitIds.clear();
      continue;
    }
    if (stayFirst) {
      node->m_TargetUnitIds.assign(1, candidate->m_id);
      node->m_posUnitStart = unitPos;
      node->m_actionPosition = candidate->m_position;
      action->ProcessActionNode(UnitObject, candidate, node);
      if (action->Valid(UnitObject, node)) {
        targetCache[candidate->m_id] = true;
        break;
      }
    }
    if (!typeMoveController) {
      node->m_TargetUnitIds.clear();
      targetCache[candidate->m_id] = false;
      continue;
    }
    // Built at the first candidate that needs a move and shared by the rest, which works because
    // the sort key does not depend on the candidate.
    if (!ends) {
      ends = Points::Get();
      typeMoveController->GetAllPossiblePoint(*ends, true);
      // Balances closeness to the pointer against a short walk. A _MaxDistance of 15 gives weight
      // 2, so a point with squared distances 4 to the pointer and 9 to the unit scores 4 + 2 * 9 =
      // 22. At 5 only the pointer counts, and below 5 the weight is negative and favours points
      // farther from the unit.
      const float weight = (_MaxDistance.unit - 5.0f) / 5.0f;
      SortByKey(*ends, [&](CGridVector p) { return SqrLength(p - pos) + weight * SqrLength(p - unitPos); });
    }
    node->m_TargetUnitIds.assign(1, candidate->m_id);
    node->m_actionPosition = candidate->m_position;
    ShouldMove = false;
    {
      // The trials stand the unit on each end point, and the guard returns it however the block is
      // left.
      PositionGuard guard(unit);
      for (const CGridVector& p : *ends) {
        node->m_posUnitStart = p;
        action->ProcessActionNode(UnitObject, candidate, node);
        unit->m_position = p;
        if (action->Valid(UnitObject, node)) {
          // Restored before finalising, because FinalizeActionNode copies the unit's position as
          // the start of the move.
          unit->m_position = guard.saved;
          typeMoveController->FinalizeActionNode(p);
          ShouldMove = true;
          break;
        }
      }
    }
    if (ShouldMove) {
      targetCache[candidate->m_id] = true;
      break;
    }
    // Without this, a failed last candidate would look like a hit after the loop.
    node->m_TargetUnitIds.clear();
  }
  if (ends) Points::Release(ends);

  if (node->m_TargetUnitIds.empty()) {
    // Nothing hit: the previews still point toward the pointer within the card's distances.
    const float toPointer = Length(pos - unitPos);
    if (toPointer > _MaxDistance.unit && typeMoveController) {
      const float md = unit->GetStatusGridUnit("MoveDistance").unit;
      // g is the farthest point toward the pointer that walking plus range covers, and r is the
      // spot to act from, _MaxDistance back from g. With the unit at (0, 0), the pointer at (50,
      // 0), a move of 10 and a range of 20, g is (30, 0) and r is (10, 0).
      const CGridVector g = unitPos + Direction(pos - unitPos) * std::min(toPointer, md + _MaxDistance.unit);
      const CGridVector r = g + Direction(unitPos - g) * _MaxDistance.unit;
      node->m_posUnitStart = r;
      // std::clamp requires an upper bound no lower than the lower one, hence the inner std::max
      // when the minimum exceeds the maximum.
      node->m_actionPosition = r + Direction(g - r) * std::clamp(Length(g - r), _MinDistance.unit,
                                                                  std::max(_MinDistance.unit, _MaxDistance.unit));
      action->ProcessActionNode(UnitObject, nullptr, node);
      ShouldMove = true;
      typeMoveController->FinalizeActionNode(r);
    } else {
      node->m_posUnitStart = unitPos;
      node->m_actionPosition = unitPos + Direction(pos - unitPos) *
                                             std::clamp(toPointer, _MinDistance.unit,
                                                        std::max(_MinDistance.unit, _MaxDistance.unit));
      action->ProcessActionNode(UnitObject, nullptr, node);
    }
  }
  return !node->m_TargetUnitIds.empty();
}

// The target requirement applies only if the caller asks for it and the action itself demands a
// target.
bool AS::TypeCircleWithMoveController::Valid(bool checkMustTargetSomething) {
  auto action = Action();
  if (!action || !action->Valid(UnitObject, _ActionNode)) return false;
  if (checkMustTargetSomething && action->PlayerShouldTargetSomething(UnitObject))
    return action->IsAnyTarget(UnitObject, _ActionNode, true);
  return true;
}

// The target requirement alone, without repeating the action's validity test. It passes when check
// is false.
bool AS::TypeCircleWithMoveController::CheckPlayerShouldTargetSomething(bool check) {
  auto action = Action();
  if (!check || !action || !action->PlayerShouldTargetSomething(UnitObject)) return true;
  return action->IsAnyTarget(UnitObject, _ActionNode, true);
}

// Looks for an action position near target that works when acting from form, and leaves it in the
// node. On failure the node keeps the last point tried, so callers fill it again.
bool AS::TypeCircleWithMoveController::TryControl(CGridVector form, CGridVector target) {
  auto action = Action();
  if (!action || !UnitObject || !_ActionNode) return false;
  if (Length(target - form) > _MaxDistance.unit)
    target = CGridVector::NearestGrid(form, form + Direction(target - form) * (_MaxDistance.unit + 1.0f));
  _ActionNode->m_posUnitStart = form;
  // Built after target is pulled into range, so far pointer positions that end on the same point
  // share an entry. The unit's position belongs to the key because callers shift the unit between
  // trials.
  const TryControlData key{form, target, UnitObject->m_position};
  if (auto it = TryControlAP.find(key); it != TryControlAP.end()) {
    // A hit saves only the search: the node is still processed and validated again. Failed
    // searches are not stored.
    _ActionNode->m_actionPosition = it->second;
    action->ProcessActionNode(UnitObject, nullptr, _ActionNode);
    return Valid(SnapNearestTarget);
  }
  auto points = Points::Get();
  CBS_FieldMarker::GetAllPointsWithNotPossible(form, _MaxDistance, points);
  constexpr float snapRange2 = SNAP_TARGET_RANGE * SNAP_TARGET_RANGE;
  // Without snapping, only points within SNAP_TARGET_RANGE of the target remain; with it, the
  // whole range is searched. Sorting then makes the first valid point the nearest.
  std::erase_if(*points, [&](const CGridVector& p) { return !SnapNearestTarget && SqrLength(p - target) > snapRange2; });
  SortByKey(*points, [&](CGridVector p) { return SqrLength(p - target); });
  bool found = false;
  for (const CGridVector& p : *points) {
    _ActionNode->m_actionPosition = p;
    action->ProcessActionNode(UnitObject, nullptr, _ActionNode);
    if (Valid(SnapNearestTarget)) {
      TryControlAP[key] = p;
      found = true;
      break;
    }
  }
  Points::Release(points);
  return found;
}

// Tries acting in place, then from the reachable end points, and last falls back to a position
// toward the pointer. nonMoveApMap and posNotValidList carry findings from one call to the next.
bool AS::TypeCircleWithMoveController::NearestControl(CGridVector pos, bool) {
  auto action = Action();
  if (!action || !UnitObject || !_ActionNode) return false;
  CB_UnitObject* unit = UnitObject.get();
  const auto& node = _ActionNode;
  const CGridVector unitPos = unit->m_position;
  const float moveDistance = unit->GetStatusGridUnit("MoveDistance").unit;

  // A card that needs no target skips the scan; otherwise one possible target within range plus
  // walking distance is enough.
  bool reachable = !action->PlayerShouldTargetSomething(UnitObject);
  if (!reachable) {
    const float reach = action->MaxRange(UnitObject).unit + (typeMoveController ? moveDistance : 0.0f);
    auto possible = Units::Get();
    action->GetAllPossibleTarget(UnitObject, true, *possible, action->AreaInfo());
    for (const auto& candidate : *possible)
      if (candidate && Length(candidate->m_position - unitPos) - candidate->m_radius.unit <= reach) {
        reachable = true;
        break;
      }
    Units::Release(possible);
  }
  const CGridVector target = CGridVector::NearestGrid(pos);
  const CGridVector v = target - unitPos;
  // TryControl checks the target requirement for each point when snapping, so its search can move
  // on to a point that hits something. Without snapping that check is left out there and made once
  // afterwards, which this flag requests.
  const bool mustCheck = !SnapNearestTarget;

  if (reachable) {
    const float length = Length(v);
    if (length >= _MinDistance.unit && length <= _MaxDistance.unit) {
      node->m_posUnitStart = unitPos;
      node->m_actionPosition = target;
      action->ProcessActionNode(UnitObject, nullptr, node);
      if (Valid(true) || (TryControl(unitPos, target) && CheckPlayerShouldTargetSomething(mustCheck))) {
        nonMoveApMap[node->m_actionPosition] = true;
        ShouldMove = false;
        return true;
      }
      // Acting from here has just failed, so the unit's own place is not tried again among the end
      // points.
      posNotValidList.insert(unitPos);
    }
    ShouldMove = false;
    bool result = false;
    auto ends = Points::Get();
    if (typeMoveController) {
      typeMoveController->GetAllPossiblePoint(*ends, true);
      std::erase_if(*ends, [&](const CGridVector& p) { return posNotValidList.count(p) != 0; });
      const float weight = (_MaxDistance.unit + _Radius.unit - 5.0f) / 5.0f;
      SortByKey(*ends, [&](CGridVector p) { return SqrLength(p - pos) + weight * SqrLength(p - unitPos); });
    }
    if (ends->empty()) {
      result = TryControl(unitPos, target) && CheckPlayerShouldTargetSomething(mustCheck);
    } else {
      PositionGuard guard(unit);
      for (const CGridVector& p : *ends) {
        // Moved before TryControl, whose cache key reads the unit's position.
        unit->m_position = p;
        if (!TryControl(p, target)) {
          posNotValidList.insert(p);
          continue;
        }
        ShouldMove = true;
        result = CheckPlayerShouldTargetSomething(mustCheck);
        unit->m_position = guard.saved;
        typeMoveController->FinalizeActionNode(p);
        // An action position that acting in place serves as well needs no move.
        const CGridVector ap = node->m_actionPosition;
        // A stored true means this action position worked from the unit's own place, false means
        // it did not, and a missing entry is tested now and remembered.
        auto known = nonMoveApMap.find(ap);
        if (known != nonMoveApMap.end() && known->second) {
          node->m_posUnitStart = unitPos;
          action->ProcessActionNode(UnitObject, nullptr, node);
          if (Valid(true)) {
            ShouldMove = false;
            posNotValidList.insert(p);
          }
        } else if (known == nonMoveApMap.end()) {
          // The trial in place overwrites the node, so its values are kept to bring the walking
          // solution back if the trial fails.
          const CGridVector start = node->m_posUnitStart, end = node->m_posUnitEnd, dir = node->m_direction;
          node->m_posUnitStart = unitPos;
          action->ProcessActionNode(UnitObject, nullptr, node);
          if (Valid(true)) {
            ShouldMove = false;
            // The list therefore also holds end points that worked but were not needed, and later
            // calls pass over them.
            posNotValidList.insert(p);
            nonMoveApMap[ap] = true;
          } else {
            nonMoveApMap[ap] = false;
            node->m_posUnitStart = start;
            node->m_posUnitEnd = end;
            node->m_actionPosition = ap;
            node->m_direction = dir;
          }
        }
        // The first end point that TryControl accepts ends the search, even if the target check
        // then left result false.
        break;
      }
    }
    Points::Release(ends);
    unit->m_position = unitPos;
    if (result) return true;
  } else {
    ShouldMove = typeMoveController != nullptr;
  }

  if (TryControl(unitPos, pos) && CheckPlayerShouldTargetSomething(mustCheck)) return true;
  const float d = Length(pos - unitPos);
  CGridVector start = unitPos;
  if (d <= _MaxDistance.unit) {
    ShouldMove = false;
  } else if (ShouldMove && typeMoveController && typeMoveController->ActionNode()) {
    const auto& move = typeMoveController->ActionNode();
    // Walks just far enough to bring the pointer into range. At distance 25 with a range of 20 and
    // a move of 10 that is 5; at distance 50 the missing 30 is cut to 10.
    const CGridVector end = unitPos + Direction(v) * std::clamp(d - _MaxDistance.unit, 0.0f, std::max(0.0f, moveDistance));
    move->m_posUnitStart = unitPos;
    move->m_posUnitEnd = end;
    move->m_actionPosition = end;
    start = end;
  }
  node->m_posUnitStart = start;
  // The distance is counted from start, so a planned walk carries the action position forward with
  // it.
  node->m_actionPosition = CGridVector::NearestGrid(
      unitPos, start + Direction(v) * std::clamp(Length(v), _MinDistance.unit, std::max(_MinDistance.unit, _MaxDistance.unit)));
  action->ProcessActionNode(UnitObject, nullptr, node);
  return Valid(true);
}
