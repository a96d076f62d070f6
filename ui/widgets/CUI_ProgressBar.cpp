/*
 * Turns a progress value into a bar width of CurrentProgress * MaxWidth, set at once or by a
 * tween. The clamped value is stored first, so Progress() gives the target even while the bar
 * still moves.
 */
#include "ui/widgets/CUI_ProgressBar.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CUI_ProgressBar);

float CUI_ProgressBar::Clamp01(float v) {
  // NaN needs its own test: it compares false with everything and would reach the width.
  if (std::isnan(v) || v < 0.0f) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

void CUI_ProgressBar::UpdateProgress(float progress) {
  CurrentProgress = Clamp01(progress);
  // The newest progress wins: a fill still running from an earlier one would draw over it.
  if (engine::RectTransform* rt = ProgressTransform.Get()) {
    engine::TweenManager::Kill(rt);
    rt->sizeDelta({CurrentProgress * MaxWidth, rt->sizeDelta().y});
  }
}

void CUI_ProgressBar::UpdateProgressSmooth(float progress, float time) {
  CurrentProgress = Clamp01(progress);
  if (engine::RectTransform* rt = ProgressTransform.Get()) {
    engine::TweenManager::Kill(rt);
    engine::DOSizeDelta(rt, {CurrentProgress * MaxWidth, rt->sizeDelta().y}, time);
  }
}

void CUI_ProgressBar::UpdateMaxWidth() {
  if (engine::RectTransform* base = BaseTransform.Get()) MaxWidth = base->rect().width;
  UpdateProgress(CurrentProgress);
}
