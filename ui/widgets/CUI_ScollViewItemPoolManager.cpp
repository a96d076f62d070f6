/*
 * Lends scroll view items to the registered views and takes them back through Return. A request is
 * met from the idle queue first, then from an invisible item of some view, and only then by
 * cloning the prefab. OwnerId follows an item on its way: -1 while it belongs to no view, and the
 * borrowing view writes its own id.
 */
#include "ui/widgets/CUI_ScollViewItemPoolManager.h"

#include <algorithm>
#include <string>

#include "core/base/CLog.h"
#include "engine/object/GameObject.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

void CUI_ScollViewItemPoolManagerBase::AddItem(BaseScrollViewItemCore* item) {
  item->ItemId = static_cast<int32_t>(_scrollViewItems.size());
  item->OwnerId = -1;
  _scrollViewItems.emplace_back(item);
  itemSet_.insert(item);
  _pooledChild.emplace_back(item);
}

void CUI_ScollViewItemPoolManagerBase::Register(CUI_ScrollViewLayoutBase* view) {
  if (!view) return;
  if (view->PoolClientId != -1) {
    CLog::L(CLog::LogLevel::Error, "layout with id " + std::to_string(view->PoolClientId) + " is already registered");
    return;
  }
  const bool known = std::any_of(_layouts.begin(), _layouts.end(), [&](const auto& r) { return r.Get() == view; });
  if (known) return;
  _layouts.emplace_back(view);
  // The id is the view's index in _layouts; entries are only ever appended, so ids stay unique.
  view->PoolClientId = static_cast<int32_t>(_layouts.size()) - 1;
  BaseScrollViewItemCore* prefab = view->Prefab.Get();
  if (!prefab) return;
  prefab->gameObject()->SetActive(false);
  if (view->DoNotAddPrefabToPool) return;
  if (itemSet_.contains(prefab)) {
    CLog::L(CLog::LogLevel::Error,
            "layout with id " + std::to_string(view->PoolClientId) + " prefab already existing in scroll view item set");
    return;
  }
  // Numbered with the set's new count, as the items cloned later are numbered with the old one.
  AddItem(prefab);
  prefab->ItemId = static_cast<int32_t>(_scrollViewItems.size());
}

BaseScrollViewItemCore* CUI_ScollViewItemPoolManagerBase::GetItemFromPool() {
  while (true) {
    while (!_pooledChild.empty() && !_pooledChild.front()) _pooledChild.pop_front();
    if (!_pooledChild.empty()) {
      BaseScrollViewItemCore* item = _pooledChild.front().Get();
      // Returned items join at the back, so the one idle longest is lent first.
      _pooledChild.pop_front();
      return item;
    }
    for (const auto& ref : _layouts) {
      CUI_ScrollViewLayoutBase* view = ref.Get();
      if (!view) continue;
      if (BaseScrollViewItemCore* item = view->GiveUpOldestInvisibleItem()) {
        // The item still carries the id of the view that gave it up; the borrower expects -1.
        item->OwnerId = -1;
        return item;
      }
    }
    // A new item lands in the idle queue, where the next pass of the loop picks it up.
    if (!CanExpandPoolSize() || ResizeItemPool(ItemCount() + 1) == 0) return nullptr;
  }
}

// Only grows the pool: a size at or below the present count makes nothing and returns 0.
int32_t CUI_ScollViewItemPoolManagerBase::ResizeItemPool(int32_t size) {
  size = std::max(size, MinimumPoolSize);
  _poolInitialized = true;
  BaseScrollViewItemCore* prefab = Prefab.Get();
  if (!prefab) return 0;
  int32_t made = 0;
  while (static_cast<int32_t>(_scrollViewItems.size()) < size) {
    BaseScrollViewItemCore* item = engine::Object::Instantiate(prefab, transform());
    if (!item) break;
    item->gameObject()->SetActive(false);
    AddItem(item);
    ++made;
  }
  return made;
}

void CUI_ScollViewItemPoolManagerBase::Return(BaseScrollViewItemCore* item) {
  if (!item) {
    CLog::L(CLog::LogLevel::Error, "Returned item is null!", "CUI_ScollViewItemPoolManager");
    return;
  }
  if (item->gameObject()->activeSelf()) item->gameObject()->SetActive(false);
  _pooledChild.emplace_back(item);
  item->OwnerId = -1;
}
