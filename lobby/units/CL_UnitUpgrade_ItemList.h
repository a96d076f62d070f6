#pragma once
// The material list of the raising pages: one row per item a raise costs, each with the item's
// icon, how many the player holds (white when enough, red when not) and how many it costs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ItemList.h"
#include "ui/widgets/CUI_ItemListItem.h"

class CL_UnitUpgrade_ItemListItem : public engine::Cloneable<CL_UnitUpgrade_ItemListItem, CUI_ItemListItem> {
 public:
  engine::Ref<CItemView> ItemView;
  engine::Ref<engine::Text> cost;

  static constexpr auto Fields() {
    using C = CL_UnitUpgrade_ItemListItem;
    return record::FieldList{CLIENT_FIELD(C, ItemView), CLIENT_FIELD(C, cost)};
  }

  static constexpr engine::Color kEnough{1, 1, 1, 1};
  static constexpr engine::Color kShort{1, 0, 0, 1};

  void SetItem(const std::string& itemid, int32_t count);
};

class CL_UnitUpgrade_ItemList : public engine::Cloneable<CL_UnitUpgrade_ItemList, CUI_ItemList<CL_UnitUpgrade_ItemListItem>> {
 public:
  static constexpr auto Fields() {
    using C = CL_UnitUpgrade_ItemList;
    return record::FieldList{CLIENT_FIELD(C, items), CLIENT_FIELD(C, PositioningMode), CLIENT_FIELD(C, RowDirection),
                             CLIENT_FIELD(C, RowItemCount), CLIENT_FIELD(C, ItemSize)};
  }

  void SetItems(const std::vector<CPlayerInfo::CGeneralItem>& items);
};
