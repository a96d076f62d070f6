/*
 * Draws stamina in two layers. SetStamina takes points and sets the number, the bar and the line,
 * then puts the clock away; SetUnit converts a unit's stored stamina, calls SetStamina, and brings
 * the clock back when the unit is below full. Update repeats SetUnit for the held unit on every
 * fifth frame, which keeps the countdown moving.
 */
#include "ui/views/CStaminaView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/text/CompositeFormat.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(CStaminaView);

namespace {
// Looked up once for every view.
int32_t CutOutValueId() {
  static const int32_t id = engine::Material::PropertyToID("_CutOutValue");
  return id;
}
}  // namespace

void CStaminaView::SetStamina(float stamina) {
  _Stamina = stamina;
  if (engine::Text* number = StaminaNumber.Get()) number->text(std::to_string(static_cast<int32_t>(std::floor(stamina))));
  if (engine::GameObject* under = UnderStamina.Get()) under->SetActive(stamina < 100.0f);
  if (engine::GameObject* over = OverStamina.Get()) over->SetActive(stamina >= 100.0f);
  if (stamina < 100.0f) {
    // The same share places the cut-out and the line, so the two stay together: 73.5 points give
    // 0.735 of each range.
    const float t = std::clamp(stamina / 100.0f, 0.0f, 1.0f);
    // The running game changes the bar's own copy, never the material the bars share.
    if (engine::Renderer* bar = Bar.Get())
      if (const auto& material = bar->material())
        material->SetFloat(CutOutValueId(), BarMaterialCutOutRange.x + (BarMaterialCutOutRange.y - BarMaterialCutOutRange.x) * t);
    if (engine::Transform* line = Line.Get())
      line->localPosition({0.0f, LinePositionRange.x + (LinePositionRange.y - LinePositionRange.x) * t, 0.0f});
  }
  // Resets the text to the layout without a clock; SetUnit must therefore show its clock after
  // this call, not before.
  if (engine::Transform* wrap = StaminaTextWrap.Get()) wrap->localPosition(engine::Vector3::zero());
  if (engine::Text* clock = StaminaLeftTime.Get()) clock->gameObject()->SetActive(false);
}

void CStaminaView::SetUnit(std::shared_ptr<Unit> unit) {
  _InvUnit = std::move(unit);
  // A null unit leaves the last drawn values in place and stops the refresh in Update.
  if (!_InvUnit) return;
  const int32_t stamina = _InvUnit->Stamina();
  SetStamina(static_cast<float>(stamina) * 100.0f / 10000.0f);
  if (stamina > 9999) return;
  // A negative time counts as 0. 3725 seconds read as 1:02:05.
  const int64_t total = std::max<int64_t>(_InvUnit->TimeToRecoverFullStamina().count(), 0);
  if (engine::Text* clock = StaminaLeftTime.Get()) {
    clock->gameObject()->SetActive(true);
    clock->text(CompositeFormat::Format("{0}:{1:00}:{2:00}", static_cast<int32_t>(total / 3600),
                                        static_cast<int32_t>(total / 60 % 60), static_cast<int32_t>(total % 60)));
  }
  if (engine::Transform* wrap = StaminaTextWrap.Get()) wrap->localPosition({0.0f, 6.0f, 0.0f});
}

void CStaminaView::SetStaminaColor(engine::Color color) {
  if (engine::Text* number = StaminaNumber.Get()) number->color(color);
}

void CStaminaView::SetRarity(int32_t rarity) {
  if (engine::GameObject* gold = GoldParts.Get()) gold->SetActive(rarity == 5);
  if (engine::GameObject* silver = SilverParts.Get()) silver->SetActive(rarity == 4);
  if (engine::GameObject* bronze = BronzeParts.Get()) bronze->SetActive(rarity == 3);
}

void CStaminaView::Update() {
  if (engine::Time::frameCount() % 5 == 0 && _InvUnit) SetUnit(_InvUnit);
}
