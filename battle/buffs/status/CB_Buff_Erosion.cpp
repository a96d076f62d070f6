/*
 * Keeps an erosion's whole state in the record's parameters: the count in "Stack" and completion
 * in "FullStack", read back on each use. Attaching either starts a pre-erosion or pours the new
 * stacks into an older record of the same id and ends the newcomer, so the older one carries on.
 * Ticks lower the count, and a matching card hit on a complete erosion takes stacks off and turns
 * them into damage or healing. When a world is shown, the burst also queues its camera move,
 * effect and pause in steps.
 */
#include "battle/buffs/status/CB_Buff_Erosion.h"

#include <algorithm>
#include <cmath>

#include "battle/buffs/damage/CB_DamageEffect.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/Time.h"
#include "battle/units/CB_UnitObject.h"
#include "core/math/CMath.h"
#include "data/CLocalizationManager.h"

namespace {

constexpr const char* kTextId = "_Buff_Erosion";

// Converts with saturation, since casting a float outside the int range is undefined. The negated
// comparisons also catch NaN, which becomes INT32_MAX.
int32_t ToInt(float v) {
  return !(v < 2147483647.0f) ? INT32_MAX : (!(v > -2147483648.0f) ? INT32_MIN : static_cast<int32_t>(v));
}

}  // namespace

void CB_Buff_Erosion::SetStack(int32_t value) {
  if (BuffDataPtr record = buffData()) record->ChangeParam([value](CSON& p) { p.SetInt("Stack", value); });
}

// Nothing here clears the flag, so an erosion that reached 100 and faded to 60 still counts as
// complete.
void CB_Buff_Erosion::SetFull() {
  if (BuffDataPtr record = buffData()) record->ChangeParam([](CSON& p) { p.SetBoolean("FullStack", true); });
}

void CB_Buff_Erosion::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  BuffDataPtr self = buffData();
  if (!owner || !self) return;
  // Marked before the search below, so that a newcomer that is complete by itself also completes
  // the older erosion it merges into.
  if (Stack() >= kMaxStack) SetFull();
  CB_Buff_Erosion* older = nullptr;
  if (GeneralBuffInfo && GeneralBuffInfo->Id) {
    for (const BuffDataPtr& record : CB_Buff::GetBuffOnUnitByBuffId(*owner, *GeneralBuffInfo->Id)) {
      // The newcomer can be in this list too; without the skip it could merge into itself and
      // detach.
      if (record == self || !record->HasBuff()) continue;
      older = dynamic_cast<CB_Buff_Erosion*>(record->m_buff().get());
      break;
    }
  }
  if (older) {
    const int32_t before = older->Stack();
    // Added in 64 bits so that large counts cannot overflow before the cap: 80 + 40 gives 120,
    // kept as 100.
    const int32_t merged = static_cast<int32_t>(std::min<int64_t>(int64_t{before} + Stack(), kMaxStack));
    older->SetStack(merged);
    if (merged >= kMaxStack || FullStacked()) {
      if (!older->FullStacked()) older->SpawnEffect("Erosion");
      older->SetFull();
      // The recovery rate may be cached from before completion; it has to be asked again for the
      // halving to show.
      owner->CleanCachedStatus("DelayRecoverRate");
      if (!older->IsDead()) older->WaitShowBuffText();
    }
    Detach();
    // The children hang on the count crossing 100, not on the flag: 80 to 100 attaches them, 100
    // to 100 does not. They come from the newcomer's parameters.
    if (before < kMaxStack && merged >= kMaxStack) AttachBuffToTargets(owner);
  } else {
    SpawnEffect("PreErosion");
  }
  WaitUpdateHud(owner);
  if (!IsDead()) WaitShowBuffText();
}

engine::IEnumerator CB_Buff_Erosion::OnTick() {
  engine::IEnumerator general = CB_Buff_General::OnTick();
  if (!IsDead()) {
    // The fade happens during this call, not when the returned enumerator is run. With the default
    // of 5, a count of 5 drops to 0 and the erosion ends.
    const int32_t left = static_cast<int32_t>(std::max<int64_t>(int64_t{Stack()} - FadePerTick(), INT32_MIN));
    SetStack(left);
    if (left < 1) Detach();
  }
  if (UnitPtr owner = unitObject()) WaitUpdateHud(owner);
  return general;
}

void CB_Buff_Erosion::OnGetStatus(CSON::Element& output) {
  if (output.Key() == "DelayRecoverRate" && FullStacked()) output.Float(output.Float() * 0.5f);
}

// With 1000 hit points and 30 stacks the base is 300. Resistance 2000 leaves 300 - 60 = 240
// damage, 10000 leaves 0, and 15000 heals 300 * 0.5 * 0.2 = 30.
CB_Damage CB_Buff_Erosion::BurstDamage(int32_t ownerId, int32_t hp, int32_t consumed, int32_t resistance) {
  const int64_t base64 = int64_t{hp} * consumed / 100;
  const float base = static_cast<float>(base64);
  const float res = static_cast<float>(resistance);
  if (resistance > 10000) {
    const float amount = std::ceil(base * (res - 10000.0f) / 10000.0f * 0.2f);
    return CB_Damage(ownerId, std::max(0, ToInt(amount)), EB_DamageType::HEAL, 100, true);
  }
  const float amount = std::ceil(base - base * res / 10000.0f);
  return CB_Damage(ownerId, std::max(0, ToInt(amount)), EB_DamageType::REAL_DAMAGE, 100, true);
}

void CB_Buff_Erosion::OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnAfterBeingDamage(damager, info);
  // The burst below deals REAL_DAMAGE from a BUFF source, so it fails this test and cannot set off
  // another burst.
  if (!FullStacked() || info.source != EB_EffectSource::CARD || info.damage.damageType != EB_DamageType::EROSION_DAMAGE)
    return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  const int32_t hp = owner->GetStatusInt("Hp");
  const int32_t stack = Stack();
  // Below five stacks there is no range to draw from: the burst takes them all.
  int32_t consumed = stack;
  if (stack >= 5) {
    CMath::Random* random = BattleRandom();
    // Without a generator the draw is the full count, so the burst takes every stack.
    const int32_t r = random ? random->NextRange(5, stack) : stack;
    consumed = Consumed(stack, r);
  }
  // The count is settled before the damage is dealt, so anything reacting to that damage already
  // sees the remaining stacks.
  if (consumed >= stack) Detach();
  else SetStack(stack - consumed);
  CB_Damage damage = BurstDamage(owner->m_id, hp, consumed, owner->GetStatusInt("EroRes"));
  std::shared_ptr<CB_DamageInfo> result =
      owner->Damage(std::make_shared<CB_DamageInfo>(damage, nullptr, EB_EffectSource::BUFF));
  // The burst's look, each part after the one before: the camera comes to the owner, the trigger's
  // effect plays to its end, a short pause, and then the number, the reaction and the HUD.
  CB_Manager* manager = CB_Manager::Instance();
  const bool shown = manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE && CB_Coroutine::Instance();
  if (shown) {
    // The position is a parameter and not a capture: the coroutine's frame keeps its own copy,
    // while captures would die with the temporary lambda.
    CB_Coroutine_Utility::Next([](engine::Vector3 at) -> engine::IEnumerator {
      if (CB_Camera* camera = CB_Camera::Instance()) {
        engine::IEnumerator focus = camera->FocusCenterPointCoroutine(at, 6.0f, 0.1f);
        while (focus.MoveNext()) co_yield focus.Current();
      }
    }(owner->m_position.ToVector3()));
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  }
  SpawnEffect("ON_BUFF_TRIGGER");
  if (shown) {
    // Two raises separate the effect from the number: the pause gets the step after the effect,
    // and the reaction the step after the pause.
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    CB_Coroutine_Utility::Next([]() -> engine::IEnumerator {
      for (float waited = 0.0f; waited < 0.3f; waited += engine::Time::deltaTime()) co_yield nullptr;
    }());
    CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  }
  CB_DamageEffect::PlayReaction(*owner, result.get());
  WaitUpdateHud(owner);
}

std::shared_ptr<CB_Buff::CIcon> CB_Buff_Erosion::GetIcon() {
  BuffDescData.Icon = std::string(FullStacked() ? "ErosionComplete" : "Erosion");
  std::shared_ptr<CIcon> icon = CB_Buff_General::GetIcon();
  if (icon) {
    icon->text = std::to_string(Stack());
    icon->DurationType = CIcon::EDurationType::Tick;
  }
  return icon;
}

std::optional<std::string> CB_Buff_Erosion::GetNameText() {
  return CLocalizationManager::GetString({"BuffDesc", kTextId, FullStacked() ? "Name" : "NamePre"});
}

std::optional<std::string> CB_Buff_Erosion::GetDescText() {
  return CLocalizationManager::GetString({"BuffDesc", kTextId, FullStacked() ? "Desc" : "DescPre"});
}
