/*
 * Drives a stance through buff callbacks: OnSetup reads the parameters, OnAttach clears rival
 * records and grants children, and the pair of self-action hooks decides when the stance ends. The
 * before hook stores the container id of an ending card or skill in lastANId_, and the after hook
 * detaches only when it meets the same id. SpawnAttachEffect is reached from both OnAttach and
 * OnAfterSelfAction, and spawnedAttacj_ limits it to one run. OnGetState and OnResumeState carry
 * the id and the flag through the record's parameters.
 */
#include "battle/buffs/actions/CB_Buff_Stance.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CDatabase.h"

namespace {

std::shared_ptr<CB_ActionData> DataOf(const CB_ActionNode* node) {
  return node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
}

// Accepts a record of any buff class, since OnAttach also replaces records matched by "Id".
// Without parameters the number is 1, so a stance numbered 2 that replaces such a record counts as
// a combo.
int32_t StanceNumberOf(const CB_BuffData& record) {
  return record.m_param ? record.m_param->GetInt("StanceNumber", 1) : 1;
}

}  // namespace

bool CB_Buff_Stance::IsEndingCardOrSkill(const CB_ActionNode* node) {
  std::shared_ptr<CB_ActionData> data = DataOf(node);
  return data && data->m_actionChainPhase == EActionChainPhase::END &&
         (data->m_category == EActionCategory::CARD || data->m_category == EActionCategory::SKILL);
}

void CB_Buff_Stance::OnSetup() {
  CB_Buff_General::OnSetup();
  buffInfo_.StanceNumber = ParamInt("StanceNumber", 1);
  buffInfo_.RefreshActionNode = ParamBool("RefreshActionNode", false);
}

void CB_Buff_Stance::OnAttach() {
  // The stance has its own replacement rule: the general attach (stacking, attach effect) is not run.
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self) return;
  bool combo = false;
  // Serves both lookups below. A record found by both is handled once, because the first pass
  // leaves it dead.
  auto replace = [&](const BuffList& records) {
    for (const BuffDataPtr& r : records) {
      if (!r || r == self || r->IsBuffDead()) continue;
      // Only a step of exactly one counts: 1 to 2 is a combo, 1 to 3 and 2 to 1 are not. One
      // matching record among those replaced is enough.
      if (buffInfo_.StanceNumber == StanceNumberOf(*r) + 1) combo = true;
      owner->DetachBuff(r);
    }
  };
  replace(CB_Buff::GetBuffOnUnit(*owner, "Stance"));
  if (std::optional<std::string> id = ParamString("Id"); id && !id->empty())
    replace(CB_Buff::GetBuffOnUnitByBuffId(*owner, *id));

  if (combo) {
    AttachBuffToTargets(owner);
  } else if (std::shared_ptr<CSON> params = Params(); params && params->ContainsKey("ElseBuff")) {
    AttachBuffToTargets(owner, params->GetArray("ElseBuff"));
  }

  if (std::shared_ptr<CB_ActionData> giving = DataOf(ActionNode().get())) {
    std::shared_ptr<CB_ActionData> row = CDatabase::Action().GetData(giving->RowId());
    if (row && row->m_actionChainPhase == EActionChainPhase::END) SpawnAttachEffect();
  }
  if (!IsDead()) WaitShowBuffText();
}

void CB_Buff_Stance::SpawnAttachEffect() {
  if (spawnedAttacj_) return;
  // Set before the check for a dead buff, so a call on a dead stance uses up the single run too.
  spawnedAttacj_ = true;
  if (IsDead()) return;
  SpawnEffect("ATTACH");
  WaitUpdateHud(unitObject());
}

engine::IEnumerator CB_Buff_Stance::OnBeforeSelfAction(const NodePtr& node) {
  // This method is no coroutine, so the base routine is run to its end within the call, before the
  // id is stored.
  engine::IEnumerator general = CB_Buff_General::OnBeforeSelfAction(node);
  while (general.MoveNext()) {
  }
  if (IsEndingCardOrSkill(node.get())) lastANId_ = node->actionContainer->m_id;
  return nullptr;
}

engine::IEnumerator CB_Buff_Stance::OnAfterSelfAction(const NodePtr& node) {
  engine::IEnumerator general = CB_Buff_General::OnAfterSelfAction(node);
  while (general.MoveNext()) {
  }
  if (!node) return nullptr;
  if (buffInfo_.RefreshActionNode)
    if (BuffDataPtr record = buffData()) record->ChangeParam([&](CSON& p) { node->ReplaceElement(p); });
  std::shared_ptr<CB_ActionData> data = DataOf(node.get());
  // An ended chain of any category shows a pending effect, a move included, while only a card or
  // skill can end the stance.
  if (data && data->m_actionChainPhase == EActionChainPhase::END) SpawnAttachEffect();
  if (IsEndingCardOrSkill(node.get())) {
    // Card 9 stored by the before hook matches 9 here and ends the stance. A giving card 5 whose
    // start the stance missed is compared with -1, so the stance stays.
    const bool ends = lastANId_ == node->actionContainer->m_id;
    lastANId_ = -1;
    if (ends && !IsDead()) Detach();
  }
  return nullptr;
}

void CB_Buff_Stance::OnDetach() {
  CB_Buff_General::OnDetach();
  UnitPtr owner = unitObject();
  if (!owner) return;
  BuffDataPtr self = buffData();
  // When a stance is replaced, the new one is already on the owner, so the old one returns here
  // and the pose is kept.
  for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnit(*owner, "Stance"))
    if (r && r != self && !r->IsBuffDead()) return;
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::ActionIdle, owner->m_id, 0);
}

void CB_Buff_Stance::OnGetState() {
  CB_Buff_General::OnGetState();
  if (BuffDataPtr record = buffData())
    record->ChangeParam([this](CSON& p) {
      p.SetInt("_lastANId", lastANId_);
      p.SetBoolean("_spawnedAttacj", spawnedAttacj_);
    });
}

void CB_Buff_Stance::OnResumeState() {
  CB_Buff_General::OnResumeState();
  lastANId_ = ParamInt("_lastANId", -1);
  spawnedAttacj_ = ParamBool("_spawnedAttacj", false);
}
