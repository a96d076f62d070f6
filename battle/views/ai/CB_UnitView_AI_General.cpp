/*
 * Gives the AI views their common tools: the ids of the move and skip actions, checks on a unit's
 * state and SP, and the search for a path to a target. OnSetUp has to run first, since MoveAction
 * looks up the id it stores. GetTraceTargetPath gathers the unit, the target and the pass rules of
 * the move action into one request, adds a test for having arrived, and leaves the search to
 * CB_AI_PathSearch.
 */
#include "battle/views/ai/CB_UnitView_AI_General.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_Action_General.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"

void CB_UnitView_AI_General::OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) {
  CB_UnitViewBasic::OnSetUp(behaviourType, param);
  auto settings = CGameSetting::Get();
  // Without settings or game constants an empty object stands in, so both ids become empty unless
  // the unit names a move action itself. MoveAction then returns null.
  auto ids = settings && settings->GameConstant ? settings->GameConstant->GetObject("ActionId") : std::make_shared<CSON>();
  ActionId_Move = ids->GetString("Move", "");
  // A unit can bring its own move action through its status, which takes precedence over the game
  // constant; the skip action has no such override.
  if (UnitPtr unit = unitObject(); unit && unit->m_status->ContainsKey("MoveActionId"))
    ActionId_Move = unit->m_status->GetString("MoveActionId", ActionId_Move);
  ActionId_Skip = ids->GetString("Skip", "");
}

engine::IEnumerator CB_UnitView_AI_General::OnUnitTurnStart(TurnPtr turnData) {
  UnitPtr unit = unitObject();
  // The position is corrected before the basic turn start runs. The correction is on by default,
  // but a unit without data or parameters is left where it is.
  if (unit && unit->unitData && unit->unitData->m_param && unit->unitData->m_param->GetBoolean("ValidPosOnTurnStart", true))
    MoveToValidPos();
  CB_VIEW_RUN(CB_UnitViewBasic::OnUnitTurnStart(turnData));
}

std::shared_ptr<CB_ActionData> CB_UnitView_AI_General::MoveAction() {
  // The row is looked up on first use and then kept, so a change of the id after a successful
  // lookup has no effect. A failed lookup is tried again on the next call.
  if (!_MoveAction && !ActionId_Move.empty()) _MoveAction = CDatabase::Action().GetData(ActionId_Move);
  return _MoveAction;
}

bool CB_UnitView_AI_General::CheckUnitObjectAvailablity(const UnitPtr& unit) {
  // The defaults are the failing values, so a unit lacking either status counts as unavailable.
  return unit && unit->GetStatusString("Health", "Dead") == "Healthy" &&
         unit->GetStatusString("Active", "Inactive") == "Active";
}

int32_t CB_UnitView_AI_General::SPCost(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action) {
  if (!action) return 0;
  auto cls = CB_Action::Get(action);
  // An action without a class costs 0, as does a null action, so CheckSP does not reject it;
  // callers have to test for null themselves.
  return cls ? cls->SPCost(unit) : 0;
}

bool CB_UnitView_AI_General::CheckSP(const UnitPtr& unit, const std::vector<std::shared_ptr<CB_ActionData>>& actions) {
  if (!unit) return false;
  int32_t sum = 0;
  for (const auto& a : actions) sum += SPCost(unit, a);
  // The costs are added up and compared as one sum: with 5 SP, costs of 2 and 3 pass, while 3 and
  // 3 do not.
  return unit->GetStatusInt("SP", 0) >= sum;
}

std::pair<CB_Manager_Collision::EPassBlockMode, CB_Manager_Collision::EPassingObject> CB_UnitView_AI_General::MoveModeOf(
    EMoveBlock moveBlock) {
  return CB_Action_General::Coll_MoveMode(moveBlock);
}

std::shared_ptr<CAreaInfo> CB_UnitView_AI_General::AreaOf(const std::shared_ptr<CB_ActionData>& action) {
  // An empty area is returned instead of null, so callers can read its move block without a test
  // even when there is no move action.
  if (!action || !action->m_param()) return std::make_shared<CAreaInfo>();
  auto area = action->m_param()->GetObject("Area");
  return CActionReader::ReadAreaInfo(*area);
}

std::vector<CB_UnitView::SkillPtr> CB_UnitView_AI_General::GetAllSkills(std::vector<SkillPtr>* listToFill) {
  // Skills are added behind those already in the caller's list, without removing duplicates, and
  // the same result is both written back and returned.
  std::vector<SkillPtr> list = listToFill ? *listToFill : std::vector<SkillPtr>{};
  if (UnitPtr unit = unitObject()) list.insert(list.end(), unit->m_skill.begin(), unit->m_skill.end());
  if (listToFill) *listToFill = list;
  return list;
}

bool CB_UnitView_AI_General::TraceTargetCheck_CloseUp(const UnitPtr& unit, const UnitPtr& target, CGridVector position,
                                                      CGridUnit leastDistance) const {
  if (!unit || !target) return false;
  // Standing exactly on the target counts as close whatever the distances below add up to.
  if (position == target->m_position) return true;
  // The gap is measured between the edges, so both radii are added: radii of 0.5 each and a least
  // distance of 1 give 2 plus the inflection, and a distance equal to that sum does not pass.
  return CGridVector::Distance(position, target->m_position).unit <
         inflection + leastDistance.unit + unit->m_radius.unit + target->m_radius.unit;
}

engine::IEnumerator CB_UnitView_AI_General::GetTraceTargetPath(UnitPtr target,
                                                               std::shared_ptr<GetTraceTargetTargetResult> output,
                                                               CGridUnit leastDistance, int32_t MaxDepth,
                                                               DTraceTargetCheck check, int32_t maxInteration,
                                                               bool bypassSameTeamBlock) {
  UnitPtr self = unitObject();
  auto field = CB_AIBattleField::OfCurrentBattle();
  if (!self || !target || !field) {
    // The output is filled on failure as well, so a caller can test either the flag or the path;
    // it must pass a result object.
    output->Succeed = false;
    output->Path = nullptr;
    co_return;
  }
  CB_AI_PathSearch::Request r;
  r.self = {self->m_id, self->m_position, self->m_radius};
  r.target = {target->m_id, target->m_position, target->m_radius};
  r.moveDistance = self->GetStatusGridUnit("MoveDistance");
  r.leastDistance = leastDistance;
  r.maxDepth = MaxDepth;
  r.maxIteration = maxInteration;
  r.bypassSameTeamBlock = bypassSameTeamBlock;
  std::tie(r.passBlock, r.passing) = MoveModeOf(AreaOf(MoveAction())->moveBlock);
  // The default test calls back into this view, so it may be used just as long as the view exists.
  if (!check) check = [this](const UnitPtr& u, const UnitPtr& t, CGridVector p, CGridUnit l) {
    return TraceTargetCheck_CloseUp(u, t, p, l);
  };
  // Both units and the distance are bound here, so the search has to supply nothing but the point
  // to test.
  r.check = [check, self, target, leastDistance](CGridVector p) { return check(self, target, p, leastDistance); };
  CB_VIEW_RUN(CB_AI_PathSearch::GetTraceTargetPath(field, r, output));
}
