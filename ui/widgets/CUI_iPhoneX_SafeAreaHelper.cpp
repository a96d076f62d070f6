/*
 * Writes the safe area, as fractions of the screen, into the anchors of two lists of rectangles.
 * Awake records the screen state, Start makes the first fit, and LateUpdate fits again when the
 * state differs from the record. ApplySafeArea reads the screen itself, so the record serves to
 * notice changes, not to compute the fit.
 */
#include "ui/widgets/CUI_iPhoneX_SafeAreaHelper.h"

#include <algorithm>
#include <string>

#include "core/base/CLog.h"
#include "core/math/CTransformExtension.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_iPhoneX_SafeAreaHelper);

namespace {
engine::Vector2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}
}  // namespace

void CUI_iPhoneX_SafeAreaHelper::Awake() {
  lastOrientation = engine::Screen::orientation();
  lastResolution = ScreenSize();
  lastSafeArea = engine::Screen::safeArea();
}

void CUI_iPhoneX_SafeAreaHelper::LateUpdate() {
  const engine::Rect area = engine::Screen::safeArea();
  if (!(area == lastSafeArea)) {
    lastSafeArea = area;
    ApplySafeArea();
  }
  const engine::Vector2 size = ScreenSize();
  // Checked apart from the safe area, so a frame that changes both fits and reports twice.
  if (size.x != lastResolution.x || size.y != lastResolution.y) {
    lastResolution = size;
    ApplySafeArea();
  }
}

void CUI_iPhoneX_SafeAreaHelper::ApplySafeArea() {
  if (safeAreaTransform.empty() && safeAreaTransformWithSetting.empty()) return;
  const float W = static_cast<float>(engine::Screen::width());
  const float H = static_cast<float>(engine::Screen::height());
  // A screen without pixels (a window minimised to nothing) has no fractions to fit to.
  if (W <= 0.0f || H <= 0.0f) return;
  const engine::Rect S = engine::Screen::safeArea();
  // On a screen 2400 wide, an area at x 100 and 2300 wide gives minX 0.0417 and maxX 1.
  const float minX = S.x / W, minY = S.y / H;
  const float maxX = (S.x + S.width) / W, maxY = (S.y + S.height) / H;

  for (const engine::Ref<engine::RectTransform>& ref : safeAreaTransform) {
    engine::RectTransform* rt = ref.Get();
    if (!rt) {
      CLog::Warn("rectTransform is null for one of the safeAreaTransform in " + CTransformExtension::GetPath(transform()),
                 "CUI_iPhoneX_SafeAreaHelper");
      continue;
    }
    rt->anchorMin({minX, minY});
    rt->anchorMax({maxX, maxY});
  }
  for (const CTransformSetting& s : safeAreaTransformWithSetting) {
    engine::RectTransform* rt = s.RectTransform.Get();
    if (!rt) continue;
    // Starting from the present anchors keeps every edge whose flag is cleared. A cap limits the
    // inset, so the low edges take the smaller value and the high edges the larger: with H 1080,
    // maxY 0.926 and TopMax 54, the top becomes 0.95.
    engine::Vector2 amin = rt->anchorMin(), amax = rt->anchorMax();
    if (s.SetBottom) amin.y = s.BottomMax < 1 ? minY : std::min(minY, static_cast<float>(s.BottomMax) / H);
    if (s.SetTop) amax.y = s.TopMax < 1 ? maxY : std::max(maxY, 1.0f - static_cast<float>(s.TopMax) / H);
    if (s.SetLeft) amin.x = s.LeftMax < 1 ? minX : std::min(minX, static_cast<float>(s.LeftMax) / W);
    if (s.SetRight) amax.x = s.RightMax < 1 ? maxX : std::max(maxX, 1.0f - static_cast<float>(s.RightMax) / W);
    rt->anchorMax(amax);
    rt->anchorMin(amin);
  }
  if (EnableOnSafeAreaApplyEvent && OnApplySafeArea.HasSubscribers()) {
    // Stored only when a report goes out, so scalingRatio() stays 0 until then.
    const float ratio = std::min(maxX - minX, 1.0f);
    _scalingRatio = ratio;
    OnApplySafeArea.Invoke(this, OnApplySafeAreaArgs{ratio});
  }
}
