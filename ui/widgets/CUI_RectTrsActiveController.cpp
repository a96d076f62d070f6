/*
 * Keeps one recorded position per element and moves elements between it and InactivePos. Record an
 * element before hiding it, because SaveTrs reads the position it has at that moment.
 */
#include "ui/widgets/CUI_RectTrsActiveController.h"

void CUI_RectTrsActiveController::SaveTrs(const std::vector<engine::Ref<engine::RectTransform>>& elements) {
  for (const auto& e : elements)
    if (e) SaveTrs(e.Get());
}

void CUI_RectTrsActiveController::SaveTrs(engine::RectTransform* element) {
  if (!element) return;
  // The first record stays: saving again while the element is hidden would store InactivePos as
  // its home.
  for (const TransformPos& p : _TransformPosCache)
    if (p.RectTransform.Get() == element) return;
  _TransformPosCache.push_back({element, element->anchoredPosition()});
}

void CUI_RectTrsActiveController::HideTrs(engine::RectTransform* element) {
  if (element) element->anchoredPosition(InactivePos);
}

void CUI_RectTrsActiveController::ShowTrs(engine::RectTransform* element) {
  if (!element) return;
  for (const TransformPos& p : _TransformPosCache) {
    if (p.RectTransform.Get() != element) continue;
    element->anchoredPosition(p.AnchoredPosition);
    return;
  }
  element->anchoredPosition({0, 0});
}
