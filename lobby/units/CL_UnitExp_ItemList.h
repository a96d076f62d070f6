#pragma once
// The experience tab's chosen list: a cell per chosen item kind (the item and how many of it), in
// the order first chosen; a press on a cell hands its index to the list's callback, which takes
// the whole entry out again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ItemList.h"
#include "ui/widgets/CUI_ItemListItem.h"

class CL_UnitExp_ItemListItem : public engine::Cloneable<CL_UnitExp_ItemListItem, CUI_ItemListItem> {
 public:
  CL_UnitExp_ItemListItem() = default;
  // A copy keeps the template's view; the press wiring and what the original was given are its own.
  CL_UnitExp_ItemListItem(const CL_UnitExp_ItemListItem& other) : Cloneable(other), ItemView(other.ItemView) {}

  engine::Ref<CItemView> ItemView;
  std::function<void(int32_t)> onPressedCallback;
  int32_t indexInList = -1;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_UnitExp_ItemListItem, ItemView)}; }

  // Shows the item with the quantity as its count, its tooltip off; keeps the index and callback.
  void SetItem(const std::string& itemId, int32_t quantity, int32_t index, std::function<void(int32_t)> callback);

 protected:
  void OnDestroy() override;

 private:
  void Wire();
  engine::Ref<IUI_Button> wired_;
  int pressHandle_ = 0;
};

class CL_UnitExp_ItemList : public engine::Cloneable<CL_UnitExp_ItemList, CUI_ItemList<CL_UnitExp_ItemListItem>> {
 public:
  using ItemUsage = CPlayerInfo::CUnitInventory::Unit::ItemUsage;
  std::function<void(int32_t)> itemsOnPressedCallback;

  static constexpr auto Fields() {
    using C = CL_UnitExp_ItemList;
    return record::FieldList{CLIENT_FIELD(C, items), CLIENT_FIELD(C, PositioningMode), CLIENT_FIELD(C, RowDirection),
                             CLIENT_FIELD(C, RowItemCount), CLIENT_FIELD(C, ItemSize)};
  }

  // As many cells as entries, cell i showing entry i; laid out again without animation.
  void SetItems(const std::vector<ItemUsage>& entries);
};
