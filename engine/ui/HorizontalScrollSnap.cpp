#include "engine/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"

namespace engine {

void HorizontalScrollSnap::Awake() {
  scroll_ = GetComponent<ScrollRect>();
  container_ = scroll_ ? scroll_->content() : nullptr;
}

void HorizontalScrollSnap::Start() {
  if (RectTransform* c = container_.Get()) {
    if (c->childCount() > 0)
      if (auto* first = dynamic_cast<RectTransform*>(c->GetChild(0))) pageDimensions_ = first->rect();
  }
  DistributePages();
  currentPage_ = std::clamp(StartingScreen, 0, std::max(screens_ - 1, 0));
  SetScrollContainerPosition();
}

void HorizontalScrollSnap::OnEnable() {
  DistributePages();
  if (MaskArea) UpdateVisible();
  if (JumpOnEnable || !RestartOnEnable) SetScrollContainerPosition();
  if (RestartOnEnable) GoToScreen(StartingScreen);
}

int32_t HorizontalScrollSnap::ContainerChildCount() const {
  const RectTransform* c = container_.Get();
  return c ? c->childCount() : 0;
}

void HorizontalScrollSnap::DistributePages() {
  screens_ = ContainerChildCount();
  const float step = PageStep == 0.0f ? 3.0f : PageStep;
  childSize_ = std::trunc(pageDimensions_.width) * step;
  RectTransform* c = container_.Get();
  if (!c) return;
  for (int32_t i = 0; i < c->childCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(c->GetChild(i))) {
      Vector2 p = child->anchoredPosition();
      p.x = childSize_ * static_cast<float>(i);
      child->anchoredPosition(p);
    }
}

void HorizontalScrollSnap::SetScrollContainerPosition() {
  if (RectTransform* c = container_.Get()) {
    Vector2 p = c->anchoredPosition();
    p.x = -childSize_ * static_cast<float>(currentPage_);
    c->anchoredPosition(p);
  }
}

void HorizontalScrollSnap::GoToScreen(int32_t screen) {
  if (screens_ <= 0) return;
  currentPage_ = std::clamp(screen, 0, screens_ - 1);
  SetScrollContainerPosition();
  if (MaskArea) UpdateVisible();
}

void HorizontalScrollSnap::UpdateVisible() {
  RectTransform* c = container_.Get();
  if (!c) return;
  for (int32_t i = 0; i < c->childCount(); ++i)
    c->GetChild(i)->gameObject()->SetActive(std::abs(i - currentPage_) <= 1);
}

}  // namespace engine
