#pragma once
// Binds a vertical list laid out on its own object and scrolled in its parent, as page templates
// build it: the parent's scroll rect (added the first time), the parent as the viewport and the
// first child carrying a TRow as the row template. References already set are kept.
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

template <class TRow>
void BindToParentViewport(CUI_ScrollViewLayoutBase& list) {
  engine::Transform* content = list.transform();
  auto* viewport = content->parent() ? dynamic_cast<engine::RectTransform*>(content->parent()) : nullptr;
  if (!list.ScrollView && viewport) {
    engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->horizontal(false);
    scroll->vertical(true);
    scroll->viewport(viewport);
    scroll->content(dynamic_cast<engine::RectTransform*>(content));
    list.ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  }
  if (!list.Viewport && viewport) list.Viewport = engine::Ref<engine::RectTransform>(viewport);
  if (!list.Prefab)
    for (int i = 0; i < content->childCount(); ++i)
      if (auto* row = content->GetChild(i)->gameObject()->GetComponent<TRow>()) {
        list.Prefab = engine::Ref<BaseScrollViewItemCore>(row);
        break;
      }
}
