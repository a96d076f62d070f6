/*
 * Takes the screen count from the first scroll view layout found on the screen container. Without
 * one the count is 0 and DistributePages does nothing.
 */
#include "ui/widgets/CUI_HorizontalScrollViewLayoutSnap.h"

#include <cmath>

#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CUI_HorizontalScrollViewLayoutSnap);

void CUI_HorizontalScrollViewLayoutSnap::Awake() {
  engine::HorizontalScrollSnap::Awake();
  _scrollViewLayout = nullptr;
  if (engine::RectTransform* c = screensContainer())
    for (engine::Component* comp : c->gameObject()->GetComponents<engine::Component>())
      if (auto* layout = dynamic_cast<IScrollViewLayout*>(comp)) {
        _scrollViewLayout = layout;
        break;
      }
}

void CUI_HorizontalScrollViewLayoutSnap::Start() {
  engine::HorizontalScrollSnap::Start();
  if (engine::RectTransform* c = screensContainer(); c && c->childCount() > 0)
    if (auto* first = dynamic_cast<engine::RectTransform*>(c->GetChild(0))) pageDimensions_ = first->rect();
  // OnEnable may have distributed the pages before their size was measured, so the width is worked
  // out again here.
  DistributePages();
}

void CUI_HorizontalScrollViewLayoutSnap::DistributePages() {
  if (!_scrollViewLayout) return;
  screens_ = ContainerChildCount();
  if (engine::ScrollRect* s = scrollRect()) {
    engine::Vector2 n = s->normalizedPosition();
    // Only the horizontal position returns to 0, so a Refresh also rewinds the carousel.
    n.x = 0.0f;
    s->normalizedPosition(n);
  }
  // A PageStep of 0 counts as 3: a page 200.7 wide gives 200 * 3 = 600.
  const float step = PageStep == 0.0f ? 3.0f : PageStep;
  childSize_ = std::trunc(pageDimensions_.width) * step;
}

void CUI_HorizontalScrollViewLayoutSnap::OnEnable() {
  DistributePages();
  if (MaskArea) UpdateVisible();
  if (JumpOnEnable || !RestartOnEnable) SetScrollContainerPosition();
  if (RestartOnEnable) GoToScreen(StartingScreen);
}
