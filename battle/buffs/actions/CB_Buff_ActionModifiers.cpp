/*
 * Buff hooks that rewrite a planned action before its targets are chosen, plus one buff that does
 * its work on attach and then removes itself. The modifiers read their parameters on each call,
 * change the node's positions or the area radius in its action data, and return true even when
 * they had nothing to change. The two that search for a position share one pattern: collect field
 * points around the aim, put them in order, try each on a clone of the node, and write the first
 * accepted one to the real node. If none is accepted, the node keeps its positions.
 */
#include "battle/buffs/actions/CB_Buff_ActionModifiers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "core/math/CRotation.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"

namespace {

// Null when there is no scene or it has no marker; the searching modifiers then leave the node as
// it is.
CBS_FieldMarker* FieldMarker() {
  CBS_Manager* scene = CBS_Manager::Instance();
  return scene ? scene->m_fieldMarker.Get() : nullptr;
}

std::shared_ptr<CB_ActionData> DataOf(const CB_ActionNode& node) {
  return node.actionContainer ? node.actionContainer->m_actionData : nullptr;
}

// The action the node performs; none while no class serves its type. Without one there is no
// one to refuse a trial position, so every trial is accepted.
std::shared_ptr<CB_Action> ActionOf(const CB_ActionNode& node) { return CB_Action::Get(DataOf(node)); }

bool Accepts(const std::shared_ptr<CB_Action>& action, const CB_Buff::UnitPtr& owner,
             const std::shared_ptr<CB_ActionNode>& trial) {
  return !action || action->Valid(owner, trial);
}

}  // namespace

// Moves the aim along the line from the unit's end position E. With E at (0,0) and the aim at
// (3,4), the length is 5 and n is (0.6,0.8), so FIXED with Distance 10 gives (6,8). FIXED is also
// the mode when none is given.
bool CB_Buff_ActionModifier_ActionPositionLength::OnBeforeGetTarget(const NodePtr& node) {
  if (!node) return true;
  const CGridVector E = node->m_posUnitEnd;
  const CGridVector d = node->m_actionPosition - E;
  const CGridVector n = d.normalized();
  const float length = d.magnitudeFloat();
  const float distance = ParamGridUnit("Distance", 0.0f).unit;
  switch (ParamEnum("ModifyMode", EModifyMode::FIXED)) {
    case EModifyMode::FIXED: node->m_actionPosition = E + n * distance; break;
    // Only shortens: an aim already closer than Distance stays where it is.
    case EModifyMode::MAX_LENGTH: node->m_actionPosition = E + n * std::min(distance, length); break;
    // Scales the full vector d, not n, so Distance acts as a percentage here: 50 turns (3,4) into
    // (1.5,2).
    case EModifyMode::PERCENT: node->m_actionPosition = E + d * distance / 100.0f; break;
    // A negative Distance pulls the aim in, and past E to the other side once it exceeds the
    // length: 5 with -7 gives -2.
    case EModifyMode::FIXED_DELTA: node->m_actionPosition = E + n * (length + distance); break;
  }
  return true;
}

// Changes the "Area" object in the action's parameters, not the node. An action without an area
// has no radius to modify and passes unchanged.
bool CB_Buff_ActionModifier_ActionRadius::OnBeforeGetTarget(const NodePtr& node) {
  std::shared_ptr<CB_ActionData> data = node ? DataOf(*node) : nullptr;
  if (!data) return true;
  const std::shared_ptr<CSON>& row = data->m_param();
  if (!row || !row->ContainsKey("Area")) return true;
  std::shared_ptr<CSON> area = row->GetObject("Area");
  const CGridUnit radius = ParamGridUnit("Radius", 0.0f);
  switch (ParamEnum("ModifyMode", EModifyMode::ADD)) {
    case EModifyMode::SET: area->SetGridUnit("Radius", radius); break;
    case EModifyMode::ADD: {
      std::shared_ptr<CCircleInfo> circle = CActionReader::ReadCircleInfo(*area);
      // An area that yields no circle counts as radius 0, so ADD then has the same result as SET.
      const CGridUnit current = circle ? circle->GetRadius() : CGridUnit(0.0f);
      area->SetGridUnit("Radius", current + radius);
      break;
    }
  }
  return true;
}

// Moves both the unit's end position and the aim to the point with the best average distance from
// the enemies. With MaxDistance 10 and the default limits 6 and 14, enemies at 20 and 5 count as
// 14 and 5 - 10 = -5, an average of 4.5; a point 8 away from both scores 8 and wins.
bool CB_Buff_ActionModifier_FarestPosition::OnBeforeGetTarget(const NodePtr& node) {
  UnitPtr owner = unitObject();
  CBS_FieldMarker* marker = FieldMarker();
  if (!node || !owner || !marker) return true;
  std::shared_ptr<CB_ActionNode> trial = node->Clone();
  const float maxDistance = ParamGridUnit("MaxDistance", 0.0f).unit;
  const float minEnemy = ParamGridUnit("MinEnemyDistance", 6.0f).unit;
  const float maxEnemy = ParamGridUnit("MaxEnemyDistance", 14.0f).unit;

  std::vector<CGridVector> candidates;
  if (auto points = marker->GetAllPoints(node->m_actionPosition, owner->m_radius, CGridUnit(maxDistance))) candidates = *points;

  std::vector<UnitPtr> enemies;
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager->WorldData()) {
    CB_WorldData::UnitList all;
    manager->WorldData()->GetHealthyTargetableUnits(all);
    for (const UnitPtr& u : all)
      if (u && u->m_team != owner->m_team) enemies.push_back(u);
  }

  // With no enemy every candidate scores 0, so the baked order of the points decides.
  std::vector<std::pair<float, CGridVector>> scored;
  scored.reserve(candidates.size());
  for (const CGridVector& p : candidates) {
    float sum = 0.0f;
    for (const UnitPtr& e : enemies) {
      // Capped, so that one very distant enemy cannot outweigh others close by.
      float s = std::min((p - e->m_position).magnitudeFloat(), maxEnemy);
      // An enemy at exactly the minimum distance is penalised too, since only a strictly greater
      // distance passes.
      if (!(s > minEnemy)) s -= maxDistance;
      sum += s;
    }
    scored.emplace_back(enemies.empty() ? 0.0f : sum / static_cast<float>(enemies.size()), p);
  }
  // The stable sort keeps equal scores in the order the points came in; an unstable one could
  // change which point is chosen.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  std::shared_ptr<CB_Action> action = ActionOf(*node);
  for (const auto& [score, p] : scored) {
    (void)score;
    trial->m_posUnitEnd = p;
    trial->m_actionPosition = p;
    if (!Accepts(action, owner, trial)) continue;
    node->m_posUnitEnd = p;
    node->m_actionPosition = p;
    break;
  }
  return true;
}

// Pushes the aim by Distance in the direction from the unit's end position to the aim, turned by
// Degree. From (0,0) to an aim at (4,0), Degree 90 and Distance 3 give (4,3), which is then
// snapped to the grid.
bool CB_Buff_ActionModifier_Offset::OnBeforeGetTarget(const NodePtr& node) {
  UnitPtr owner = unitObject();
  if (!node) return true;
  CGridVector direction = node->m_actionPosition - node->m_posUnitEnd;
  if (direction.magnitudeFloat() > 0.0f) {
    direction = direction.normalized();
  } else {
    // An aim on the end position gives no direction, so the owner's facing is used, or right when
    // there is no owner.
    direction = owner ? owner->m_rotation.ToGridVector() : CGridVector::right();
  }
  const float degree = CRotation::LookAt(CGridVector::zero(), direction).degree + static_cast<float>(ParamInt("Degree", 0));
  const float radian = CRotation(degree).radian();
  const float distance = ParamGridUnit("Distance", 0.0f).unit;
  node->m_actionPosition =
      CGridVector::NearestGrid(node->m_actionPosition + CGridVector(std::cos(radian), std::sin(radian)) * distance);
  return true;
}

// Scatters the aim at random, and more widely the farther it is from the unit. With radii 1 to 5
// and MaxRandomDistance 10, an aim 5 away gives t = 0.5 and a search radius of 3; from 10 on, the
// radius stays at 5.
bool CB_Buff_ActionModifier_PositionModifier::OnBeforeGetTarget(const NodePtr& node) {
  UnitPtr owner = unitObject();
  CBS_FieldMarker* marker = FieldMarker();
  if (!node || !owner || !marker) return true;
  std::shared_ptr<CB_ActionNode> trial = node->Clone();
  const float rMin = ParamGridUnit("RandomRadiusMin", 0.0f).unit;
  const float rMax = ParamGridUnit("RandomRadiusMax", 0.0f).unit;
  const float maxRandom = ParamGridUnit("MaxRandomDistance", 0.0f).unit;
  const bool move = ParamBool("Move", false);
  const float aimed = (node->m_actionPosition - node->m_posUnitEnd).magnitudeFloat();
  // A zero reach counts the aim as full (and an aim on the unit as none), so 0/0 never makes the
  // search radius undefined.
  float t = maxRandom > 0.0f ? aimed / maxRandom : (aimed > 0.0f ? 1.0f : 0.0f);
  t = std::clamp(t, 0.0f, 1.0f);
  const float r = rMin + (rMax - rMin) * t;

  std::vector<CGridVector> candidates;
  if (auto points = marker->GetAllPoints(node->m_actionPosition, CGridUnit(0.0f), CGridUnit(r))) candidates = *points;

  // The draw changes where the action lands, so it comes from the battle's seeded generator.
  CB_Manager* manager = CB_Manager::Instance();
  std::vector<CGridVector> order;
  order.reserve(candidates.size());
  // Shuffles by drawing without replacement. All draws happen before any point is tried, so the
  // number taken from the generator depends on the candidate count and not on which point is
  // accepted.
  while (!candidates.empty()) {
    const int32_t count = static_cast<int32_t>(candidates.size());
    int32_t i = manager ? manager->CardRandom().NextInteger(count) : 0;
    i = std::clamp(i, 0, count - 1);
    order.push_back(candidates[static_cast<size_t>(i)]);
    candidates.erase(candidates.begin() + i);
  }

  std::shared_ptr<CB_Action> action = ActionOf(*node);
  for (const CGridVector& p : order) {
    trial->m_actionPosition = p;
    if (move) {
      trial->m_posUnitEnd = p;
      // Processing may change the trial's end position, which is why the accepted value is later
      // copied from the trial and not from p.
      if (action) action->ProcessActionNode(owner, nullptr, trial);
    }
    if (!Accepts(action, owner, trial)) continue;
    node->m_actionPosition = p;
    if (move) {
      node->m_posUnitEnd = trial->m_posUnitEnd;
      // Only the two positions were copied over, so the real node goes through the same processing
      // as the trial did.
      if (action) action->ProcessActionNode(owner, nullptr, node);
    }
    break;
  }
  return true;
}

// Works once: it strips the action-node keys from its parameters, attaches its buffs to the
// targets and detaches itself. The keys have to go before AttachBuffToTargets runs, so that they
// are no longer there when it does. Without an owner nothing is attached, but the buff still
// detaches.
void CB_Buff_ActionNodeRemove::OnAttach() {
  CB_Buff_General::OnAttach();
  // The base call may already have left this buff dead, in which case nothing more is attached.
  if (IsDead()) return;
  if (std::shared_ptr<CSON> params = Params())
    for (const char* key : {"m_actionPosition", "m_posUnitStart", "m_posUnitEnd", "m_direction", "actionContainer"})
      params->RemoveKey(key);
  if (UnitPtr owner = unitObject()) AttachBuffToTargets(owner);
  Detach();
}
