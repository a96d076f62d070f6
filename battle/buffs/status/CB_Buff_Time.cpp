/*
 * Turns a signed number of whole delays into a move in the turn order. TimeChange cuts an enemy's
 * push-back to what the owner's budget leaves, alters m_delay, adds the accepted part to
 * "CurrentDelayDeduct" and detaches itself, while TimeSet aims at an absolute delay and stays
 * attached. The marker computes its text from the same two statuses whenever it is asked. Cached
 * statuses are dropped after the delay or the running total is written, because readers go through
 * the status cache.
 */
#include "battle/buffs/status/CB_Buff_Time.h"

#include <algorithm>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"

namespace {

// Whole delays, kept in range so that a change from content can never overflow the fine delay.
constexpr int64_t kMaxDelay = INT32_MAX / CB_UnitDelay::SUB_DELAY;

// Takes 64 bits so that the callers' differences cannot overflow before they are limited. The
// range is symmetric.
int32_t ClampDelay(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxDelay, kMaxDelay)); }

void ShowTimeChange(const CB_UnitObject& owner, int32_t time) {
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::TimeChange, owner.m_id, time);
}

}  // namespace

void CB_Buff_TimeChange::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (!owner || !record || !owner->GetStatusBool("Queueable", false)) {
    Detach();
    return;
  }
  // A positive time brings the turn forward and a negative one pushes it back.
  int64_t time = ParamInt("BaseStat", 0);
  int32_t resistance = -1;
  UnitPtr caster = record->CasterUnitObject();
  const bool byEnemy = time < 0 && caster && caster->m_team != owner->m_team;
  if (byEnemy) {
    // A negative resistance means no limit: the push-back passes uncut, is still added to the
    // total, and attaches no marker.
    resistance = owner->GetStatusInt("DelayDeductResistance");
    if (resistance >= 0) {
      // With a budget of 6 and 4 already used, 2 are left, so a push-back of 4 becomes time = -2.
      // With nothing left the buff ends here and shows nothing.
      const int64_t left = std::max<int64_t>(int64_t{resistance} - owner->GetStatusInt("CurrentDelayDeduct"), 0);
      time = -std::min(-time, left);
      if (time == 0) {
        Detach();
        return;
      }
    }
  }
  if (time == 0) {
    Detach();
    return;
  }
  // From delay 3 with time 5 the target is -2, held at 0, so the change applied is -3.
  const int32_t current = owner->m_delay.m_delay();
  const int64_t target = int64_t{current} - time;
  const int64_t clamped = std::max<int64_t>(target, 0);
  const auto position = ParamEnumName("DelayPosition", DelayPosition::TAIL);
  const int32_t change = ClampDelay(clamped - current);
  // A unit already at 0 cannot come any sooner, so it goes ahead of the others at 0 whatever
  // position was asked for.
  if ((target <= 0 && current == 0) || position == DelayPosition::HEAD) owner->m_delay.AtlerDelayToHead(change);
  else owner->m_delay.AtlerDelayToTail(change);
  owner->CleanCachedStatus("Delay");

  if (byEnemy) {
    // Time is negative here, so subtracting it raises the total. Only the part left after the
    // budget cut is counted.
    const int64_t deduct = int64_t{owner->m_status->GetInt("CurrentDelayDeduct", 0)} - time;
    owner->m_status->SetInt("CurrentDelayDeduct", static_cast<int32_t>(std::min<int64_t>(deduct, INT32_MAX)));
    owner->CleanCachedStatus("CurrentDelayDeduct");
    if (resistance > 0 && CB_Buff::GetBuffCount(*owner, "DelayDeductResistance") == 0) {
      std::shared_ptr<CSON> params;
      // The row's data is cloned so that the marker gets parameters of its own rather than the
      // database's.
      if (auto row = CDatabase::Buff().GetData(kResistanceRow); row && row->m_buffData) params = row->m_buffData->Clone();
      if (!params) {
        CLog::Warn(std::string("Buff TimeChange: the buff row \"") + kResistanceRow + "\" is missing");
        params = std::make_shared<CSON>();
      }
      owner->AttachBuff(caster, "DelayDeductResistance", params);
    }
  }
  Detach();
  // Shows the time after the budget cut but before the stop at zero: delay 3 with BaseStat 5 shows
  // 5, though the unit moved by 3.
  if (ParamBool("ShowUI", true)) ShowTimeChange(*owner, static_cast<int32_t>(time));
}

void CB_Buff_TimeSet::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  const int32_t target = ParamInt("BaseStat", 0);
  const int32_t current = owner->m_delay.m_delay();
  int32_t shown = 0;
  if (target != current) {
    // The shown number keeps TimeChange's sign, positive for sooner: going from 8 to 5 shows 3 and
    // applies -3. An equal delay leaves the unit's place alone and shows 0.
    shown = ClampDelay(int64_t{current} - target);
    const int32_t change = ClampDelay(int64_t{target} - current);
    if (ParamEnumName("DelayPosition", CB_Buff_TimeChange::DelayPosition::TAIL) == CB_Buff_TimeChange::DelayPosition::HEAD)
      owner->m_delay.AtlerDelayToHead(change);
    else
      owner->m_delay.AtlerDelayToTail(change);
    owner->CleanCachedStatus("Delay");
  }
  if (ParamBool("ShowUI", true)) ShowTimeChange(*owner, shown);
}

void CB_Buff_DelayDeductResistance::OnAttach() {
  CB_Buff_General::OnAttach();
  if (!IsDead()) WaitUpdateHud(unitObject());
}

std::optional<std::string> CB_Buff_DelayDeductResistance::GetDescText() {
  UnitPtr owner = unitObject();
  const int64_t budget = owner ? owner->GetStatusInt("DelayDeductResistance", 6) : 6;
  const int64_t used = owner ? owner->GetStatusInt("CurrentDelayDeduct", 0) : 0;
  // With a budget of 6 and 4 used, 2 goes into the text. At zero or below, the separate "DescNo"
  // text is returned instead, and text that cannot be formatted is returned raw.
  const int64_t left = budget - used;
  if (left > 0) {
    const CompositeFormat::Value args[] = {static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX))};
    const std::string raw = GetRawDescText().value_or(std::string());
    return CompositeFormat::TryFormat(raw, args).value_or(raw);
  }
  return CLocalizationManager::GetString({"BuffDesc", CB_Buff_TimeChange::kResistanceRow, "DescNo"});
}
