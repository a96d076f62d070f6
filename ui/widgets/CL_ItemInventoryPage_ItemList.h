#pragma once
// The simple item list: one item per row given, made by copying the first item, the surplus
// switched off, laid out again and scrolled back to its start each time it is filled.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "ui/widgets/CL_ItemInventoryPage_ItemListItem.h"
#include "ui/widgets/CUI_ItemList.h"

class CL_ItemInventoryPage_ItemList
    : public engine::Cloneable<CL_ItemInventoryPage_ItemList, CUI_ItemList<CL_ItemInventoryPage_ItemListItem>> {
 public:
  using Callback = CL_ItemInventoryPage_ItemListItem::Callback;

  static constexpr auto Fields() {
    using L = CL_ItemInventoryPage_ItemList;
    return record::FieldList{CLIENT_FIELD(L, items),        CLIENT_FIELD(L, PositioningMode), CLIENT_FIELD(L, RowDirection),
                             CLIENT_FIELD(L, RowItemCount), CLIENT_FIELD(L, ItemSize),        CLIENT_FIELD(L, ScrollRectSizeoffset),
                             CLIENT_FIELD(L, PreInstantiateItemOnStart), CLIENT_FIELD(L, PreInstantiateCount)};
  }

  // The list's scroll view: on the list's own object, made the first time, scrolling the items'
  // parent.
  engine::ScrollRect* scrollRect();

  // Item i shows items[i] with counts[i] (0 past the counts given) and the callbacks; the hold
  // callbacks may be none.
  void SetItems(const std::vector<std::shared_ptr<CItemData>>& itemDatas, const std::vector<int32_t>& counts,
                Callback pressed, Callback hold = nullptr, Callback holdEnd = nullptr);

 protected:
  void Awake() override;
};
