#pragma once
// One furnace level's row of the recipe list: its header and the grid of its recipe cards, the
// cards lent by the pool every row shares. A row without a grid of its own (a copy of the template
// still pointing at the template's) builds one at its first data.
#include <cstdint>
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewItemData.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CL_ForgeRequest_ItemListItem_ForgeLevel;
class CL_ForgeRequest_ItemListSubScrollViewLayout;
class CL_ForgeRequest_ItemListSubScrollViewItemPoolManager;

class CL_ForgeRequest_ItemListScrollViewItem
    : public engine::Cloneable<CL_ForgeRequest_ItemListScrollViewItem, BaseScrollViewItem<CL_ForgeRequest_ItemListScrollViewItemData>> {
 public:
  engine::Ref<CL_ForgeRequest_ItemListItem_ForgeLevel> ForgeLevel;
  engine::Ref<CL_ForgeRequest_ItemListSubScrollViewLayout> SubScrollViewLayout;
  engine::Ref<CL_ForgeRequest_ItemListSubScrollViewItemPoolManager> SubScrollViewItemPoolManager;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_ForgeRequest_ItemListScrollViewItem, SubScrollViewItemPoolManager)};
  }
  // The row's own grid, built the first time.
  CL_ForgeRequest_ItemListSubScrollViewLayout* OwnInnerLayout();

 protected:
  void OnSetData(const std::shared_ptr<CL_ForgeRequest_ItemListScrollViewItemData>& model, int32_t slotId) override;
};
