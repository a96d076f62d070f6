#pragma once
// A short list of item views cloned from its first item: the list grows by copies of the first
// item, switches the surplus off and shows the first n; it can hide items that have moved out of a
// fixed bound of its scroll content.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/ui/ScrollRect.h"

template <class T>
class CUI_ItemListBasic : public engine::MonoBehaviour {
 public:
  bool PreInstantiateItemOnStart = true;
  int32_t PreInstantiateCount = 5;
  engine::Ref<engine::ScrollRect> ScrollRect;
  // The scroll area's one-sided hiding: only the bound's far edge along the scroll is tested.
  bool UsingUGUI = false;
  bool AutoHideOutListItem = false;
  // In the content's parent space; y is the bound's top edge.
  engine::Rect AutoHideBound{0.0f, 0.0f, 300.0f, 300.0f};
  // The items in list order; the first is the template of the others.
  std::vector<engine::Ref<T>> items;

  int32_t ItemCount() const { return _count; }

  // Clones the first item until n exist, switches the surplus off, the first n on, and returns
  // them in order. Without a first item nothing can be made and the result is empty.
  std::vector<T*> SetItemListCount(int32_t count) {
    std::erase_if(items, [](const engine::Ref<T>& r) { return !r; });
    if (count < 0) count = 0;
    _count = count;
    while (!items.empty() && static_cast<int32_t>(items.size()) < count)
      if (!Clone()) break;
    std::vector<T*> shown;
    for (size_t i = 0; i < items.size(); ++i) {
      const bool on = static_cast<int32_t>(i) < count;
      items[i]->Active(on);
      if (on) shown.push_back(items[i].Get());
    }
    return shown;
  }
  T* GetElement(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(index)].Get() : nullptr;
  }
  void ScrollTo(engine::Vector2 normalizedPosition) {
    if (engine::ScrollRect* s = ScrollRect.Get()) s->normalizedPosition(normalizedPosition);
  }

  virtual void LateUpdateAutoHideItem() {
    if (!AutoHideOutListItem) return;
    engine::ScrollRect* scroll = ScrollRect.Get();
    engine::Transform* content = scroll && scroll->content() ? static_cast<engine::Transform*>(scroll->content()) : nullptr;
    const engine::Vector3 c = content ? content->localPosition() : engine::Vector3();
    const engine::Rect& b = AutoHideBound;
    for (auto& ref : items) {
      T* item = ref.Get();
      if (!item) continue;
      const engine::Vector3 p = item->transform()->localPosition();
      const float x = c.x + p.x, y = c.y + p.y;
      if (UsingUGUI) {
        if (scroll && scroll->horizontal())
          item->ShowInList(x <= b.x + b.width);
        else if (scroll && scroll->vertical())
          item->ShowInList(y >= b.y - b.height);
      } else {
        const bool outside = x < b.x || y > b.y || x > b.x + b.width;
        item->ShowInList(!outside && y >= b.y - b.height);
      }
    }
  }

 protected:
  void Start() override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]) items[i]->BaseSetUp(static_cast<int32_t>(i));
    if (!PreInstantiateItemOnStart) return;
    std::erase_if(items, [](const engine::Ref<T>& r) { return !r; });
    while (!items.empty() && static_cast<int32_t>(items.size()) < PreInstantiateCount) {
      T* copy = Clone();
      if (!copy) break;
      copy->Active(false);
    }
  }
  void LateUpdate() override { LateUpdateAutoHideItem(); }

 private:
  T* Clone() {
    T* first = items.front().Get();
    T* copy = engine::Object::Instantiate(first, first->transform()->parent());
    if (!copy) return nullptr;
    items.emplace_back(copy);
    copy->BaseSetUp(static_cast<int32_t>(items.size()) - 1);
    return copy;
  }
  int32_t _count = 0;
};
