/*
 * Lays the container's children out as pages one step apart and shows page n by moving the
 * container to x = -n * childSize_. DistributePages has to run before the container is placed,
 * since it sets the step and the page count that the position and the clamping use. A drag records
 * where the container started, moves it here only when no scroll view does, and on release turns
 * the final offset into a page that GoToScreen clamps and applies.
 */
#include "engine/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

void HorizontalScrollSnap::FindContainer() {
  scroll_ = GetComponent<ScrollRect>();
  container_ = scroll_ && scroll_->content() ? scroll_->content() : Content.Get();
}

void HorizontalScrollSnap::Awake() { FindContainer(); }

void HorizontalScrollSnap::Start() {
  // Looks again because Content may have been assigned after Awake ran.
  if (!container_) FindContainer();
  if (RectTransform* c = container_.Get()) {
    // The first child's width stands for every page, so it is read before DistributePages.
    if (c->childCount() > 0)
      if (auto* first = dynamic_cast<RectTransform*>(c->GetChild(0))) pageDimensions_ = first->rect();
  }
  DistributePages();
  // With no pages the upper bound becomes 0 instead of -1, which std::clamp must not get below its
  // lower bound.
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
  // A width of 400.6 and a step of 1 give 400, so page 2 goes to x = 800.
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

void HorizontalScrollSnap::UpdateLayout() {
  if (!container_) FindContainer();
  if (RectTransform* c = container_.Get())
    if (c->childCount() > 0)
      if (auto* first = dynamic_cast<RectTransform*>(c->GetChild(0))) pageDimensions_ = first->rect();
  DistributePages();
  // If five pages shrink to two, current page 4 becomes 1.
  currentPage_ = std::clamp(currentPage_, 0, std::max(screens_ - 1, 0));
  SetScrollContainerPosition();
  if (MaskArea) UpdateVisible();
}

float HorizontalScrollSnap::ScaleFactor() const {
  Canvas* c = gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
  // OnDrag divides by this, so a missing canvas or a scale of zero or less counts as 1.
  return c && c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData&) {
  if (!isActiveAndEnabled()) return;
  if (!container_) FindContainer();
  RectTransform* c = container_.Get();
  if (!c) return;
  dragging_ = true;
  dragStartX_ = c->anchoredPosition().x;
}

void HorizontalScrollSnap::OnDrag(PointerEventData& e) {
  // A scroll view on the object moves the screens itself.
  if (!dragging_ || scroll_) return;
  RectTransform* c = container_.Get();
  if (!c || screens_ <= 0) return;
  Vector2 p = c->anchoredPosition();
  // Held within the first and last screens.
  p.x = std::clamp(p.x + e.delta.x / ScaleFactor(), -childSize_ * static_cast<float>(screens_ - 1), 0.0f);
  c->anchoredPosition(p);
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  RectTransform* c = container_.Get();
  if (!c || screens_ <= 0 || childSize_ <= 0.0f) return;
  // Leftover scroll movement could otherwise carry the container off the page it is about to snap
  // to.
  if (ScrollRect* s = scroll_.Get()) s->StopMovement();
  const float x = c->anchoredPosition().x;
  const float moved = x - dragStartX_;
  // With pages 400 apart, a drag from 0 to -100 rounds to page 0, but 100 exceeds the 80
  // threshold, so the page becomes 1.
  int32_t page = static_cast<int32_t>(std::lround(-x / childSize_));
  const int32_t from = currentPage_;
  if (page == from && std::abs(moved) > childSize_ * 0.2f) page += moved < 0.0f ? 1 : -1;
  GoToScreen(page);
  // Sent for a swipe that snaps back too, after clamping, so listeners get the page really shown.
  OnSelectionPageChangedEvent.Invoke(currentPage_);
}

void HorizontalScrollSnap::UpdateVisible() {
  RectTransform* c = container_.Get();
  if (!c) return;
  for (int32_t i = 0; i < c->childCount(); ++i)
    c->GetChild(i)->gameObject()->SetActive(std::abs(i - currentPage_) <= 1);
}

}  // namespace engine

// Templates place the snap by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::HorizontalScrollSnap, "HorizontalScrollSnap");
