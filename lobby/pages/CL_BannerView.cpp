#include "lobby/pages/CL_BannerView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CL_BannerView);

void CL_BannerView::Awake() {
  CUI_ScrollViewLayout<CL_LobbyBanner, BannerModel>::Awake();
  // The pages stand in one row: each column holds one page and the next column follows it.
  StartWithVerticalAxis = true;
  SpacingX = 0.0f;
  SpacingY = 0.0f;
  // The frame the pages move behind is the view's parent; the pages beside the shown one keep
  // their views, so a swipe draws the next banner as it comes in.
  if (!Viewport)
    if (auto* frame = dynamic_cast<engine::RectTransform*>(transform()->parent()))
      Viewport = engine::Ref<engine::RectTransform>(frame);
  if (engine::RectTransform* frame = Viewport.Get()) BufferAreaX = frame->rect().width;
  if (!Prefab)
    for (int32_t i = 0; i < transform()->childCount(); ++i)
      if (auto* banner = transform()->GetChild(i)->gameObject()->GetComponent<CL_LobbyBanner>()) {
        Prefab = engine::Ref<BaseScrollViewItemCore>(banner);
        break;
      }
}
