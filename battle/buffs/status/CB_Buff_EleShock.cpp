/*
 * Turns the stored damage into discharges and the owner's electric resistance into SP and delay
 * changes. On landing, the amount is stored first, then discharged, and only then is the shock
 * folded into older ones of its id. Later hits discharge through OnAfterBeingDamage. The two turn
 * hooks share WaitAction, RunWait and ShowSP, do all their work at once and return an empty
 * routine. Merging rewrites the older record's parameters, which those later steps read afresh
 * each time.
 */
#include "battle/buffs/status/CB_Buff_EleShock.h"

#include <algorithm>
#include <cmath>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/IB_UnitView.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"

namespace {

int32_t ToInt(float v) {
  // Casting a float outside the int range is undefined, so both ends are clamped first. The
  // comparisons are negated so that NaN fails the first one and gives INT32_MAX.
  return !(v < 2147483647.0f) ? INT32_MAX : (!(v > -2147483648.0f) ? INT32_MIN : static_cast<int32_t>(v));
}

}  // namespace

// Rounds up, so any shortfall costs at least 1 when the base is positive: with base 3, resistance
// 5000 gives 1.5 and so 2, and 9999 gives 0.0003 and so 1.
int32_t CB_Buff_EleShock::Drain(int32_t resistance, int32_t baseSPDeduct) {
  if (resistance >= 10000) return 0;
  return ToInt(std::ceil((10000.0f - static_cast<float>(resistance)) * static_cast<float>(baseSPDeduct) / 10000.0f));
}

// Rounds down, so a small surplus may give nothing: with base 3, resistance 15000 gives 1.5 and so
// 1, while 13000 gives 0.9 and so 0.
int32_t CB_Buff_EleShock::Bonus(int32_t resistance, int32_t baseSPDeduct) {
  if (resistance <= 10000) return 0;
  return ToInt(std::floor((static_cast<float>(resistance) - 10000.0f) * static_cast<float>(baseSPDeduct) / 10000.0f));
}

// Null at any missing step means there is no wait action; the turn hooks then skip the drain or
// refund and do not count a trigger.
std::shared_ptr<CB_ActionData> CB_Buff_EleShock::WaitAction() {
  std::shared_ptr<CGameSetting> settings = CGameSetting::Get();
  std::shared_ptr<CSON> constants = settings ? settings->GameConstant : nullptr;
  if (!constants || constants->IndexOfKey("ActionId") < 0) return nullptr;
  std::shared_ptr<CSON> ids = constants->GetObject("ActionId");
  const std::string id = ids ? ids->GetString("Wait", "") : std::string();
  return id.empty() ? nullptr : CDatabase::Action().GetData(id);
}

void CB_Buff_EleShock::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (!AttachCore()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self) return;
  CB_Manager* manager = CB_Manager::Instance();
  // A preview world takes no landing damage, but AttachCore has already stored the amount, so hits
  // inside the preview still discharge.
  if (manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE) {
    if (std::shared_ptr<CB_DamageInfo> info = GetDamageDeal()) {
      std::shared_ptr<CB_DamageInfo> result = owner->Damage(info);
      CB_DamageEffect::PlayReaction(*owner, result.get());
      WaitUpdateHud(owner);
    }
  }
  if (!IsDead()) WaitShowBuffText();
  bool merged = false;
  if (GeneralBuffInfo && GeneralBuffInfo->Id) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnitByBuffId(*owner, *GeneralBuffInfo->Id)) {
      // Skips this shock's own record and those already ended; the cast below leaves buffs of
      // another class with the same id alone.
      if (record == self || !record->HasBuff() || record->IsBuffDead()) continue;
      auto* older = dynamic_cast<CB_Buff_EleShock*>(record->m_buff().get());
      if (!older) continue;
      if (older->GeneralBuffInfo)
        older->GeneralBuffInfo->Duration = std::max(older->GeneralBuffInfo->Duration, GeneralBuffInfo->Duration);
      const int32_t drain = std::max(older->ParamInt("BaseSPDeduct", 0), ParamInt("BaseSPDeduct", 0));
      const int32_t stackSP = std::max(older->ParamInt("StackSP", 0), ParamInt("StackSP", 0));
      const int32_t stored = std::max(older->ParamInt("_DamageOnTrigger", 0), ParamInt("_DamageOnTrigger", 0));
      record->ChangeParam([&](CSON& p) {
        p.SetInt("BaseSPDeduct", drain);
        p.SetInt("StackSP", stackSP);
        p.SetInt("_DamageOnTrigger", stored);
        // Makes GetDamageDeal use the merged stored amount from now on, even if the older shock
        // worked its damage out live before.
        p.SetBoolean("SnapShot", true);
      });
      merged = true;
    }
  }
  // Detaching waits until the loop is over, because each older record is compared with this
  // shock's values.
  if (merged) Detach();
  WaitUpdateHud(owner);
}

void CB_Buff_EleShock::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  if (info.source == EB_EffectSource::BUFF || info.damage.damage < 1 || info.damage.damageType == EB_DamageType::HEAL ||
      info.damage.damageType == EB_DamageType::NONE)
    return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  // The discharge is buff damage itself, so it never sets off another discharge.
  if (std::shared_ptr<CB_DamageInfo> deal = GetDamageDeal()) {
    // The discharge comes before the trigger is counted, so the hit that uses up the last of the
    // times still discharges.
    std::shared_ptr<CB_DamageInfo> result = owner->Damage(deal);
    CB_DamageEffect::PlayReaction(*owner, result.get());
    WaitUpdateHud(owner);
  }
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  if (!IsDead()) Triggered(true, owner, true);
}

void CB_Buff_EleShock::RunWait(const std::shared_ptr<CB_ActionData>& row, int32_t amount) {
  UnitPtr owner = unitObject();
  if (!owner || !row) return;
  // The row comes from the database, so the amount is set on a clone and the row keeps its own SP
  // and delay.
  std::shared_ptr<CB_ActionData> wait = row->Clone();
  wait->m_SP = amount;
  wait->m_Delay = amount;
  std::shared_ptr<CB_ActionNode> node = CB_ActionNode::Build(wait, owner.get(), EWeaponQuality::NORMAL, true);
  if (!node) return;
  // Start, end and target are all the owner's own cell, so the wait moves nobody.
  node->m_posUnitStart = owner->m_position;
  node->m_posUnitEnd = owner->m_position;
  node->m_actionPosition = owner->m_position;
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  // The wait action takes the SP and moves the delay as the view runs it; a unit without a view
  // (a headless battle) has no one to run it.
  if (std::shared_ptr<IB_UnitView> view = manager->UnitView(owner->m_id))
    CB_Coroutine::StartNewCoroutine(view->OnSingleAction(manager->m_currentTurnData(), node, nullptr));
}

void CB_Buff_EleShock::ShowSP(int32_t timeChange) {
  UnitPtr owner = unitObject();
  if (!owner) return;
  if (owner->GetStatusString("Health") != "Dead") CB_BuffStepRecorder::Reaction(owner->m_id, false, std::nullopt, false);
  // The sign flips for display: a drain of 2 shows as -2, and a refund passed as -1 shows as 1.
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::TimeChange, owner->m_id, -timeChange);
  WaitUpdateHud(owner);
}

engine::IEnumerator CB_Buff_EleShock::OnSelfTurnStart() {
  engine::IEnumerator general = CB_Buff_General::OnSelfTurnStart();
  while (general.MoveNext()) {
  }
  // A count-down that has just ended the shock still lets this turn's drain happen.
  UnitPtr owner = unitObject();
  if (!owner) return nullptr;
  const int32_t drain = Drain(owner->GetStatusInt("EleRes"), ParamInt("BaseSPDeduct", 0));
  // Leaving here also skips Triggered, so a turn without a drain uses up none of the times.
  if (drain == 0) return nullptr;
  std::shared_ptr<CB_ActionData> row = WaitAction();
  if (!row) return nullptr;
  RunWait(row, drain);
  ShowSP(drain);
  Triggered(true, owner, true);
  return nullptr;
}

engine::IEnumerator CB_Buff_EleShock::OnSelfTurnEnd() {
  engine::IEnumerator general = CB_Buff_General::OnSelfTurnEnd();
  while (general.MoveNext()) {
  }
  // A count-down that has just ended the shock still lets this turn's refund happen.
  UnitPtr owner = unitObject();
  if (!owner) return nullptr;
  const int32_t bonus = Bonus(owner->GetStatusInt("EleRes"), ParamInt("BaseSPDeduct", 0));
  if (bonus == 0) return nullptr;
  std::shared_ptr<CB_ActionData> row = WaitAction();
  if (!row) return nullptr;
  // The refund cannot exceed the delay that is left: delay 3 and bonus 1 give -1. Delay 0 gives 0,
  // which still runs the wait and counts as a trigger.
  const int32_t refund = -std::min(owner->m_delay.m_delay(), bonus);
  RunWait(row, refund);
  owner->m_delay.AtlerDelayToTail(0);
  CB_Manager* manager = CB_Manager::Instance();
  if (manager && manager->m_currentTurnData() && owner->unitData && owner->unitData->m_queueable) {
    CB_WorldData::UnitList queue;
    manager->TrueWorldData()->GetUnitQueue(queue);
    CB_Manager::ProcessUnitQueue(queue, true);
    if (manager->BattleUI) manager->BattleUI->SetTurnQueue(manager->m_currentTurnData());
  }
  ShowSP(refund);
  Triggered(true, owner, true);
  return nullptr;
}
