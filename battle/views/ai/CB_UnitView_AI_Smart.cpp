/*
 * Plans a skill use completely before performing any of it. Plan walks the target priority levels
 * and, for each target, tries the skill from the present position and then through SearchFromMove
 * from positions within a move; the result is one entry, or a move followed by the skill.
 * FSM_UseSkill performs the entries in order and plans again when one no longer holds.
 * FSM_UnitStateAction handles movement instead: it picks a configured entry and chases, escapes or
 * waits. Both paths rely on unitViewData, which OnSetUp reads from the merged configuration.
 */
#include "battle/views/ai/CB_UnitView_AI_Smart.h"

#include <algorithm>
#include <optional>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

namespace {

// Runs during static initialisation, so the factory for AI_SMART is registered without any call to
// this code.
[[maybe_unused]] const bool kRegistered = CB_UnitView::RegisterBehaviour(
    IB_UnitView::EBehaviourType::AI_SMART,
    [](engine::GameObject& root) -> CB_UnitView* { return root.AddComponent<CB_UnitView_AI_Smart>(); });

// Returns a pointer to the battle's shared generator, or null outside a battle; GetTargets finds
// no targets in that case.
CMath::Random* BattleRandom() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager ? &manager->Random() : nullptr;
}

std::shared_ptr<CB_ActionData> ActionRow(const std::string& id) {
  return id.empty() ? nullptr : CDatabase::Action().GetData(id);
}

// Distance between the edges of two units, not their centres: centres 5 apart with radii 0.5 and 1
// give 3.5. Overlapping units give a negative value.
float Gap(const CB_UnitObject& a, const CB_UnitObject& b) {
  return CGridVector::Distance(a.m_position, b.m_position).unit - a.m_radius.unit - b.m_radius.unit;
}

// The free field points where the unit can stand within its move distance, without its own spot.
std::vector<CGridVector> StandingPoints(const CB_UnitObject& unit, float moveDistance) {
  // Without a scene or field marker the list stays empty, which callers treat like a field with no
  // room.
  std::vector<CGridVector> out;
  CBS_Manager* scene = CBS_Manager::Instance();
  if (!scene || !scene->m_fieldMarker) return out;
  auto points = scene->m_fieldMarker->GetAllPoints(unit.m_position, unit.m_radius, CGridUnit(moveDistance));
  for (CGridVector p : *points)
    if (!(p == unit.m_position)) out.push_back(p);
  return out;
}

}  // namespace

// ---- configuration and turn ----

void CB_UnitView_AI_Smart::OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  CB_UnitView_AI_General::OnSetUp(behaviourType, param);
  UnitPtr unit = unitObject();
  if (!unit) return;
  auto constants = CB_AI_Smart::GameConstant();
  // Stays null for a unit without its own AI entry; the merge then works from the defaults and the
  // parameters.
  CSON::CSONPtr own = unit->m_status->ContainsKey("AI") ? unit->m_status->GetObject("AI") : nullptr;
  // A unit resumed from a saved battle keeps the configuration it was saved with; merging it
  // again would add the default state actions and the extra drops a second time.
  const bool resumed = own && unit->m_status->GetBoolean(kSetUpKey, false);
  // A resumed unit ignores param here, because its saved configuration is already the merged one.
  auto config = resumed ? own : CB_AI_Smart::MergeConfiguration(constants->GetObject("DefaultAI").get(), own.get(), param.get());
  unit->m_status->SetBoolean(kSetUpKey, true);
  // Stored back in the status so that a battle saved from now on carries the merged result, which
  // the resumed branch above relies on.
  unit->m_status->SetObject("AI", config);
  if (!resumed && config->ContainsKey("ExtraDropTable")) {
    auto extra = config->GetArray("ExtraDropTable");
    auto drops = unit->m_status->Item("Drops")->Array();
    // Clones go into the drops, so the entries there are separate from those in the configuration,
    // which is kept in the same status.
    for (const auto& e : extra->Elements())
      if (e) drops->Push(e->Clone());
  }
  unitViewData = CB_AI_Smart::Read(*config, *constants->GetObject("DefaultTargetPriority"),
                                   *constants->GetObject("DefaultStateAction"));
  BindGraph(config->ContainsKey("FSM") ? config->Item("FSM") : nullptr, DEFAULT_GRAPH);
}

engine::IEnumerator CB_UnitView_AI_Smart::OnUnitPreTurnStart(TurnPtr turnData) { return PreTurnStart(turnData); }

engine::IEnumerator CB_UnitView_AI_Smart::OnTick() {
  CB_VIEW_RUN(CB_UnitViewBasic::OnTick());
  if (UnitPtr unit = unitObject()) CB_AI_Simple::FadeHate(*unit, unitViewData.HateFade);
}

void CB_UnitView_AI_Smart::OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& info) {
  CB_UnitViewBasic::OnAfterBeingDamage(damager, info);
  UnitPtr unit = unitObject();
  if (unit && damager) CB_AI_Simple::AddHate(*unit, damager->m_id, info.damage.damageType, info.damage.damage);
}

engine::IEnumerator CB_UnitView_AI_Smart::OnTurn(TurnPtr turnData) {
  // The replan limit holds for a whole turn, across all skill uses in it. This method is no
  // coroutine, so the reset happens at the call, before the graph takes its first step.
  replans_ = 0;
  return GraphTurn(turnData, kMinTurnRealSeconds);
}

std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_Smart::GetPossibleSkills(const std::string& skillTag) {
  std::vector<SkillPtr> list;
  UnitPtr unit = unitObject();
  if (!unit) return list;
  for (const auto& skill : unit->m_skill) {
    if (!skill) continue;
    std::vector<std::string> tags;
    if (skill->Param && skill->Param->ContainsKey("Tag"))
      for (const auto& e : skill->Param->GetArray("Tag")->Elements())
        if (e) tags.push_back(e->String().value_or(""));
    const auto has = [&](const std::string& t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
    // Same tag rule as in the simple AI: an empty tag takes untagged and "Regular" skills, any
    // other tag must be listed. A skill still charging is left out either way.
    if (!(skillTag.empty() ? (tags.empty() || has("Regular")) : has(skillTag)) || !skill->ChargeComplete()) continue;
    auto row = ActionRow(skill->Actionid);
    if (row && unit->GetStatusInt("SP", 0) - SPCost(unit, row) >= 0) list.push_back(skill);
  }
  return list;
}

// ---- target choice and placement ----

CB_UnitView_AI_Smart::CTargetBehaviour CB_UnitView_AI_Smart::GetTargetBehaviour(
    const std::shared_ptr<CB_ActionData>& action, const SkillPtr& skill) {
  // An object under "Target" replaces the unit's own behaviour completely. A "Target" of another
  // kind, such as a plain mode name, is passed over and the area's target type decides.
  if (skill && skill->Param && skill->Param->ContainsKey("Target") &&
      skill->Param->Item("Target")->ElementType() == CSON::Element::EElementType::OBJECT) {
    CTargetBehaviour own;
    CSON::ToObject(*skill->Param->GetObject("Target"), own);
    // Preset names inside the skill's own behaviour are resolved here, since OnSetUp prepared just
    // the unit's behaviours.
    CB_AI_Smart::ResolvePresets(own, *CB_AI_Smart::GameConstant()->GetObject("DefaultTargetPriority"));
    return own;
  }
  // Target types not listed fall to the enemy behaviour, ALL_NO_SELF among them.
  switch (AreaOf(action)->targetType) {
    case ETargetType::SELF:
    case ETargetType::ALLY:
    case ETargetType::ALLY_NO_SELF:
    case ETargetType::ALLY_OF_SPAWNER: return unitViewData.TargetAlly;
    case ETargetType::NONE: return unitViewData.TargetNone;
    default: return unitViewData.TargetEnemy;
  }
}

bool CB_UnitView_AI_Smart::GetTargets(const std::shared_ptr<CB_ActionData>& action, const SkillPtr& skill,
                                      int32_t level, std::vector<UnitPtr>& listToFill) {
  const CTargetBehaviour behaviour = GetTargetBehaviour(action, skill);
  // False means there is no such priority level and is what ends the loop in Plan. With two
  // levels, 0 and 1 return true and 2 returns false.
  if (level < 0 || static_cast<size_t>(level) >= behaviour.TargetPriority.size()) return false;
  UnitPtr unit = unitObject();
  auto cls = action ? CB_Action::Get(action) : nullptr;
  CMath::Random* random = BattleRandom();
  // True with nothing added means that this level exists but offers no target, so the caller goes
  // on to the next level.
  if (!unit || !cls || !random) return true;
  CB_Action::UnitList candidates;
  cls->GetAllPossibleTarget(unit, false, candidates, nullptr);
  // The candidates are ranked by this level's priority, and callers try them in the order
  // ScoreTargets returns.
  for (const auto& s : CB_AI_Smart::ScoreTargets(unit, behaviour.TargetPriority[static_cast<size_t>(level)],
                                                 std::move(candidates), *random))
    listToFill.push_back(s.unit);
  return true;
}

std::vector<CGridVector> CB_UnitView_AI_Smart::GetAllPossiblePoint(const CTargetBehaviour& behaviour, bool useMoveStyle,
                                                                   const std::shared_ptr<CB_ActionData>& action,
                                                                   const UnitPtr& unit, const UnitPtr& target) {
  CB_AI_Placement::Request r;
  r.unit = unit;
  r.target = target;
  r.action = action;
  r.useMoveStyle = useMoveStyle;
  r.style = unitViewData.Move;
  // The aim comes from the behaviour passed in, so a skill with its own target settings also aims
  // by them.
  r.aim = behaviour.Aim();
  r.random = BattleRandom();
  r.pointsAround = [](CGridVector center, float radius) {
    CBS_Manager* scene = CBS_Manager::Instance();
    if (!scene || !scene->m_fieldMarker) return std::vector<CGridVector>{};
    return *scene->m_fieldMarker->GetAllPoints(center, CGridUnit(0.0f), CGridUnit(radius));
  };
  return CB_AI_Placement::AreaPoints(r);
}

// Reports Succeed or LocationNotAvailable, once and before returning. Availability and skill
// points are not tested here, so Plan and SearchFromMove do that first.
void CB_UnitView_AI_Smart::TryDoAction(
    const CTargetBehaviour& behaviour, const UnitPtr& unit, const std::string& actionId, EWeaponQuality quality,
    const UnitPtr& target, const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback) {
  CB_AI_Placement::Request r;
  r.unit = unit;
  r.target = target;
  r.action = ActionRow(actionId);
  r.style = unitViewData.Move;
  r.aim = behaviour.Aim();
  r.random = BattleRandom();
  r.pointsAround = [](CGridVector center, float radius) {
    CBS_Manager* scene = CBS_Manager::Instance();
    if (!scene || !scene->m_fieldMarker) return std::vector<CGridVector>{};
    return *scene->m_fieldMarker->GetAllPoints(center, CGridUnit(0.0f), CGridUnit(radius));
  };
  auto node = target && r.action ? CB_AI_Placement::Place(r, quality, unitViewData.MultiTarget) : nullptr;
  if (node) return callback(ETryDoActionResult::Succeed, node);
  callback(ETryDoActionResult::LocationNotAvailable, nullptr);
}

// ---- skill use ----

engine::IEnumerator CB_UnitView_AI_Smart::FSM_UseSkill(SkillPtr skill, bool moveIfNoLocationAvailable,
                                                       std::function<void(FSM_UseSkillResult)> callback) {
  using R = FSM_UseSkillResult;
  engine::Ref<CB_UnitView_AI_Smart> self(this);
  auto report = [&callback](R r) {
    if (callback) callback(r);
  };
  // Each pass makes a fresh plan from the current field. The loop ends with a report, or silently
  // when the component is gone.
  while (true) {
    // Plan is a coroutine and returns nothing directly, so it writes into these shared objects.
    // They are new in each pass, and no entry of a broken plan is carried over.
    auto plan = std::make_shared<std::vector<PlanEntry>>();
    auto result = std::make_shared<std::optional<R>>();
    CB_VIEW_RUN(Plan(skill, moveIfNoLocationAvailable, plan, result));
    if (!self) co_return;
    // A result is set only when no plan could be made; after a successful search it is empty and
    // the plan holds the entries.
    if (result->has_value()) {
      report(**result);
      co_return;
    }
    bool replan = false;
    for (const PlanEntry& entry : *plan) {
      // Looked up for each entry, because the move performed by the first entry may have cost the
      // unit its health, activity or skill points.
      UnitPtr unit = unitObject();
      auto row = entry.node && entry.node->actionContainer ? entry.node->actionContainer->m_actionData : nullptr;
      if (!CheckUnitObjectAvailablity(unit) || !CheckSP(unit, {row})) {
        report(R::NoSPLeft);
        co_return;
      }
      auto cls = row ? CB_Action::Get(row) : nullptr;
      // The start is taken from where the unit stands now. For a skill planned behind a move, that
      // is where the move really ended.
      entry.node->m_posUnitStart = unit->m_position;
      if (!cls) {
        replan = true;
        break;
      }
      cls->ProcessActionNode(unit, entry.target, entry.node);
      // Other units may have changed since the plan was made, so the node is processed and judged
      // against the present field just before it is performed.
      if (!cls->Valid(unit, entry.node)) {
        replan = true;
        break;
      }
      CB_VIEW_RUN(OnSingleAction(turnData, entry.node, entry.skill));
      if (!self) co_return;
    }
    // If the move succeeded and the skill then failed, the next pass plans from the new position,
    // with the move already counted.
    if (!replan) {
      report(R::Succeed);
      co_return;
    }
    // The field changed under the plan: plan again, but not without end.
    if (++replans_ > kMaxReplansPerTurn) {
      engine::Debug::LogWarning("The smart AI of unit " + std::to_string(m_id) + " planned again " +
                                std::to_string(kMaxReplansPerTurn) + " times in one turn; the skill finds no place");
      // Reported as a missing location, so the graph gets an ordinary answer and the turn can go
      // on.
      report(R::LocationNotAvailable);
      co_return;
    }
  }
}

// Ends in one of two ways while the component lives: entries in plan, or a reason in result.
// Nothing is performed here.
engine::IEnumerator CB_UnitView_AI_Smart::Plan(SkillPtr skill, bool move, std::shared_ptr<std::vector<PlanEntry>> plan,
                                               std::shared_ptr<std::optional<FSM_UseSkillResult>> result) {
  using R = FSM_UseSkillResult;
  engine::Ref<CB_UnitView_AI_Smart> self(this);
  auto row = skill ? ActionRow(skill->Actionid) : nullptr;
  if (!skill || !skill->ChargeComplete() || !row) {
    *result = R::NoSkillAvaiable;
    co_return;
  }
  UnitPtr unit = unitObject();
  if (!CheckUnitObjectAvailablity(unit) || !CheckSP(unit, {row})) {
    *result = R::NoSPLeft;
    co_return;
  }
  // Shared by the searches for all targets and levels of this plan, so the valid move positions
  // are worked out once and not again for each target.
  auto movable = std::make_shared<Movable>();
  // The loop has no bound of its own; GetTargets returning false past the last level ends it.
  for (int32_t level = 0;; ++level) {
    const CTargetBehaviour behaviour = GetTargetBehaviour(row, skill);
    std::vector<UnitPtr> targets;
    if (!GetTargets(row, skill, level, targets)) {
      *result = R::LocationNotAvailable;
      co_return;
    }
    for (const UnitPtr& target : targets) {
      // SearchFromMove may have waited several frames for the previous target, so the unit is
      // fetched anew.
      unit = unitObject();
      if (!unit) {
        *result = R::NoSPLeft;
        co_return;
      }
      std::shared_ptr<CB_ActionNode> node;
      // The present position comes first, which saves the move whenever the skill already works
      // from here.
      TryDoAction(behaviour, unit, skill->Actionid, skill->Quality, target,
                  [&node](ETryDoActionResult r, std::shared_ptr<CB_ActionNode> n) {
                    if (r == ETryDoActionResult::Succeed) node = std::move(n);
                  });
      if (node) {
        // The first unit the node names is kept as the entry's target and handed to
        // ProcessActionNode at performance. It is null when the node names no unit.
        UnitPtr first = node->m_TargetUnitIds.empty() || !CB_Manager::Instance() ? nullptr
                        : CB_Manager::Instance()->WorldData()->GetUnitObject(node->m_TargetUnitIds.front());
        plan->push_back({node, skill, first});
        co_return;
      }
      if (!move) continue;
      CB_VIEW_RUN(SearchFromMove(skill, target, behaviour, movable, plan));
      if (!self) co_return;
      // The first target with a working spot wins; targets further down the ranking are not
      // compared with it.
      if (!plan->empty()) co_return;
    }
  }
}

// Leaves plan empty when nothing is found, and Plan then tries the next target. behaviour is a
// reference into Plan's frame, which stays alive because Plan waits for this search.
engine::IEnumerator CB_UnitView_AI_Smart::SearchFromMove(SkillPtr skill, UnitPtr target, const CTargetBehaviour& behaviour,
                                                         std::shared_ptr<Movable> movable,
                                                         std::shared_ptr<std::vector<PlanEntry>> plan) {
  engine::Ref<CB_UnitView_AI_Smart> self(this);
  UnitPtr unit = unitObject();
  auto row = ActionRow(skill->Actionid);
  auto cls = row ? CB_Action::Get(row) : nullptr;
  auto moveRow = MoveAction();
  auto moveClass = moveRow ? CB_Action::Get(moveRow) : nullptr;
  if (!unit || !target || !cls || !moveClass) co_return;
  if (unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1)) co_return;
  // The move and the skill must be affordable together, since the plan will hold both.
  if (!CheckSP(unit, {row, moveRow})) co_return;
  const float moveDistance = unit->GetStatusGridUnit("MoveDistance").unit;
  // Skips targets that even a full move cannot bring into range, measured to the target's edge: 6
  // away with radius 1 needs range plus move distance of at least 5.
  if (CGridVector::Distance(unit->m_position, target->m_position).unit - target->m_radius.unit >
      cls->MaxRange(unit).unit + moveDistance)
    co_return;
  CB_Action::UnitList possible;
  cls->GetAllPossibleTarget(unit, false, possible, nullptr);
  const size_t all = possible.size();
  // The list depends on the move distance and is rebuilt when that changes. The distance to the
  // target is left at 0 here because it differs per target and is filled in below.
  if (movable->moveDistance != moveDistance) {
    movable->spots.clear();
    movable->moveDistance = moveDistance;
    for (CGridVector p : StandingPoints(*unit, moveDistance)) {
      auto node = MoveNodeTo(unit, p);
      moveClass->ProcessActionNode(unit, nullptr, node);
      // Points the move action would refuse are dropped now, so the trials below spend no time on
      // them.
      if (moveClass->Valid(unit, node))
        movable->spots.push_back({p, 0.0f, CGridVector::Distance(p, unit->m_position).unit});
    }
  }
  // A copy is measured and sorted for this target, leaving the shared list as it was for the next
  // one.
  std::vector<CB_AI_Placement::Spot> spots = movable->spots;
  for (auto& s : spots) s.toTarget = CGridVector::Distance(s.p, target->m_position).unit;
  CB_AI_Placement::OrderSpots(spots, unitViewData.Move);
  // Gives the frame back after the gathering and sorting, before the trials begin.
  co_yield nullptr;
  if (!self) co_return;

  const auto area = AreaOf(row);
  auto moveNode = MoveNodeTo(unit, unit->m_position);
  int32_t bestCount = 0;
  std::shared_ptr<CB_ActionNode> bestMove, bestSkill;
  // Limits the trials per frame; the loop picks up at the same spot after the wait.
  CB_AI_TrialQuota quota(trySkillEscapeCount, CB_AI_TrialQuota::FrameMilliseconds());
  for (const auto& spot : spots) {
    if (!quota.Take()) {
      co_yield nullptr;
      if (!self) co_return;
      quota.Resumed();
    }
    unit = unitObject();
    if (!unit) co_return;
    moveNode->m_posUnitEnd = spot.p;
    moveNode->m_actionPosition = spot.p;
    // The skill is tried with a scratch copy standing at the spot, so the unit itself stays in
    // place. Its position must be set after the cloning.
    tempUnitObject = unit->Clone(tempUnitObject, EUnitCloneMode::NORMAL);
    tempUnitObject->m_position = spot.p;
    std::shared_ptr<CB_ActionNode> skillNode;
    TryDoAction(behaviour, tempUnitObject, skill->Actionid, skill->Quality, target,
                [&skillNode](ETryDoActionResult r, std::shared_ptr<CB_ActionNode> n) {
                  if (r == ETryDoActionResult::Succeed) skillNode = std::move(n);
                });
    if (!skillNode) continue;
    const int32_t k = CB_AI_Placement::HitCount(tempUnitObject, row, skillNode);
    // An equal count does not replace the earlier spot, so the order given by the move style
    // settles ties. Counts of 2, 2, 3 keep the first spot and then the third; a count of 0 is not
    // kept.
    if (k <= bestCount) continue;
    bestMove = moveNode->Clone();
    bestSkill = skillNode->Clone();
    bestCount = k;
    // Further spots cannot do better once any hit is enough, the area takes one target, or the
    // count reaches the number of possible targets.
    if (unitViewData.MultiTarget == EMultiTarget::ANY || area->areaType == EAreaType::SINGLE ||
        static_cast<size_t>(k) >= all)
      break;
  }
  if (!bestMove) co_return;
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr first = bestSkill->m_TargetUnitIds.empty() || !manager
                      ? nullptr
                      : manager->WorldData()->GetUnitObject(bestSkill->m_TargetUnitIds.front());
  // The order is binding: FSM_UseSkill performs entries from the front, and the skill was placed
  // for the position the move leads to.
  plan->push_back({bestMove, nullptr, nullptr});
  plan->push_back({bestSkill, skill, first});
}

// Fills in the positions but does not judge them. Callers in this class process the node and ask
// Valid before they rely on it; the trial node in SearchFromMove uses points that already passed.
std::shared_ptr<CB_ActionNode> CB_UnitView_AI_Smart::MoveNodeTo(const UnitPtr& unit, CGridVector to) {
  auto node = CB_ActionNode::Build(MoveAction(), unit.get(), EWeaponQuality::NORMAL, true);
  node->m_posUnitStart = unit->m_position;
  node->m_posUnitEnd = to;
  node->m_actionPosition = to;
  return node;
}

// ---- movement state actions ----

CB_UnitView_AI_Smart::FSM_UnitStateActionResult CB_UnitView_AI_Smart::ByNext(const CStateAction& entry) {
  // A finished state action either lets the graph carry on (Succeed) or closes the turn (TurnEnd),
  // as its entry says.
  return entry.Next == EStateActionNext::Next ? FSM_UnitStateActionResult::Succeed : FSM_UnitStateActionResult::TurnEnd;
}

engine::IEnumerator CB_UnitView_AI_Smart::FSM_UnitStateAction(std::vector<std::string> stateNames,
                                                              std::function<void(FSM_UnitStateActionResult)> callback) {
  std::optional<CStateAction> chosen;
  // The order of stateNames outranks the order of the configuration: for names A, B and entries B,
  // A, the entry for A is chosen. Among several entries for one name, the first counts.
  for (const auto& name : stateNames) {
    for (const auto& entry : unitViewData.StateAction)
      if (entry.State == name) {
        chosen = entry;
        break;
      }
    if (chosen) break;
  }
  if (!chosen) {
    // A unit with no matching entry chases, so the state action still has something to do.
    CStateAction fallback;
    fallback.State = "Chase";
    fallback.Type = "Chase";
    chosen = fallback;
  }
  CB_VIEW_RUN(StateAction(*chosen, std::move(callback)));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction(CStateAction entry, StateCallback callback) {
  const std::string type = entry.Type;
  // The types are compared exactly, and a type matching none of these waits. The callback must not
  // be empty, because the handlers call it unchecked.
  if (type == "Chase") CB_VIEW_RUN(StateAction_Chase(std::move(entry), std::move(callback)));
  else if (type == "ChaseEnemy") CB_VIEW_RUN(StateAction_ChaseEnemy(std::move(entry), std::move(callback)));
  else if (type == "ChaseAlly") CB_VIEW_RUN(StateAction_ChaseAlly(std::move(entry), std::move(callback)));
  else if (type == "Escape") CB_VIEW_RUN(StateAction_Escape(std::move(entry), std::move(callback)));
  else if (type == "ChasePassive") CB_VIEW_RUN(StateAction_ChasePassive(std::move(entry), std::move(callback)));
  else CB_VIEW_RUN(StateAction_Wait(std::move(entry), std::move(callback)));
}

CB_UnitView::UnitPtr CB_UnitView_AI_Smart::FirstTarget(const std::shared_ptr<CB_ActionData>& action,
                                                       const SkillPtr& skill) {
  std::vector<UnitPtr> targets;
  // Only the top priority level is asked. If it has no target the answer is null, even when lower
  // levels would have one.
  if (!action || !GetTargets(action, skill, 0, targets) || targets.empty()) return nullptr;
  return targets.front();
}

engine::IEnumerator CB_UnitView_AI_Smart::ChaseToward(CStateAction entry, UnitPtr target, StateCallback callback) {
  UnitPtr unit = unitObject();
  if (!unit || !target) {
    callback(FSM_UnitStateActionResult::NotAvailable);
    co_return;
  }
  // The distance is measured between edges, as Gap computes it, and is 2 unless the entry sets
  // another.
  const float chaseDistance = entry.Param ? entry.Param->GetGridUnit("ChaseDistance", CGridUnit(2.0f)).unit : 2.0f;
  // A unit already near enough stays put and still counts as done: a gap of 1.5 against 2 skips
  // the trace, while a gap of exactly 2 starts it.
  if (Gap(*unit, *target) >= chaseDistance) {
    std::optional<FSM_TraceTargetResult> traced;
    CB_VIEW_RUN(FSM_TraceTarget(target, [&traced](FSM_TraceTargetResult r) { traced = r; }));
    // A trace that ends without calling back leaves the value empty and is treated as a failure
    // too.
    if (traced != FSM_TraceTargetResult::Succeed) {
      callback(FSM_UnitStateActionResult::NotAvailable);
      co_return;
    }
  }
  callback(ByNext(entry));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_Chase(CStateAction entry, StateCallback callback) {
  UnitPtr unit = unitObject();
  SkillPtr chase;
  // Takes the first charged and affordable skill. The row is tested as well, because a null row
  // costs nothing and would pass the SP test.
  for (const auto& s : GetAllSkills())
    if (s && s->ChargeComplete() && CheckSP(unit, {ActionRow(s->Actionid)}) && ActionRow(s->Actionid)) {
      chase = s;
      break;
    }
  // The skill chooses the target through its action's area alone: null is passed in its place, so
  // a "Target" of its own has no say in the chase.
  UnitPtr target = chase ? FirstTarget(ActionRow(chase->Actionid), nullptr) : nullptr;
  if (!target) {
    callback(FSM_UnitStateActionResult::NotAvailable);
    co_return;
  }
  CB_VIEW_RUN(ChaseToward(std::move(entry), target, std::move(callback)));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_ChaseEnemy(CStateAction entry, StateCallback callback) {
  // This action row supplies the candidates and their ranking and is not performed; ChaseToward
  // does the walking.
  UnitPtr target = FirstTarget(ActionRow("_Act_EnemyTracer"), nullptr);
  if (!target) {
    callback(FSM_UnitStateActionResult::NotAvailable);
    co_return;
  }
  CB_VIEW_RUN(ChaseToward(std::move(entry), target, std::move(callback)));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_ChaseAlly(CStateAction entry, StateCallback callback) {
  // As in the enemy chase, the row serves to find the unit to follow, here under the area set for
  // allies.
  UnitPtr target = FirstTarget(ActionRow("_Act_AllyTracer"), nullptr);
  if (!target) {
    callback(FSM_UnitStateActionResult::NotAvailable);
    co_return;
  }
  CB_VIEW_RUN(ChaseToward(std::move(entry), target, std::move(callback)));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_Escape(CStateAction entry, StateCallback callback) {
  using R = FSM_UnitStateActionResult;
  UnitPtr unit = unitObject();
  auto moveRow = MoveAction();
  auto moveClass = moveRow ? CB_Action::Get(moveRow) : nullptr;
  CB_Manager* manager = CB_Manager::Instance();
  // All conditions for a move are settled first, so the search below is not run for a unit that
  // could not act on it.
  if (!CheckUnitObjectAvailablity(unit) || !moveClass || !CheckSP(unit, {moveRow}) ||
      unit->GetStatusInt("MoveCount", 0) >= unit->GetStatusInt("MaxMoveCount", 1) || !manager || !manager->WorldData()) {
    callback(R::NotAvailable);
    co_return;
  }
  const float escapeDistance = entry.Param ? entry.Param->GetGridUnit("EscapeDistance", CGridUnit(4.0f)).unit : 4.0f;
  CB_WorldData::UnitList units;
  manager->WorldData()->GetHealthyTargetableUnits(units);
  UnitPtr threat;
  float nearest = 0.0f;
  for (const auto& u : units) {
    if (!u || u->m_team == unit->m_team) continue;
    const float gap = Gap(*unit, *u);
    // Finds the nearest unit of another team within the escape distance. With a limit of 4 and
    // gaps of 5, 3 and 1, the first is ignored, the second taken and the third replaces it.
    if (gap <= escapeDistance && (!threat || gap < nearest)) {
      threat = u;
      nearest = gap;
    }
  }
  if (!threat) {
    callback(R::NotAvailable);
    co_return;
  }
  std::optional<CGridVector> best;
  float bestDistance = 0.0f;
  for (CGridVector p : StandingPoints(*unit, unit->GetStatusGridUnit("MoveDistance").unit)) {
    // Squared distances order the points just as real ones would and save the square root.
    const float d = (p - threat->m_position).sqrMagnitudeFloat();
    // Points no farther from the threat than the best one are skipped before the costlier validity
    // test. On a tie the earlier point stays.
    if (best && d <= bestDistance) continue;
    auto node = MoveNodeTo(unit, p);
    moveClass->ProcessActionNode(unit, nullptr, node);
    if (!moveClass->Valid(unit, node)) continue;
    best = p;
    bestDistance = d;
  }
  if (!best) {
    callback(R::NotAvailable);
    co_return;
  }
  // The search kept the point and not its node, so the node is built, processed and tested once
  // more before it is performed.
  auto node = MoveNodeTo(unit, *best);
  moveClass->ProcessActionNode(unit, nullptr, node);
  if (!moveClass->Valid(unit, node)) {
    callback(R::NotAvailable);
    co_return;
  }
  CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
  callback(ByNext(entry));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_ChasePassive(CStateAction entry, StateCallback callback) {
  UnitPtr unit = unitObject();
  CB_Manager* manager = CB_Manager::Instance();
  if (!unit || !manager || !manager->WorldData()) {
    callback(FSM_UnitStateActionResult::NotAvailable);
    co_return;
  }
  // The flag lives in the unit's status, so the test for hurt units is skipped on later turns even
  // if everyone has been healed by then.
  if (!unit->m_status->GetBoolean("AI_ChasePassive", false)) {
    CB_WorldData::UnitList units;
    manager->WorldData()->GetHealthyTargetableUnits(units);
    // Any targetable unit below or above full health counts, whichever team it is on. A unit
    // without the value reads as 0 and counts as hurt.
    const bool anyHurt = std::any_of(units.begin(), units.end(),
                                     [](const UnitPtr& u) { return u && u->GetStatusFloat("HpPercent", 0.0f) != 1.0f; });
    if (!anyHurt) {
      // An undisturbed unit ends its turn here, whatever its entry's Next says.
      callback(FSM_UnitStateActionResult::TurnEnd);
      co_return;
    }
    // Once the battle has drawn blood the unit stays in chase mode.
    unit->m_status->SetBoolean("AI_ChasePassive", true);
  }
  CB_VIEW_RUN(StateAction_Chase(std::move(entry), std::move(callback)));
}

engine::IEnumerator CB_UnitView_AI_Smart::StateAction_Wait(CStateAction entry, StateCallback callback) {
  // Waiting performs nothing and reports at once; whether the turn closes is left to the entry.
  callback(ByNext(entry));
  // The co_return is what makes this function a coroutine; without it there would be no
  // IEnumerator to return.
  co_return;
}
