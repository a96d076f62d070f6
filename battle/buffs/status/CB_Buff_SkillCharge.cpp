/*
 * Changes the charge of the owner's skills once, during attach, and then detaches. Both attach
 * methods first run the general attach and stop if that left the buff dead; after that they walk
 * the skill list, refresh the HUD and record the number to show. The skill's own charge setter
 * applies the final limits, so the sums here only need to stay within 32 bits.
 */
#include "battle/buffs/status/CB_Buff_SkillCharge.h"

#include <cmath>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CDatabase.h"

namespace {

// A charge plus an amount, kept in range before the skill's own clamp.
int32_t Add(int32_t charge, int64_t amount) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{charge} + amount, INT32_MIN, INT32_MAX));
}

}  // namespace

bool CB_Buff_SkillCharge::IsSkillAction(const std::string& actionId) {
  auto row = CDatabase::Action().GetData(actionId);
  return row && row->m_category == EActionCategory::SKILL;
}

void CB_Buff_SkillCharge::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) {
    Detach();
    return;
  }
  const int32_t amount = ParamInt("BaseStat", 0);
  const std::string actionId = ParamString("ActionId", "");
  const bool show = ParamBool("ShowAnim", true);
  bool matched = false;
  for (const auto& skill : owner->m_skill) {
    if (!skill) continue;
    // Without an action id the category decides; with one, only an exact match counts, whatever
    // its category.
    if (actionId.empty() ? !IsSkillAction(skill->Actionid) : skill->Actionid != actionId) continue;
    skill->Charge(Add(skill->Charge(), amount));
    matched = true;
  }
  WaitUpdateHud(owner);
  // The number shown is the change asked for, not what the clamp let through.
  if (show && matched) CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::SkillCharge, owner->m_id, amount);
  Detach();
}

void CB_Buff_SkillChargePercent::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) {
    Detach();
    return;
  }
  const float percent = ParamFloat("Percent", 0.0f);
  std::optional<int32_t> last;
  for (const auto& skill : owner->m_skill) {
    if (!skill || !CB_Buff_SkillCharge::IsSkillAction(skill->Actionid)) continue;
    const float raw = std::floor(percent * static_cast<float>(skill->FullCoolDown) / 100.0f);
    // The comparisons are negated so that NaN also avoids the cast, which would be undefined; it
    // ends up as INT32_MAX.
    const int32_t amount = !(raw < 2147483647.0f) ? INT32_MAX : (!(raw > -2147483648.0f) ? INT32_MIN : static_cast<int32_t>(raw));
    skill->Charge(Add(skill->Charge(), amount));
    // Amounts differ by cool-down, and the last skill reached supplies the number shown.
    last = amount;
  }
  WaitUpdateHud(owner);
  if (last) CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::SkillCharge, owner->m_id, *last);
  Detach();
}
