/*
 * Turns card hits into faints: the accumulator compares the owner's points with its threshold
 * after each card hit and makes the owner faint, and its faint hook then attaches the configured
 * buffs with a computed "FaintDelay". The faint status reads that parameter on attach and pushes
 * the owner back by it. Values asked through the status hooks may be cached, so changes to the
 * points or the delay are followed by a cache clean.
 */
#include "battle/buffs/status/CB_Buff_Faint.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/units/CB_UnitObject.h"

// ---- FaintAccu ----

int32_t CB_Buff_FaintAccu::FaintDelay(int32_t faintCount, int32_t ownerDelay) {
  // The pushes run 6, 5, 4 and then stay at 4. A first faint at delay 9 has room for only 12 - 9 =
  // 3, and at 12 or more the result is 0.
  const int64_t byCount = std::max<int64_t>(6 - int64_t{faintCount}, 4);
  const int64_t room = std::max<int64_t>(12 - int64_t{ownerDelay}, 0);
  return static_cast<int32_t>(std::min(byCount, room));
}

void CB_Buff_FaintAccu::OnGetStatus(CSON::Element& output) {
  if (output.Key() != "FaintThreshold") return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  const float increment = ParamFloat("FaintThresholdIncrement", 0.5f);
  const float count = static_cast<float>(ParamInt("FaintCount", 0));
  // With a raw threshold of 1000 and the default increment, one earlier faint gives 1500 and two
  // give 2000.
  output.Int(CB_DamageEffect::Truncate((increment * count + 1.0f) * static_cast<float>(owner->GetStatusInt("RawFaintThreshold"))));
}

void CB_Buff_FaintAccu::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  if (info.source != EB_EffectSource::CARD) return;
  UnitPtr owner = unitObject();
  if (owner && owner->GetStatusInt("FaintPoint") >= owner->GetStatusInt("FaintThreshold")) owner->Faint();
}

void CB_Buff_FaintAccu::OnFaint() {
  CB_Buff_General::OnFaint();
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (!owner || !record) return;
  const int32_t count = ParamInt("FaintCount", 0);
  auto extra = std::make_shared<CSON>();
  // Uses the count from before this faint, so the first one gets the full 6; the count is raised
  // only after the buffs are attached.
  extra->SetInt("FaintDelay", FaintDelay(count, owner->m_delay.m_delay()));
  AttachBuffToTargets(owner, nullptr, extra);
  record->ChangeParam([count](CSON& p) { p.SetInt("FaintCount", count == INT32_MAX ? count : count + 1); });
}

engine::IEnumerator CB_Buff_FaintAccu::OnTick() {
  // The captured pointer keeps this buff alive until the step has run.
  return CB_DamageEffect::After(CB_Buff_General::OnTick(), [self = shared_from_this(), this] {
    (void)self;
    UnitPtr owner = unitObject();
    if (!owner) return;
    // The fraction is cut off, so 990 becomes 980, and a single point decays to 0.
    owner->m_faintPoint = CB_DamageEffect::Truncate(static_cast<float>(owner->m_faintPoint) * 0.99f);
    owner->CleanCachedStatus("FaintPoint");
  });
}

// ---- Faint ----

void CB_Buff_Faint::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  if (!owner) return;
  const int32_t delay = ParamInt("FaintDelay", 6);
  owner->m_delay.AtlerDelayToTail(delay);
  owner->CleanAllCachedStatus();
  WaitUpdateHud(owner);
  // The time change shown over the owner.
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::TimeChange, owner->m_id, -delay);
  if (!IsDead()) WaitShowBuffText();
}

void CB_Buff_Faint::OnDetach() {
  CB_Buff_General::OnDetach();
  // The owner's standing pose is chosen again now that "Fainted" no longer holds it.
  if (UnitPtr owner = unitObject()) {
    WaitUpdateHud(owner);
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::StandingPose, owner->m_id);
  }
}

void CB_Buff_Faint::OnGetStatus(CSON::Element& output) {
  if (output.Key() == "Fainted") output.Boolean(true);
  else if (output.Key() == "Active") output.String(std::optional<std::string>("Inactive"));
}
