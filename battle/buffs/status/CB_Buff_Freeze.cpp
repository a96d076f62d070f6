/*
 * Runs the life of a freeze. Attaching merges it with older ones of its id, the tick handler
 * decides when the duration is over, and the status hook rewrites the owner's move distance. The
 * merge, the last tick and the trigger go through DoDamage, which does not detach, so its caller
 * has to see to the end of the buff.
 */
#include "battle/buffs/status/CB_Buff_Freeze.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"

// The sum is made in 64 bits and clamped, so two long durations cannot overflow. Durations 4 and 3
// give 4 + floor(1.5) = 5.
int32_t CB_Buff_Freeze::MergedDuration(int32_t a, int32_t b) {
  const int64_t merged = int64_t{std::max(a, b)} + static_cast<int64_t>(std::floor(static_cast<double>(std::min(a, b)) * 0.5));
  return static_cast<int32_t>(std::clamp<int64_t>(merged, INT32_MIN, INT32_MAX));
}

void CB_Buff_Freeze::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  if (!AttachCore()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (owner && GeneralBuffInfo && GeneralBuffInfo->Id) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnitByBuffId(*owner, *GeneralBuffInfo->Id)) {
      if (record == self || record->IsBuffDead()) continue;
      auto* other = dynamic_cast<CB_Buff_Freeze*>(record->m_buff().get());
      // A freeze counted in another duration type stays as it is, since turns and ticks cannot be
      // added up.
      if (!other || !other->GeneralBuffInfo || other->GeneralBuffInfo->DurationType != GeneralBuffInfo->DurationType)
        continue;
      GeneralBuffInfo->Duration = MergedDuration(GeneralBuffInfo->Duration, other->GeneralBuffInfo->Duration);
      other->DoDamage();
      other->Detach();
    }
  }
  WaitUpdateHud(owner);
  if (!IsDead()) WaitShowBuffText();
}

void CB_Buff_Freeze::DoDamage() {
  CB_Manager* manager = CB_Manager::Instance();
  // A preview stops here without damage or trigger, yet callers still merge durations and detach.
  if (manager && manager->WorldMode() == CB_Manager::EWorldMode::MOCK) return;
  UnitPtr owner = unitObject();
  std::shared_ptr<CB_DamageInfo> info = owner ? GetDamageDeal() : nullptr;
  if (!info) return;
  std::shared_ptr<CB_DamageInfo> result = owner->Damage(info);
  CB_DamageEffect::PlayReaction(*owner, result.get());
  WaitUpdateHud(owner);
  if (!IsDead()) Triggered(true, owner, true);
}

engine::IEnumerator CB_Buff_Freeze::OnTick() {
  if (!IsDead() && GeneralBuffInfo && GeneralBuffInfo->DurationType == EDurationType::Tick) {
    const bool start = GeneralBuffInfo->TriggerTime == ETriggerPeriod::Start;
    // Reads the duration before the base class's tick runs. A Tick of 2 therefore breaks in the
    // second tick under Start and in the third under End.
    if ((start && GeneralBuffInfo->Duration <= 1) || (!start && GeneralBuffInfo->Duration <= 0)) DoDamage();
  }
  return CB_Buff_General::OnTick();
}

void CB_Buff_Freeze::OnGetStatus(CSON::Element& output) {
  if (output.Key() != "MoveDistance") return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  const int32_t resistance = owner->GetStatusInt("WatRes");
  // Below 10000 the unit cannot move, and from 10000 to 19999 its distance is unchanged. From
  // 20000 the integer division gives a whole factor: 25000 / 10000 = 2.
  if (resistance < 10000) output.GridUnit(CGridUnit::zero());
  else if (resistance >= 20000) output.GridUnit(output.GridUnit() * static_cast<float>(resistance / 10000));
}

void CB_Buff_FreezeTrigger::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  if (owner) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnit(*owner, "Freeze")) {
      if (record->IsBuffDead()) continue;
      if (auto* freeze = dynamic_cast<CB_Buff_Freeze*>(record->m_buff().get())) freeze->TriggerAndRemove();
    }
    WaitUpdateHud(owner);
  }
  Detach();
}
