#pragma once
// One pool of scroll view items shared by several views (the inner lists of a nested list): it
// owns the items and lends them; when it has no idle item it takes the oldest invisible item of the
// first registered view that has one.
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CUI_ScrollViewLayoutBase;

class CUI_ScollViewItemPoolManagerBase : public engine::MonoBehaviour {
 public:
  engine::Ref<BaseScrollViewItemCore> Prefab;
  int32_t MinimumPoolSize = 2;
  int32_t MaximumPoolSize = -1;

  bool CanExpandPoolSize() const {
    return MaximumPoolSize < 0 || static_cast<int32_t>(_scrollViewItems.size()) < MaximumPoolSize;
  }
  const std::deque<engine::Ref<BaseScrollViewItemCore>>& PooledChild() const { return _pooledChild; }
  int32_t ItemCount() const { return static_cast<int32_t>(_scrollViewItems.size()); }

  void Register(CUI_ScrollViewLayoutBase* view);
  BaseScrollViewItemCore* GetItemFromPool();
  int32_t ResizeItemPool(int32_t size);
  void Return(BaseScrollViewItemCore* item);

 private:
  void AddItem(BaseScrollViewItemCore* item);
  bool _poolInitialized = false;
  std::vector<engine::Ref<CUI_ScrollViewLayoutBase>> _layouts;
  std::vector<engine::Ref<BaseScrollViewItemCore>> _scrollViewItems;
  std::unordered_set<const BaseScrollViewItemCore*> itemSet_;
  std::deque<engine::Ref<BaseScrollViewItemCore>> _pooledChild;
};

// Typed for symmetry with the views that share it.
template <class TItem, class TModel>
class CUI_ScollViewItemPoolManager : public CUI_ScollViewItemPoolManagerBase {};
