#pragma once
// A simple list of item views cloned from its first item: the list grows by copies of the first
// item, hides the surplus and shows the first n. Items are numbered in their order.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

template <class T>
class CUI_ItemListBasic : public engine::MonoBehaviour {
 public:
  // The items in list order; the first is the template of the others.
  std::vector<engine::Ref<T>> items;

  // Clones the first item until n exist, hides the surplus, shows the first n and returns them in
  // order. Without a first item nothing can be made and the result is empty.
  std::vector<T*> SetItemListCount(int32_t n) {
    std::erase_if(items, [](const engine::Ref<T>& r) { return !r; });
    std::vector<T*> shown;
    if (items.empty() || n < 0) n = 0;
    while (!items.empty() && static_cast<int32_t>(items.size()) < n) {
      T* first = items.front().Get();
      T* copy = engine::Object::Instantiate(first, first->transform()->parent());
      if (!copy) break;
      items.emplace_back(copy);
      copy->BaseSetUp(static_cast<int32_t>(items.size()) - 1);
    }
    for (size_t i = 0; i < items.size(); ++i) {
      const bool show = static_cast<int32_t>(i) < n;
      items[i]->Active(show);
      if (show) shown.push_back(items[i].Get());
    }
    return shown;
  }

 protected:
  // Numbers the items.
  void Start() override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]) items[i]->BaseSetUp(static_cast<int32_t>(i));
  }
};
