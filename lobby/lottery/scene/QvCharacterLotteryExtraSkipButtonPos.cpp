/*
 * Recomputes a button's anchored position from the physical screen's aspect, once on waking and
 * then every frame, so it follows a change of resolution.
 */
#include "lobby/lottery/scene/QvCharacterLotteryExtraSkipButtonPos.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "graphics/settings/QvScreenResolution.h"

CLIENT_REGISTER_COMPONENT(QvCharacterLotteryExtraSkipButtonPos);

engine::Vector2 QvCharacterLotteryExtraSkipButtonPos::Fit(float aspect, engine::Vector2 current, float x, float y) {
  constexpr float wide = 16.0f / 9.0f;
  if (aspect >= wide) return engine::Vector2(aspect / wide * 1920.0f * 0.5f - 50.0f, current.y);
  return engine::Vector2(910.0f - (wide - aspect) * x, (wide - aspect) * y + 490.0f);
}

void QvCharacterLotteryExtraSkipButtonPos::FitToScreenTopRight() {
  if (!rectTransform) rectTransform = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform()));
  const int32_t h = QvScreenResolution::screenPhysicalHeightPixelCount();
  if (!rectTransform || h <= 0) return;
  const float aspect = static_cast<float>(QvScreenResolution::screenPhysicalWidthPixelCount()) / static_cast<float>(h);
  rectTransform->anchoredPosition(Fit(aspect, rectTransform->anchoredPosition(), xAmount, yAmount));
}

void QvCharacterLotteryExtraSkipButtonPos::Awake() { FitToScreenTopRight(); }
void QvCharacterLotteryExtraSkipButtonPos::Update() { FitToScreenTopRight(); }
