/*
 * Sets a unit up from its AI parameters, binds the decision graph for its turns, and carries out
 * the actions and skills asked of it. FSM_UseSkill goes through the skills GetPossibleSkills lets
 * through, picks an aim, and has FSM_DoAction try the skill from where the unit stands. When no
 * place fits and a move is left, UseSkillFromSpot looks for a position to move to first.
 * unitViewData, read at set-up, steers target choice and placement. Results travel back through
 * callbacks, and the longer coroutines look the unit up again after waiting, because it may be
 * gone by then.
 */
#include "battle/views/ai/CB_UnitView_AI_Simple.h"

#include <algorithm>
#include <cmath>

#include "assets/CAssetLoader.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/ai/CB_AI_Placement.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/fsm/FsmRunner.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "core/device/CPlayerSetting.h"

namespace {

// The initialiser is wanted for its effect: it registers the factory for AI_SIMPLE while static
// objects are being built, and the constant itself is not read.
[[maybe_unused]] const bool kRegistered = CB_UnitView::RegisterBehaviour(
    IB_UnitView::EBehaviourType::AI_SIMPLE,
    [](engine::GameObject& root) -> CB_UnitView* { return root.AddComponent<CB_UnitView_AI_Simple>(); });

}  // namespace

void CB_UnitView_AI_Simple::OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  CB_UnitView_AI_General::OnSetUp(behaviourType, param);
  UnitPtr unit = unitObject();
  if (!unit) return;
  auto ai = unit->m_status->ContainsKey("AI") ? unit->m_status->GetObject("AI") : std::make_shared<CSON>();
  // Read before the flag is set below; otherwise a first set-up would look like a resumed one and
  // lose its extra drops.
  const bool resumed = unit->m_status->GetBoolean(kSetUpKey, false);
  // The parameters are merged in before the drop table, unitViewData and the graph entry are read,
  // so those three see the merged values.
  if (param) ai->RepaceElement(*param);
  // Only the first set-up adds the extra drops: a resumed unit's status holds them already.
  unit->m_status->SetBoolean(kSetUpKey, true);
  if (!resumed && ai->ContainsKey("ExtraDropTable")) {
    auto extra = ai->GetArray("ExtraDropTable");
    auto drops = unit->m_status->Item("Drops")->Array();
    for (const auto& e : extra->Elements())
      if (e) drops->Push(e);
  }
  unitViewData = UnitViewData::Read(*ai);
  BindGraph(ai->ContainsKey("FSM") ? ai->Item("FSM") : nullptr, DEFAULT_GRAPH);
}

engine::IEnumerator CB_UnitView_AI_Simple::OnUnitPreTurnStart(TurnPtr turnData) { return PreTurnStart(turnData); }

engine::IEnumerator CB_UnitView_AI_Simple::OnTick() {
  CB_VIEW_RUN(CB_UnitViewBasic::OnTick());
  // The unit is looked up after the base tick has finished, since that tick can span frames and
  // the unit may be gone afterwards.
  if (UnitPtr unit = unitObject()) CB_AI_Simple::FadeHate(*unit, unitViewData.HateFade);
}

void CB_UnitView_AI_Simple::OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& info) {
  CB_UnitViewBasic::OnAfterBeingDamage(damager, info);
  UnitPtr unit = unitObject();
  // The damage type goes along with the amount because AddHate decides what counts: a heal or the
  // unit's own hit is passed on too and leaves the meter unchanged there.
  if (unit && damager) CB_AI_Simple::AddHate(*unit, damager->m_id, info.damage.damageType, info.damage.damage);
}

engine::IEnumerator CB_UnitView_AI_Simple::OnTurn(TurnPtr turnData) { return GraphTurn(turnData, 0.0f); }

std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_Simple::GetPossibleSkills(const std::string& skillTag) {
  std::vector<SkillPtr> list;
  UnitPtr unit = unitObject();
  if (!unit) return list;
  for (const auto& skill : unit->m_skill) {
    if (!skill) continue;
    std::vector<std::string> tags;
    if (skill->Param && skill->Param->ContainsKey("Tag")) {
      auto arr = skill->Param->GetArray("Tag");
      for (const auto& e : arr->Elements())
        if (e) tags.push_back(e->String().value_or(""));
    }
    const auto has = [&](const std::string& t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    // An empty tag asks for ordinary skills: those without tags or tagged "Regular". A skill
    // tagged only "Heal" is left out for "" and returned for "Heal", while an untagged skill is
    // not returned for "Heal".
    const bool qualifies = skillTag.empty() ? (tags.empty() || has("Regular")) : has(skillTag);
    if (!qualifies || !skill->ChargeComplete()) continue;
    auto row = CDatabase::Action().GetData(skill->Actionid);
    // Spending the last point is allowed: 3 SP against a cost of 3 leaves 0 and passes. The list
    // keeps the order of m_skill, which is the order FSM_UseSkill tries.
    if (row && unit->GetStatusInt("SP", 0) - SPCost(unit, row) >= 0) list.push_back(skill);
  }
  return list;
}

CB_UnitView::UnitPtr CB_UnitView_AI_Simple::GetATarget(ETarget mode) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return nullptr;
  return CB_AI_Simple::GetATarget(unitObject(), unitViewData, mode, *manager->WorldData(), manager->Random());
}

CB_UnitView::UnitPtr CB_UnitView_AI_Simple::GetAFriendlyTarget(bool canself, ETarget mode) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return nullptr;
  return CB_AI_Simple::GetAFriendlyTarget(unitObject(), unitViewData, canself, mode, *manager->WorldData(),
                                          manager->Random());
}

CB_AI_Placement::Request CB_UnitView_AI_Simple::PlacementRequest(const UnitPtr& unit,
                                                                  const std::shared_ptr<CB_ActionData>& action,
                                                                  const UnitPtr& target) {
  CB_AI_Placement::Request r;
  r.unit = unit;
  r.target = target;
  r.action = action;
  r.style = unitViewData.Move;
  CB_Manager* manager = CB_Manager::Instance();
  // The request points at the battle's own generator rather than a copy, so draws made during
  // placement advance the battle's random sequence. It is null outside a battle.
  r.random = manager ? &manager->Random() : nullptr;
  // Every grid point around the centre, free or not: the action decides what it accepts.
  r.pointsAround = [](CGridVector center, float radius) {
    auto points = CBS_FieldMarker::GetAllPointsWithNotPossible(center, CGridUnit(radius));
    return points ? *points : std::vector<CGridVector>{};
  };
  return r;
}

std::vector<CGridVector> CB_UnitView_AI_Simple::GetAllPossiblePoint(const UnitPtr& unit,
                                                                   const std::shared_ptr<CB_ActionData>& action,
                                                                   const UnitPtr& target, bool useMoveStyle) {
  auto r = PlacementRequest(unit, action, target);
  r.useMoveStyle = useMoveStyle;
  return CB_AI_Placement::AreaPoints(r);
}

void CB_UnitView_AI_Simple::TryDoAction(
    const UnitPtr& unit, const std::string& actionId, EWeaponQuality quality, const UnitPtr& target,
    const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback) {
  using R = ETryDoActionResult;
  // The callback runs exactly once on each path, before the return. NoSpLeft stands here for a
  // unit that is missing, not healthy or not active; the skill points themselves are not tested in
  // this method.
  if (!CheckUnitObjectAvailablity(unit)) return callback(R::NoSpLeft, nullptr);
  if (!target) return callback(R::LocationNotAvailable, nullptr);
  auto row = CDatabase::Action().GetData(actionId);
  // An unknown action id leaves the node null and so ends as LocationNotAvailable, the same as an
  // action that finds no place.
  auto node = row ? CB_AI_Placement::Place(PlacementRequest(unit, row, target), quality, unitViewData.MultiTarget) : nullptr;
  if (node) return callback(R::Succeed, node);
  callback(R::LocationNotAvailable, nullptr);
}

engine::IEnumerator CB_UnitView_AI_Simple::FSM_DoAction(std::string actionId, EWeaponQuality quality, UnitPtr target,
                                                        std::function<void(FSM_DoActionResult)> callback, SkillPtr skill) {
  // The result and node live on the heap and are shared with the callback, so they stay valid
  // however the wait below is suspended.
  auto result = std::make_shared<std::optional<ETryDoActionResult>>();
  auto node = std::make_shared<std::shared_ptr<CB_ActionNode>>();
  TryDoAction(unitObject(), actionId, quality, target, [result, node](ETryDoActionResult r, std::shared_ptr<CB_ActionNode> n) {
    *result = r;
    *node = std::move(n);
  });
  while (!result->has_value()) co_yield nullptr;
  switch (**result) {
    case ETryDoActionResult::Succeed:
      // The action is played to its end before Succeed is reported, so the caller hears of success
      // after the effect and not at placement.
      CB_VIEW_RUN(OnSingleAction(turnData, *node, skill));
      if (callback) callback(FSM_DoActionResult::Succeed);
      break;
    case ETryDoActionResult::LocationNotAvailable:
      if (callback) callback(FSM_DoActionResult::LocationNotAvaiable);
      break;
    case ETryDoActionResult::NoSpLeft:
      if (callback) callback(FSM_DoActionResult::NoSpLeft);
      break;
  }
}

engine::IEnumerator CB_UnitView_AI_Simple::FSM_UseSkill(UnitPtr target, std::string skillTag,
                                                        bool moveIfNoLocationAvailable,
                                                        std::function<void(FSM_UseSkillResult)> callback) {
  using R = FSM_UseSkillResult;
  auto report = [&callback](R r) {
    if (callback) callback(r);
  };
  const auto skills = GetPossibleSkills(skillTag);
  if (skills.empty()) {
    report(R::NoSkillAvaiable);
    co_return;
  }
  // Tells after a wait whether this component still exists; it has to be tested before any member
  // is touched again.
  engine::Ref<CB_UnitView_AI_Simple> self(this);
  for (const auto& skill : skills) {
    UnitPtr unit = unitObject();
    if (!self || !unit) break;
    auto row = CDatabase::Action().GetData(skill->Actionid);
    auto area = AreaOf(row);
    std::optional<ETarget> named;
    // A "Target" named by the skill outranks the target handed in. A name that cannot be parsed
    // becomes NONE but still counts as named, so the handed-in target is ignored then too.
    if (skill->Param && skill->Param->ContainsKey("Target"))
      named = enumnames::Parse<ETarget>(skill->Param->GetString("Target", "")).value_or(ETarget::NONE);
    UnitPtr aim;
    switch (area->targetType) {
      case ETargetType::SELF: aim = unit; break;
      case ETargetType::ALLY:
      case ETargetType::ALLY_OF_SPAWNER:
        // The order is the skill's named mode, then the given target if it is on the side the
        // skill may help, then a free choice. The acting unit itself may be chosen here.
        if (named) aim = GetAFriendlyTarget(true, *named);
        else if (target && target->m_team == unit->GetTargetingSelfTeam(area->targetType)) aim = target;
        else aim = GetAFriendlyTarget(true, ETarget::NONE);
        break;
      case ETargetType::ALLY_NO_SELF:
        // The given target is taken when it is another unit of the acting unit's team.
        if (named) aim = GetAFriendlyTarget(false, *named);
        else if (target && target->m_team == unit->m_team && target->m_id != unit->m_id) aim = target;
        else aim = GetAFriendlyTarget(false, ETarget::NONE);
        break;
      case ETargetType::ALL_NO_SELF:
        // The given target is taken when it is any unit but the acting one.
        if (named) aim = GetATarget(*named);
        else if (target && target->m_id != unit->m_id) aim = target;
        else aim = GetATarget(ETarget::NONE);
        break;
      case ETargetType::NONE: break;
      default:
        // Mirror of the ally case: the given target is accepted when its team differs from the
        // side the skill would help.
        if (named) aim = GetATarget(*named);
        else if (target && target->m_team != unit->GetTargetingSelfTeam(area->targetType)) aim = target;
        else aim = GetATarget(ETarget::NONE);
        break;
    }
    // Having nobody to aim at ends the whole skill use, so later skills in the list are not tried.
    // An area with target type NONE lands here as well.
    if (!aim) {
      report(R::LocationNotAvailable);
      co_return;
    }
    auto done = std::make_shared<std::optional<FSM_DoActionResult>>();
    CB_VIEW_RUN(FSM_DoAction(skill->Actionid, skill->Quality, aim, [done](FSM_DoActionResult r) { *done = r; }, skill));
    if (*done == FSM_DoActionResult::Succeed) {
      report(R::Succeed);
      co_return;
    }
    // Moving can cure only a missing location. NoSpLeft, or no result at all, passes on to the
    // next skill.
    if (*done != FSM_DoActionResult::LocationNotAvaiable || !self) continue;
    unit = unitObject();
    // With MoveCount 1 and MaxMoveCount 1 the move is used up, and the next skill is tried from
    // the present position.
    if (!moveIfNoLocationAvailable || !unit ||
        unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1))
      continue;
    auto spot = std::make_shared<std::optional<FSM_UseSkillResult>>();
    CB_VIEW_RUN(UseSkillFromSpot(skill, aim, [spot](FSM_UseSkillResult r) { *spot = r; }));
    // An empty result means that no spot served and nothing was performed, so the loop goes on;
    // any reported result is final.
    if (spot->has_value()) {
      report(**spot);
      co_return;
    }
  }
  report(R::LocationNotAvailable);
}

engine::IEnumerator CB_UnitView_AI_Simple::UseSkillFromSpot(SkillPtr skill, UnitPtr target,
                                                            std::function<void(FSM_UseSkillResult)> callback) {
  using R = FSM_UseSkillResult;
  engine::Ref<CB_UnitView_AI_Simple> self(this);
  UnitPtr unit = unitObject();
  auto row = skill ? CDatabase::Action().GetData(skill->Actionid) : nullptr;
  auto cls = row ? CB_Action::Get(row) : nullptr;
  auto move = MoveAction();
  auto moveClass = move ? CB_Action::Get(move) : nullptr;
  // Ending without the callback tells FSM_UseSkill to try the next skill. The callback itself must
  // not be empty, as it is called unchecked further down.
  if (!unit || !target || !cls || !moveClass) co_return;
  auto area = AreaOf(row);
  CB_Action::UnitList possible;
  // The number of units the skill could target at all is the ceiling for the hit count and lets
  // the search stop early.
  cls->GetAllPossibleTarget(unit, false, possible, area);
  const size_t allPossible = possible.size();
  auto moveNode = CB_ActionNode::Build(move, unit.get(), EWeaponQuality::NORMAL, true);
  moveNode->m_posUnitStart = unit->m_position;
  // Too few skill points for the move and the skill together: no skill can be used this way.
  if (unit->GetStatusInt("SP", 0) - SPCost(unit, move) - SPCost(unit, row) < 0) {
    callback(R::NoSkillAvaiable);
    co_return;
  }
  const float moveDistance = unit->GetStatusGridUnit("MoveDistance").unit;
  // Rules out targets beyond reach before the costly search. With range 1, move distance 2 and
  // target radius 0.5, a target 3.5 away passes (3.0 is not above 3) and one 4 away ends the
  // search.
  if (CGridVector::Distance(unit->m_position, target->m_position).unit - target->m_radius.unit >
      cls->MaxRange(unit).unit + moveDistance)
    co_return;
  auto field = CB_AIBattleField::OfCurrentBattle();
  if (!field) co_return;

  const auto [passBlock, passing] = MoveModeOf(AreaOf(move)->moveBlock);
  using Spot = CB_AI_Placement::Spot;
  std::vector<CGridVector> free;
  field->FreePoints(unit->m_position, unit->m_radius, CGridUnit(moveDistance), free);
  std::vector<Spot> spots;
  for (CGridVector p : free) {
    // The unit's own position was already tried by FSM_DoAction. Points that are occupied, or
    // whose straight way is blocked for this kind of move, could not be reached by the move
    // action.
    if (p == unit->m_position || field->IsOccupied(unit->m_id, p, unit->m_radius, false) ||
        field->AnyCrossLine(unit->m_id, unit->m_position, p, passBlock, passing))
      continue;
    spots.push_back({p, CGridVector::Distance(p, target->m_position).unit, CGridVector::Distance(p, unit->m_position).unit});
  }
  // The order matters beyond speed: among spots with equal hit counts the first one tried is kept.
  CB_AI_Placement::OrderSpots(spots, unitViewData.Move);
  co_yield nullptr;
  if (!self) co_return;

  int32_t bestCount = 0;
  std::shared_ptr<CB_ActionNode> bestMove, bestSkill;
  std::optional<R> stop;
  // Spreads the trials over frames; when the quota is used up, the loop waits a frame and resumes
  // at the same spot.
  CB_AI_TrialQuota quota(trySkillEscapeCount, CB_AI_TrialQuota::FrameMilliseconds());
  for (const Spot& spot : spots) {
    if (!quota.Take()) {
      co_yield nullptr;
      if (!self) co_return;
      quota.Resumed();
    }
    unit = unitObject();
    if (!unit) co_return;
    moveNode->m_posUnitEnd = spot.p;
    moveNode->m_actionPosition = spot.p;
    // The trial works on a scratch copy reused from spot to spot, so the real unit does not move
    // while positions are compared. The position is set after cloning, which would otherwise
    // overwrite it.
    tempUnitObject = unit->Clone(tempUnitObject, EUnitCloneMode::NORMAL);
    tempUnitObject->m_position = spot.p;
    std::optional<ETryDoActionResult> result;
    std::shared_ptr<CB_ActionNode> skillNode;
    TryDoAction(tempUnitObject, skill->Actionid, skill->Quality, target,
                [&](ETryDoActionResult r, std::shared_ptr<CB_ActionNode> n) {
                  result = r;
                  skillNode = std::move(n);
                });
    // The copy is unavailable because the unit is, and no other position would change that.
    if (result == ETryDoActionResult::NoSpLeft) {
      stop = R::NoSkillAvaiable;
      break;
    }
    if (result != ETryDoActionResult::Succeed) continue;
    const int32_t n = CB_AI_Placement::HitCount(tempUnitObject, row, skillNode);
    // Strictly greater, so counts of 1, 3, 3 keep the second spot, and a placement that hits
    // nobody is not chosen. Both nodes are cloned because moveNode is rewritten for the next spot.
    if (n > bestCount) {
      bestMove = moveNode->Clone();
      bestSkill = skillNode->Clone();
      bestCount = n;
      // No later spot can improve on this one when any hit will do, when the area takes a single
      // target, or when the skill already reaches as many units as it can target.
      if (unitViewData.MultiTarget == EMultiTarget::ANY || area->areaType == EAreaType::SINGLE ||
          static_cast<size_t>(n) >= allPossible)
        break;
    }
  }
  if (stop) {
    callback(*stop);
    co_return;
  }
  if (bestCount == 0) co_return;
  CB_VIEW_RUN(OnSingleAction(turnData, bestMove, nullptr));
  if (!self) co_return;
  // Playing the move may have changed the unit, so availability and SP are tested again. From here
  // on each outcome is reported, which keeps FSM_UseSkill from trying another skill after the move
  // is spent.
  unit = unitObject();
  if (!CheckUnitObjectAvailablity(unit) || !CheckSP(unit, {row})) {
    callback(R::NoSkillAvaiable);
    co_return;
  }
  // The skill node was placed for the scratch copy. It is given the real unit's position and
  // processed again before its validity is judged.
  bestSkill->m_posUnitStart = unit->m_position;
  cls->ProcessActionNode(unit, target, bestSkill);
  if (!cls->Valid(unit, bestSkill)) {
    callback(R::LocationNotAvailable);
    co_return;
  }
  CB_VIEW_RUN(OnSingleAction(turnData, bestSkill, skill));
  callback(R::Succeed);
}
