/*
 * Decides, for the area shapes of the general action, how a planned node is completed, whether it
 * is accepted, which units it hits and how far it reaches. ProcessActionNode settles the aim and
 * the unit's end position, and Valid judges those values, so it belongs after it. For hits,
 * PreTargetHit stores the collision shape in the object, TargetHit tests one unit against it, and
 * PostTargetHit lets go of the area and units held. Since that state serves one pass at a time,
 * passes on the same shape object must not be interleaved. Line end points also travel in the
 * node's parameters.
 */
#include "battle/actions/CB_Action_General_Areas.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"

namespace {

using UnitPtr = CB_Action::UnitPtr;
using NodePtr = CB_Action::NodePtr;

CB_WorldData* World() {
  CB_Manager* m = CB_Manager::Instance();
  return m ? m->WorldData() : nullptr;
}

// Null when the node or its container is missing; the line code below hands the result to the
// unit's parameter lookup as it is.
std::shared_ptr<CB_ActionData> CardData(const NodePtr& node) {
  return node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
}

// The changed action-data parameters of the acting unit: each starts from the area's own value
// and passes every buff of the unit.
CGridUnit Max(CB_Action_General& action, CAreaInfo& area, const UnitPtr& unit, const NodePtr& node) {
  // The unit is dereferenced and must exist, but the node may be null: the MaxRange methods pass
  // none.
  return unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, action.actionData(), node,
                                              area.GetMaxActionDistance(unit->m_radius));
}
CGridUnit Min(CB_Action_General& action, CAreaInfo& area, const UnitPtr& unit, const NodePtr& node) {
  return unit->GetActionDataParameterGridUnit(EActionDataParameter::MinActionDistance, action.actionData(), node,
                                              area.GetMinActionDistance(unit->m_radius));
}
CGridUnit Radius(CB_Action_General& action, CCircleInfo* circle, const UnitPtr& unit, const NodePtr& node) {
  // An area that is not a circle arrives here as null, so its radius starts from zero and still
  // goes through the unit's lookup.
  return unit->GetActionDataParameterGridUnit(EActionDataParameter::Radius, action.actionData(), node,
                                              circle ? circle->GetRadius() : CGridUnit::zero());
}

float Dist(CGridVector a, CGridVector b) { return CGridVector::Distance(a, b).unit; }

// The first chosen target of a single-target node: the unit itself or the world's unit of that id.
UnitPtr FirstTarget(const UnitPtr& unit, const NodePtr& node) {
  if (node->m_TargetUnitIds.empty()) return nullptr;
  const int32_t id = node->m_TargetUnitIds.front();
  // The acting unit is answered without a lookup, so a unit that targets itself is found even when
  // there is no world.
  if (id == unit->m_id) return unit;
  CB_WorldData* world = World();
  return world ? world->GetUnitObject(id) : nullptr;
}

// Tests of a single target common to both single shapes: within max of the start, outside min.
bool InReach(CGridVector start, const UnitPtr& first, CGridUnit max, CGridUnit min) {
  // The target's own radius counts towards the reach: at distance 1 with radius 0.5, a max of 0.4
  // fails because 0.4 + 0.5 is less than 1.
  CCollision2D_Circle outer(max);
  if (!outer.Overlap(start, CRotation(), first->m_position, first->m_radius)) return false;
  // Only a target lying wholly inside the min circle is too near. At distance 1 with radius 0.5
  // its far edge is at 1.5, so a min of 2 refuses it and a min of 1.4 lets it pass. A min of zero
  // skips the test.
  if (min.unit > 0) {
    CCollision2D_Circle inner(min);
    if (inner.Inscribe(start, CRotation(), first->m_position, first->m_radius)) return false;
  }
  return true;
}

// Where a line's test points along the way are blocked: the first blocked point every 0.2.
constexpr float kLineStep = 0.2f;
// Bounds the collision queries for one line; at 0.2 a step, points beyond 2000 grid units are not
// tested.
constexpr int kMaxLineSteps = 10000;

}  // namespace

// ---- line points ----

std::pair<CGridVector, CGridVector> CLineInfo::GetPosStartAndEndByActionNode(const std::shared_ptr<CB_UnitObject>& unit,
                                                                             const std::shared_ptr<CB_ActionNode>& node) {
  // Computes the points afresh and stores them in the node. A null node gives default points and
  // stores nothing; a null unit is allowed and leaves the area's distances unchanged.
  std::pair<CGridVector, CGridVector> points;
  if (!node) return points;
  std::shared_ptr<CB_ActionData> data = CardData(node);
  const CGridUnit sideOffset = GetOffsetSide();
  if (GetLengthMode() == ELengthMode::FixedLength) {
    const CGridVector dir = node->m_direction;
    // The direction turned by a quarter, so (1, 0) gives (0, 1); a positive side offset moves the
    // line that way.
    const CGridVector side(-dir.y.unit, dir.x.unit);
    // A fixed-length line is laid from the aimed point: with aim (3, 0), direction (1, 0), offset
    // 1 and length 2 it runs from (4, 0) to (6, 0).
    points.first = node->m_actionPosition + dir * GetOffset() + side * sideOffset;
    points.second = points.first + dir * GetLength();
  } else {
    // The direction is taken from the two positions and not from m_direction, so the aimed point
    // must differ from the unit's end position for the line to have a direction.
    const CGridVector dir = (node->m_actionPosition - node->m_posUnitEnd).normalized();
    const CGridVector side(-dir.y.unit, dir.x.unit);
    CGridUnit max = GetMaxActionDistance(unit ? unit->m_radius : CGridUnit::zero());
    CGridUnit min = GetMinActionDistance(unit ? unit->m_radius : CGridUnit::zero());
    if (unit) {
      max = unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, data, node, max);
      min = unit->GetActionDataParameterGridUnit(EActionDataParameter::MinActionDistance, data, node, min);
    }
    // Here the line runs from the min to the max distance, both counted from where the unit ends;
    // how far away the aim lies does not matter, only its direction.
    points.first = node->m_posUnitEnd + dir * min + side * sideOffset;
    points.second = node->m_posUnitEnd + dir * max + side * sideOffset;
  }
  if (lineBlock == ELineBlock::FIELD || lineBlock == ELineBlock::FIELD_AND_UNIT) {
    CB_Manager* m = CB_Manager::Instance();
    CB_Manager_Collision* c = m && m->Collision ? m->Collision.get() : nullptr;
    const float length = Dist(points.first, points.second);
    const CGridVector dir = (points.second - points.first).normalized();
    // The division is cut to whole steps: a length of 1.1 gives 5, so the points tested lie at 0
    // to 1.0 from the start. A line of no length still has its start tested.
    const int steps = std::min(kMaxLineSteps, static_cast<int>(length / kLineStep));
    // Without a collision manager the loop does not run and the line keeps its full length.
    for (int i = 0; c && i <= steps; ++i) {
      const CGridVector p = points.first + dir * (kLineStep * static_cast<float>(i));
      const bool blocked = lineBlock == ELineBlock::FIELD
                               ? c->IsObjectCollides(-1, p, CGridUnit::zero(), false, false,
                                                     CB_Manager_Collision::EUnitCollideMode::BLOCK, true, nullptr)
                               : c->IsObjectCollides(unit ? unit->m_id : -1, p, CGridUnit::zero(), false, false,
                                                     CB_Manager_Collision::EUnitCollideMode::BLOCK, false, nullptr);
      if (blocked) {
        // The line now ends at the blocked point itself. If the start is already blocked, both
        // ends coincide and the length becomes zero.
        points.second = p;
        break;
      }
    }
  }
  // Stored after the blocking test, so that later readers of the node get the shortened line.
  node->m_param->SetGridVector("lineStart", points.first);
  node->m_param->SetGridVector("lineEnd", points.second);
  return points;
}

std::pair<CGridVector, CGridVector> CLineInfo::GetLastPosStartAndEndByActionNode(
    const std::shared_ptr<CB_UnitObject>& unit, const std::shared_ptr<CB_ActionNode>& node) {
  // Both keys must be present, and then the stored points are returned even if units or obstacles
  // have moved since. Otherwise the points are computed, which also stores them for the next call.
  if (node && node->m_param->ContainsKey("lineStart") && node->m_param->ContainsKey("lineEnd"))
    return {node->m_param->GetGridVector("lineStart", CGridVector()),
            node->m_param->GetGridVector("lineEnd", CGridVector())};
  return GetPosStartAndEndByActionNode(unit, node);
}

// ---- circle ----

void CB_Action_General::AreaHit_Circle::PreTargetHit(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                                     const UnitPtr& unit, const NodePtr& node) {
  _circleInfo = std::dynamic_pointer_cast<CCircleInfo>(area);
  // The circle stays at the origin because TargetHit passes the aimed point as the position; the
  // buffed radius is worked out once here instead of for every target.
  _circleCollision.m_center(CGridVector::zero());
  _circleCollision.m_radius(Radius(action, _circleInfo.get(), unit, node));
}

bool CB_Action_General::AreaHit_Circle::TargetHit(const UnitPtr&, const UnitPtr& target, const NodePtr& node) {
  return _circleCollision.Overlap(node->m_actionPosition, CRotation(), target->m_position, target->m_radius);
}

// Only the area is released; the collision circle keeps its radius until the next PreTargetHit
// overwrites it.
void CB_Action_General::AreaHit_Circle::PostTargetHit() { _circleInfo.reset(); }

void CB_Action_General::AreaHit_Circle::ProcessActionNode(CB_Action_General&, const std::shared_ptr<CAreaInfo>& area,
                                                          const UnitPtr&, const UnitPtr&, const NodePtr& node) {
  // A unit that moves with the action ends on the aimed point.
  if (area->movable) node->m_posUnitEnd = node->m_actionPosition;
}

bool CB_Action_General::AreaHit_Circle::Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                              const UnitPtr& unit, const NodePtr& node) {
  const float d = Dist(node->m_actionPosition, node->m_posUnitEnd);
  // Both limits are inclusive: with a max of 3 and a min of 1, distances 3 and 1 pass while 3.01
  // and 0.99 fail. The distance is measured from where the unit ends, not from where it starts.
  if (d > Max(action, *area, unit, node).unit || d < Min(action, *area, unit, node).unit) return false;
  const EActionAreaBlock block = area->actionAreaBlock;
  // Only these block modes ask for room on the field, and the circle tested there has the same
  // buffed radius that is later used for hits.
  if (block == EActionAreaBlock::ALL || block == EActionAreaBlock::SPAWN_BLOCK || block == EActionAreaBlock::OBSTACLE) {
    auto circle = std::dynamic_pointer_cast<CCircleInfo>(area);
    if (!BasicCircleLocationValidation(node->m_actionPosition, Radius(action, circle.get(), unit, node), block))
      return false;
  }
  return action.CrossTargetValidation(unit, node, node->m_posUnitEnd, node->m_actionPosition);
}

CGridUnit CB_Action_General::AreaHit_Circle::MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                                      const UnitPtr& unit) {
  auto circle = std::dynamic_pointer_cast<CCircleInfo>(area);
  // The farthest edge of a circle aimed at full distance: 3 plus a radius of 1.5 gives 4.5. The
  // added radius is the area's own value.
  return CGridUnit(Max(action, *area, unit, nullptr).unit + (circle ? circle->GetRadius().unit : 0.0f));
}

// ---- line ----

void CB_Action_General::AreaHit_Line::PreTargetHit(CB_Action_General&, const std::shared_ptr<CAreaInfo>& area,
                                                   const UnitPtr& unit, const NodePtr& node) {
  _lineInfo = std::dynamic_pointer_cast<CLineInfo>(area);
  // An early return leaves the rectangle of an earlier pass in place, which is why TargetHit
  // checks _lineInfo as well.
  if (!_lineInfo) return;
  const CGridUnit w = _lineInfo->GetWidth();
  // This call also refreshes the line points stored in the node, so preparing a hit test changes
  // the node's parameters.
  const auto [s, e] = _lineInfo->GetPosStartAndEndByActionNode(unit, node);
  const CGridUnit h(Dist(s, e) / 2.0f);
  // The centre is given in the line's own frame, before turning. With length 2 and offset 1 the
  // half length is 1 and the centre (2, 0), so the rectangle covers 1 to 3 ahead of its anchor.
  const CGridVector c(h.unit + _lineInfo->GetOffset().unit, 0.0f);
  // Width serves as the half height, so the band reaches that far to each side of the line. A
  // changed offset or a line cut short by a block also changes these values and forces a rebuild.
  const bool same = _obbCollision && !(_obbCollision->halfHeight() != w) && !(_obbCollision->halfWidth() != h) &&
                    _obbCollision->center() == c;
  // Built unturned: the rotation is handed to Overlap for each test, so a new direction alone
  // needs no new rectangle.
  if (!same) _obbCollision = std::make_shared<CCollision2D_OBB>(w, h, c, CRotation());
  if (_lineInfo->GetLengthMode() == ELengthMode::FixedLength) {
    _tRot = CRotation::LookAt(CGridVector::zero(), node->m_direction);
    // The anchor is the aimed point and not the start s, because s already contains the offset
    // that the rectangle's centre adds.
    _startPos = node->m_actionPosition;
  } else {
    _tRot = CRotation::LookAt(node->m_posUnitEnd, node->m_actionPosition);
    _startPos = s;
  }
}

bool CB_Action_General::AreaHit_Line::TargetHit(const UnitPtr&, const UnitPtr& target, const NodePtr&) {
  if (!_lineInfo || !_obbCollision) return false;
  return _obbCollision->Overlap(_startPos, _tRot, target->m_position, target->m_radius);
}

// With the area gone TargetHit answers false until the next preparation, while the rectangle is
// kept for reuse.
void CB_Action_General::AreaHit_Line::PostTargetHit() { _lineInfo.reset(); }

void CB_Action_General::AreaHit_Line::ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                                        const UnitPtr& unit, const UnitPtr&, const NodePtr& node) {
  auto line = std::dynamic_pointer_cast<CLineInfo>(area);
  if (!line || line->GetLengthMode() == ELengthMode::FixedLength) return;
  const CGridUnit max = Max(action, *area, unit, node);
  // A nearer aim is pushed out to the full distance: from (1, 1) towards (1, 3) with a max of 5 it
  // becomes (1, 6). An aim at or beyond the max stays where it is.
  if (Dist(node->m_posUnitEnd, node->m_actionPosition) < max.unit)
    node->m_actionPosition = node->m_posUnitEnd + node->m_direction * max;
}

bool CB_Action_General::AreaHit_Line::Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                            const UnitPtr& unit, const NodePtr& node) {
  auto line = std::dynamic_pointer_cast<CLineInfo>(area);
  if (line && line->GetLengthMode() == ELengthMode::FixedLength)
    return action.CrossTargetValidation(unit, node, node->m_posUnitEnd, node->m_actionPosition);
  // In the distance mode the path is checked only up to where the line begins, since the aim
  // itself may have been pushed out to the maximum.
  return action.CrossTargetValidation(unit, node, node->m_posUnitEnd,
                                      node->m_posUnitEnd + node->m_direction * area->GetMinActionDistance(unit->m_radius));
}

CGridUnit CB_Action_General::AreaHit_Line::MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>&,
                                                    const UnitPtr& unit) {
  std::shared_ptr<CLineInfo> line = action.LineInfo();
  if (!line) return CGridUnit::zero();
  float m = Max(action, *line, unit, nullptr).unit;
  // A fixed-length line begins at the aim, so its offset and length come on top of the aiming
  // distance.
  if (line->GetLengthMode() == ELengthMode::FixedLength) m += line->GetLength().unit + line->GetOffset().unit;
  const float w = line->GetWidth().unit;
  // The distance to the band's far corner: a reach of 5 with a width of 0.5 gives the root of
  // 25.25, about 5.02.
  return CGridUnit(std::sqrt(m * m + w * w));
}

// ---- single circle ----

void CB_Action_General::AreaHit_SingleCircle::PreTargetHit(CB_Action_General& action,
                                                           const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                                                           const NodePtr& node) {
  _circleInfo = std::dynamic_pointer_cast<CCircleInfo>(area);
  _circleCollision.m_center(CGridVector::zero());
  _circleCollision.m_radius(Radius(action, _circleInfo.get(), unit, node));
  // Cleared before the world is looked up, so a missing world leaves no units of an earlier pass
  // behind.
  _targetedUnits.clear();
  CB_WorldData* world = World();
  if (!world) return;
  // Ids that no longer name a unit of the world are passed over.
  for (int32_t id : node->m_TargetUnitIds)
    if (UnitPtr t = world->GetUnitObject(id)) _targetedUnits.push_back(t);
}

bool CB_Action_General::AreaHit_SingleCircle::TargetHit(const UnitPtr&, const UnitPtr& target, const NodePtr& node) {
  const auto& ids = node->m_TargetUnitIds;
  // Chosen units are hit by id alone, wherever they stand; the circle matters only for the others.
  if (std::find(ids.begin(), ids.end(), target->m_id) != ids.end()) return true;
  // Without this test a zero circle could still overlap a unit whose body covers the centre of a
  // chosen one.
  if (!(_circleCollision.m_radius().unit > 0)) return false;
  for (const UnitPtr& chosen : _targetedUnits)
    if (_circleCollision.Overlap(chosen->m_position, CRotation(), target->m_position, target->m_radius)) return true;
  return false;
}

void CB_Action_General::AreaHit_SingleCircle::PostTargetHit() {
  _circleInfo.reset();
  // The list holds shared pointers, so clearing it keeps the shape from prolonging the life of
  // units after the pass.
  _targetedUnits.clear();
}

void CB_Action_General::AreaHit_SingleCircle::ProcessActionNode(CB_Action_General&,
                                                                const std::shared_ptr<CAreaInfo>& area,
                                                                const UnitPtr& unit, const UnitPtr& target,
                                                                const NodePtr& node) {
  // The aim snaps to the target even when the unit does not move; the steps below measure from
  // this new position.
  if (target) node->m_actionPosition = target->m_position;
  if (!area->movable) return;
  if (!target) {
    node->m_posUnitEnd = node->m_actionPosition - node->m_direction * (unit->m_radius.unit * 2.0f);
    return;
  }
  // The point where both bodies would just touch: target at (4, 0), direction (1, 0) and two radii
  // of 0.5 give (3, 0).
  const CGridVector approach =
      node->m_actionPosition - node->m_direction * (target->m_radius.unit + unit->m_radius.unit);
  std::vector<CGridVector> candidates;
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  if (marker) {
    auto points = marker->GetAllPoints(approach, unit->m_radius, CGridUnit(1.2f));
    if (points) candidates = *points;
  }
  const CGridVector aim = target->m_position;
  // Nearest to the target first, not nearest to the approach point; the stable sort keeps the
  // marker's order among equal distances, so the choice is repeatable.
  std::stable_sort(candidates.begin(), candidates.end(), [&](CGridVector a, CGridVector b) {
    return (a - aim).sqrMagnitudeFloat() < (b - aim).sqrMagnitudeFloat();
  });
  CB_Manager* m = CB_Manager::Instance();
  CB_Manager_Collision* c = m && m->Collision ? m->Collision.get() : nullptr;
  // The first candidate that does not collide wins. Without a collision manager that is simply the
  // nearest one.
  for (const CGridVector& p : candidates) {
    if (c && c->IsObjectCollides(unit->m_id, p, unit->m_radius, true, false,
                                 CB_Manager_Collision::EUnitCollideMode::BLOCK, false, nullptr))
      continue;
    node->m_posUnitEnd = p;
    return;
  }
  // Reached when there is no field marker, no point or no free point: the unit stops one own
  // radius short of the target's centre, with no collision test.
  node->m_posUnitEnd = node->m_actionPosition - node->m_direction * unit->m_radius;
}

bool CB_Action_General::AreaHit_SingleCircle::Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                                    const UnitPtr& unit, const NodePtr& node) {
  // One healthy, targetable unit anywhere in the list is enough here, while the checks further
  // down look at the first chosen target only.
  if (area->TargetingMode == ETargetingMode::AT_LEAST_ONE && area->TargetPool == ETargetPool::HEALTHY_TARGETABLE) {
    CB_WorldData* world = World();
    bool any = false;
    for (int32_t id : node->m_TargetUnitIds) {
      UnitPtr t = id == unit->m_id ? unit : (world ? world->GetUnitObject(id) : nullptr);
      if (t && t->GetStatusBool("Targetable") && t->GetStatusString("Health") == "Healthy") {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  UnitPtr first = FirstTarget(unit, node);
  if (!first) return false;
  if (!action.CrossTargetValidation(unit, node, node->m_posUnitEnd, node->m_actionPosition)) return false;
  // Reach is measured from where the unit starts, whereas the path check above begins where it
  // ends.
  if (!InReach(node->m_posUnitStart, first, Max(action, *area, unit, node), Min(action, *area, unit, node)))
    return false;
  return action.IsTargetTeamValid(unit, first, nullptr);
}

CGridUnit CB_Action_General::AreaHit_SingleCircle::MaxRange(CB_Action_General& action,
                                                            const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) {
  auto circle = std::dynamic_pointer_cast<CCircleInfo>(area);
  return CGridUnit(Max(action, *area, unit, nullptr).unit + (circle ? circle->GetRadius().unit : 0.0f));
}

// ---- single line ----

void CB_Action_General::AreaHit_SingleLine::ProcessActionNode(CB_Action_General& action,
                                                              const std::shared_ptr<CAreaInfo>& area,
                                                              const UnitPtr& unit, const UnitPtr& target,
                                                              const NodePtr& node) {
  // Hit tests come from the plain line; only the completion differs. A fixed-length line gets the
  // target's position as its aim and keeps its direction.
  if (target) node->m_actionPosition = target->m_position;
  auto line = std::dynamic_pointer_cast<CLineInfo>(area);
  if (!line || line->GetLengthMode() == ELengthMode::FixedLength) return;
  // Has to precede the extension below, which runs along this direction. For a unit at the origin,
  // a target at (0, 2) and a max of 5, the direction becomes (0, 1) and the aim (0, 5).
  if (target) node->m_direction = (target->m_position - node->m_posUnitEnd).normalized();
  const CGridUnit max = Max(action, *area, unit, node);
  if (Dist(node->m_posUnitEnd, node->m_actionPosition) < max.unit)
    node->m_actionPosition = node->m_posUnitEnd + node->m_direction * max;
}

bool CB_Action_General::AreaHit_SingleLine::Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area,
                                                  const UnitPtr& unit, const NodePtr& node) {
  UnitPtr first = FirstTarget(unit, node);
  if (!first) return false;
  // The path is checked to the target itself, because the node's aim may by now lie beyond it at
  // the full distance.
  if (!action.CrossTargetValidation(unit, node, node->m_posUnitEnd, first->m_position)) return false;
  if (!InReach(node->m_posUnitStart, first, Max(action, *area, unit, node), Min(action, *area, unit, node)))
    return false;
  return action.IsTargetTeamValid(unit, first, nullptr);
}

CGridUnit CB_Action_General::AreaHit_SingleLine::MaxRange(CB_Action_General& action,
                                                          const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) {
  auto line = std::dynamic_pointer_cast<CLineInfo>(area);
  float m = Max(action, *area, unit, nullptr).unit;
  if (line && line->GetLengthMode() == ELengthMode::FixedLength) m += line->GetLength().unit + line->GetOffset().unit;
  // Unlike the plain line, the width adds nothing: a distance of 5 stays 5.
  return CGridUnit(m);
}
