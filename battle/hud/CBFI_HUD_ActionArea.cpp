/*
 * Turns a set of cards into up to two reach bands round a unit and draws each as an outer and an
 * inner ring. ShowArea gets its cards from Collect, folds each card's distances into the enemy or
 * ally range through Widen, then sizes the rings and grows the object in from zero scale. When
 * both bands are present it sets loopAllyEnemy, and LateUpdate then alternates the pairs for as
 * long as show stays set. HideArea clears show and switches the object off.
 */
#include "battle/hud/CBFI_HUD_ActionArea.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CBFI_HUD_ActionArea);

namespace {

using ContainerPtr = CBFI_HUD_ActionArea::ContainerPtr;

void ShowRing(CGeo2D_Cricle* ring, bool shown) {
  if (ring && ring->gameObject()) ring->gameObject()->SetActive(shown);
}

// Dereferences the unit unchecked, so callers must pass one. SP equal to the cost is enough.
bool Usable(const std::shared_ptr<CB_UnitObject>& unit, const std::shared_ptr<CB_ActionData>& data, int32_t sp) {
  if (!data || !data->m_desc || !unit->unitData) return false;
  if (!unit->unitData->ContainClass(data->m_desc->m_unitClass)) return false;
  auto action = data->m_action();
  return action && sp >= action->SPCost(unit);
}

// The cards whose reach is drawn.
std::vector<std::shared_ptr<CB_ActionData>> Collect(const std::shared_ptr<CB_UnitObject>& unit,
                                                    const std::vector<ContainerPtr>& containers,
                                                    const std::vector<ContainerPtr>& filter, int32_t sp) {
  std::vector<std::shared_ptr<CB_ActionData>> out;
  // Cards passed in explicitly skip the class test, the SP test and the filter; those apply to the
  // hand alone.
  if (!containers.empty()) {
    for (const auto& container : containers)
      if (container && container->m_actionData) out.push_back(container->m_actionData);
    return out;
  }
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return out;
  std::unordered_set<int32_t> left;
  // The skill is known here by its action id and not by a container id, so the filter needs this
  // second set to be able to leave it out.
  std::unordered_set<std::string> leftActions;
  for (const auto& container : filter) {
    if (!container) continue;
    left.insert(container->m_id);
    if (container->m_actionData) leftActions.insert(container->m_actionData->RowId());
  }
  if (auto world = manager->WorldData())
    if (auto team = world->GetTeamStatus(unit->m_team))
      for (int32_t id : team->m_cardInHand) {
        if (left.count(id)) continue;
        auto found = manager->m_actionContainers.find(id);
        if (found == manager->m_actionContainers.end() || !found->second) continue;
        if (Usable(unit, found->second->m_actionData, sp)) out.push_back(found->second->m_actionData);
      }
  // Only the first skill is looked at, and it joins without an SP or class test.
  if (!unit->m_skill.empty() && unit->m_skill.front() && unit->m_skill.front()->ChargeComplete()) {
    const std::string& skillAction = unit->m_skill.front()->Actionid;
    if (!leftActions.count(skillAction))
      if (auto data = CDatabase::Action().GetData(skillAction)) out.push_back(data);
  }
  return out;
}

// Merges a card's band into the range by taking the largest outer and the smallest inner bound: 2
// to 4 and 3 to 6 give 2 to 6. The first call of a display resets the range, so the reach of an
// earlier display does not leak in.
void Widen(CBFI_HUD_ActionArea::CircleInfo& range, bool& touched, float outer, float inner) {
  if (!touched) {
    range.Reset();
    touched = true;
  }
  range.MaxRadius = std::max(range.MaxRadius, outer);
  range.MinRadius = std::min(range.MinRadius, inner);
}

}  // namespace

void CBFI_HUD_ActionArea::ShowArea(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit,
                                   const std::vector<ContainerPtr>& actionContainers,
                                   const std::vector<ContainerPtr>& filter) {
  (void)turn;
  show = true;
  CGeo2D_Cricle* enemyMax = EnemyRangeCircleMax.Get();
  CGeo2D_Cricle* enemyMin = EnemyRangeCircleMin.Get();
  CGeo2D_Cricle* allyMax = AllyRangeCircleMax.Get();
  CGeo2D_Cricle* allyMin = AllyRangeCircleMin.Get();
  // Without a unit the card list stays empty, which ends in the branch that hides the four rings.
  const int32_t sp = unit ? unit->GetStatusInt("SP", 0) : 0;
  const auto actions = unit ? Collect(unit, actionContainers, filter, sp) : std::vector<std::shared_ptr<CB_ActionData>>{};
  bool enemyTouched = false, allyTouched = false;
  for (const auto& data : actions) {
    auto param = data->m_param();
    auto areaCson = param ? param->GetObject("Area") : nullptr;
    if (!areaCson) continue;
    auto area = CActionReader::ReadAreaInfo(*areaCson);
    if (!area || (area->areaType != EAreaType::CIRCLE && area->areaType != EAreaType::SINGLE)) continue;
    auto circle = CActionReader::ReadCircleInfo(*areaCson);
    if (!circle) continue;
    const bool single = area->areaType == EAreaType::SINGLE;
    // A single target has no area of its own, so only the distance counts.
    float r = single ? 0.0f
                     : unit->GetActionDataParameterGridUnit(EActionDataParameter::Radius, data, nullptr, circle->GetRadius())
                           .engineUnit();
    float reach = unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, data, nullptr,
                                                       circle->GetMaxActionDistance(unit->m_radius))
                      .engineUnit();
    const float nearest = unit->GetActionDataParameterGridUnit(EActionDataParameter::MinActionDistance, data, nullptr,
                                                               circle->GetMinActionDistance(unit->m_radius))
                              .engineUnit();
    // A nonzero move distance replaces the reach even where it is shorter. The unit's own
    // MoveDistance is used only when both are zero.
    if (circle->movable) {
      const float move = circle->moveDistance.engineUnit();
      if (move != 0.0f) reach = move;
      else if (reach == 0.0f) reach = unit->GetStatusGridUnit("MoveDistance").engineUnit();
    }
    // The area can be centred anywhere between nearest and reach, so its radius widens the band
    // both ways. Nearest 3, reach 5 and radius 1 give 2 to 6; nearest 0.5 with radius 1 would go
    // below zero and is held at 0.
    float outer = r + reach;
    const float inner = std::max(nearest - r, 0.0f);
    switch (circle->targetType) {
      case ETargetType::ENEMY:
      case ETargetType::ALL:
      case ETargetType::ENEMY_OF_SPAWNER:
        Widen(_enemyRange, enemyTouched, outer, inner);
        break;
      default:
        // A card with neither reach nor radius still gets a visible ring, at the unit's own
        // radius.
        if (outer == 0.0f) outer = unit->m_radius.engineUnit();
        Widen(_allyRange, allyTouched, outer, inner);
        break;
    }
  }
  if (actions.empty()) {
    for (CGeo2D_Cricle* ring : {enemyMax, enemyMin, allyMax, allyMin}) ShowRing(ring, false);
    loopAllyEnemy = false;
  } else {
    // The bands sit a little inside the reachable annulus.
    const float margin = CGridUnit(0.2f).engineUnit();
    const auto pair = [margin](bool present, const CircleInfo& range, CGeo2D_Cricle* max, CGeo2D_Cricle* min) {
      ShowRing(max, present);
      ShowRing(min, present);
      // The flag decides here and not the range, because a range that no card touched this time
      // still holds its earlier numbers.
      if (!present) return;
      // Bounds of 2 and 6 grid units put the rings at 2.2 and 5.8. Init takes a colour too, so
      // each ring's current one is handed back.
      if (max) max->Init(range.MaxRadius - margin, 0.5f, 1.0f, max->m_color());
      if (min) min->Init(range.MinRadius + margin, -0.5f, 1.0f, min->m_color());
    };
    pair(enemyTouched, _enemyRange, enemyMax, enemyMin);
    pair(allyTouched, _allyRange, allyMax, allyMin);
    loopAllyEnemy = enemyTouched && allyTouched;
  }
  // A fade may have left the rings at some partial alpha, and LateUpdate no longer writes colours
  // once the pairs stop alternating.
  if (!loopAllyEnemy)
    for (CGeo2D_Cricle* ring : {enemyMax, enemyMin, allyMax, allyMin})
      if (ring) ring->m_color(engine::Color(1.0f, 1.0f, 1.0f, 0.85f));
  engine::Transform* t = transform();
  if (!t || !gameObject()) return;
  // A growth still running from an earlier call must end first, or two tweens would write the same
  // scale.
  engine::TweenManager::Kill(t);
  t->localScale(engine::Vector3::zero());
  gameObject()->SetActive(true);
  engine::DOScale(t, engine::Vector3::one(), 0.3f)->SetUpdate(true);
}

void CBFI_HUD_ActionArea::HideArea() {
  show = false;
  if (gameObject()) gameObject()->SetActive(false);
}

void CBFI_HUD_ActionArea::Start() {
  // Each pair fades as one: its outer ring takes a material of its own, which the inner shares.
  const auto own = [](CGeo2D_Cricle* max, CGeo2D_Cricle* min) {
    engine::Renderer* first = max ? max->MeshRenderer() : nullptr;
    if (!first) return;
    const auto& material = first->material();
    if (engine::Renderer* second = min ? min->MeshRenderer() : nullptr) second->sharedMaterial(material);
  };
  own(EnemyRangeCircleMax.Get(), EnemyRangeCircleMin.Get());
  own(AllyRangeCircleMax.Get(), AllyRangeCircleMin.Get());
  // If ShowArea came before Start, show is already set and the object must stay on.
  if (!show && gameObject()) gameObject()->SetActive(false);
}

void CBFI_HUD_ActionArea::LateUpdate() {
  if (!show || !loopAllyEnemy) return;
  // The sine changes sign about every 1.05 s (pi / 3). Alpha is its absolute value, so the pairs
  // swap just when both are fully faded out.
  const float s = std::sin(3.0f * engine::Time::unscaledTime());
  CGeo2D_Cricle* shownMax = s > 0.0f ? AllyRangeCircleMax.Get() : EnemyRangeCircleMax.Get();
  CGeo2D_Cricle* shownMin = s > 0.0f ? AllyRangeCircleMin.Get() : EnemyRangeCircleMin.Get();
  ShowRing(AllyRangeCircleMax.Get(), s > 0.0f);
  ShowRing(AllyRangeCircleMin.Get(), s > 0.0f);
  ShowRing(EnemyRangeCircleMax.Get(), s <= 0.0f);
  ShowRing(EnemyRangeCircleMin.Get(), s <= 0.0f);
  if (!shownMax) return;
  engine::Color c = shownMax->m_color();
  c.a = std::fabs(s);
  shownMax->m_color(c);
  if (shownMin) shownMin->m_color(c);
}
