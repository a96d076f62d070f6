/*
 * Buffs that pass their configured buff tree on, either once per counted thing or once as a group.
 * Attaching, the end of the owner's turn, an action by the owner or a battle event triggers them,
 * and each reads its settings from its parameters at that moment. Counting buffs give a number and
 * the hit targets to AttachRepeated, while the team and group buffs call AttachBuffToTargets
 * directly.
 */
#include "battle/buffs/CB_Buff_Loops.h"

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TeamStatus.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"

void CB_Buff_ForEachBuff::OnAttach() {
  CB_Buff_General::OnAttach();
  const std::string id = ParamString("ConditionBuffId", "");
  std::shared_ptr<CSON> params = Params();
  // Every number but 0 counts on the action's targets.
  int32_t target = 0;
  // A text value is tried first, and any text other than ACTION_TARGET counts on the owner. The
  // number is read only when there is no text.
  if (auto name = params ? params->GetString("ConditionTarget") : std::nullopt) target = *name == "ACTION_TARGET" ? 1 : 0;
  else if (params) target = params->GetInt("ConditionTarget", 0);
  const std::vector<UnitPtr> hits = _GetHitTargets();
  int64_t count = 0;
  if (target == 0) {
    if (UnitPtr owner = unitObject()) count = CB_Buff::GetBuffIdCount(*owner, id);
  } else {
    // Counts add up over the targets: two targets holding 2 and 3 matching buffs give 5 repeats,
    // not 5 per kind of target.
    for (const UnitPtr& t : hits) count += CB_Buff::GetBuffIdCount(*t, id);
  }
  AttachRepeated(count, hits);
  DetachAfterCondition(false);
}

bool CB_Buff_ForeachClassInTeam::Matches(const CB_UnitObject& unit) const {
  return unit.unitData && unit.unitData->ContainClass(ParamString("Class", ""));
}

bool CB_Buff_ForeachRaceInTeam::Matches(const CB_UnitObject& unit) const {
  std::string race;
  if (unit.unitData && unit.unitData->m_param)
    if (std::shared_ptr<CSON> info = unit.unitData->m_param->GetObject("Info")) race = info->GetString("Race", "");
  return race == ParamString("Race", "");
}

engine::IEnumerator CB_Buff_ForeachClassInTeam::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>&) {
  if (eventname != "GameStart" && eventname != "Revival") return nullptr;
  UnitPtr owner = unitObject();
  CB_Manager* manager = CB_Manager::Instance();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  if (!owner || !world) return nullptr;
  const bool includeSelf = ParamBool("IncludeSelf", true);
  if (auto team = world->GetTeamStatus(owner->m_team)) {
    // Loops over a copy, so a change to the team's list while buffs attach cannot invalidate the
    // iteration.
    const std::vector<int32_t> ids = team->m_units;
    for (int32_t unitId : ids) {
      if (unitId == owner->m_id && !includeSelf) continue;
      UnitPtr unit = world->GetUnitObject(unitId);
      if (unit && Matches(*unit)) AttachBuffToTargets(unit);
    }
  }
  WaitUpdateHud(owner);
  return nullptr;
}

engine::IEnumerator CB_Buff_ForeachDelayUsed::OnSelfTurnEnd() {
  CB_Buff_General::OnSelfTurnEnd();
  // Also when the turn end has just ended the buff's own duration.
  if (UnitPtr owner = unitObject()) AttachRepeated(owner->m_delay.m_delay(), _GetHitTargets());
  return nullptr;
}

engine::IEnumerator CB_Buff_ForeachSpUsed::OnAfterSelfAction(const NodePtr& node) {
  CB_Buff_General::OnAfterSelfAction(node);
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return nullptr;
  const CB_ActionData& action = *node->actionContainer->m_actionData;
  // Actions of other categories leave the tree unattached, whatever SP their row lists.
  if (action.m_category != EActionCategory::CARD) return nullptr;
  engine::Debug::Log("ForeachSpUsed: " + action.RowId());
  // The row's own SP cost, whatever buffs made of it.
  AttachRepeated(action.m_SP, _GetHitTargets());
  return nullptr;
}

void CB_Buff_Group::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  if (owner) AttachBuffToTargets(owner);
  if (!dead) {
    if (ParamBool("UpdateHud", false) && owner) WaitUpdateHud(owner);
    if (ParamBool("ShowText", false)) WaitShowBuffText();
  }
  // Detaching comes last because the tree must be handed over first. Without Live the group is
  // gone once OnAttach ends; with it, the group stays on the unit.
  if (!ParamBool("Live", false)) Detach();
}

bool CB_Buff_Group::IsCloneOnUnit(EUnitCloneMode cloneMode) {
  switch (cloneMode) {
    case EUnitCloneMode::NORMAL: return true;
    case EUnitCloneMode::MOCK: return ParamBool("CloneOnMock", false);
    case EUnitCloneMode::ANIMATION: return ParamBool("CloneOnAnimation", false);
  }
  return false;
}
