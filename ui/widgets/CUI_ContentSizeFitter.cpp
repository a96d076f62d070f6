/*
 * Resizes the component's own rectangle to its content, one axis at a time. The layout system
 * calls the two SetLayout methods, which share HandleSelfFittingAlongAxis; SetDirty and OnDisable
 * only queue such a pass. Depending on the axis's mode, the size comes from GetMinSize or from the
 * layout system's preferred size, and an unconstrained axis is left alone.
 */
#include "ui/widgets/CUI_ContentSizeFitter.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/VerticalLayoutGroup.h"

CLIENT_REGISTER_COMPONENT(CUI_ContentSizeFitter);

engine::RectTransform* CUI_ContentSizeFitter::rectTransform() const {
  return dynamic_cast<engine::RectTransform*>(transform());
}

void CUI_ContentSizeFitter::SetDirty() {
  if (isActiveAndEnabled()) engine::LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void CUI_ContentSizeFitter::OnDisable() {
  // Queues directly, since the active check in SetDirty could drop the request while the component
  // is being disabled.
  if (engine::RectTransform* rt = rectTransform()) engine::LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void CUI_ContentSizeFitter::SetLayoutHorizontal() { HandleSelfFittingAlongAxis(0); }
void CUI_ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

void CUI_ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis) {
  const FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
  engine::RectTransform* rt = rectTransform();
  if (mode == FitMode::Unconstrained || !rt) return;
  // sizeDelta is measured relative to the span between the anchors. Collapsing them on this axis
  // first makes sizeDelta the real size, so the order of the two writes matters to anything
  // reading the rectangle between them.
  engine::Vector2 anchorMax = rt->anchorMax();
  if (axis == 0)
    anchorMax.x = rt->anchorMin().x;
  else
    anchorMax.y = rt->anchorMin().y;
  rt->anchorMax(anchorMax);
  const float size = mode == FitMode::MinSize ? GetMinSize(rt, axis) : engine::LayoutUtility::GetPreferredSize(rt, axis);
  engine::Vector2 sd = rt->sizeDelta();
  if (axis == 0)
    sd.x = size;
  else
    sd.y = size;
  rt->sizeDelta(sd);
}

float CUI_ContentSizeFitter::GetMinSize(int32_t axis) const { return GetMinSize(rectTransform(), axis); }

float CUI_ContentSizeFitter::GetMinSize(const engine::RectTransform* r, int32_t axis) {
  if (!r || !r->gameObject()) return 0.0f;
  auto* v = r->gameObject()->GetComponent<engine::VerticalLayoutGroup>();
  auto* h = r->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
  float total = 0.0f;
  int32_t count = 0;
  for (int i = 0; i < r->childCount(); ++i) {
    auto* child = dynamic_cast<engine::RectTransform*>(r->GetChild(i));
    if (!child || !child->gameObject()->activeInHierarchy()) continue;
    // Uses sizeDelta and not the laid-out rectangle, so a child's size counts in full only where
    // its anchors coincide on this axis. A width of 40 at scale 0.5 adds 20.
    const float s = axis == 0 ? child->sizeDelta().x * child->localScale().x : child->sizeDelta().y * child->localScale().y;
    // A row lies across the vertical axis and a column across the horizontal one; there the
    // largest child decides. With no group both axes are sums.
    const bool across = axis == 1 ? h != nullptr : v != nullptr;
    total = across ? std::max(total, s) : total + s;
    ++count;
  }
  for (const engine::HorizontalOrVerticalLayoutGroup* g : {static_cast<engine::HorizontalOrVerticalLayoutGroup*>(v),
                                                          static_cast<engine::HorizontalOrVerticalLayoutGroup*>(h)}) {
    if (!g) continue;
    total += static_cast<float>(axis == 0 ? g->padding().horizontal() : g->padding().vertical());
  }
  for (const engine::HorizontalOrVerticalLayoutGroup* g : {static_cast<engine::HorizontalOrVerticalLayoutGroup*>(v),
                                                          static_cast<engine::HorizontalOrVerticalLayoutGroup*>(h)})
    if (g) total += g->spacing() * static_cast<float>(count);
  // For a column with children 40, 50 and 60 wide, side padding of 10 each and spacing 5, the
  // width is 60 + 20 + 5 * 3 = 95. Spacing counts once per active child on both axes.
  return total;
}
