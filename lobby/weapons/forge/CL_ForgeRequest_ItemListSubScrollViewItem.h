#pragma once
// A pooled recipe card of a furnace level's grid: it names itself for the tutorial by its recipe
// and sets its card up from its model.
#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItemData.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CL_ForgeRequest_ItemListItem;
class QvTutorialUGUIButtonRef;

class CL_ForgeRequest_ItemListSubScrollViewItem
    : public engine::Cloneable<CL_ForgeRequest_ItemListSubScrollViewItem, BaseScrollViewItem<CL_ForgeRequest_ItemListSubScrollViewItemData>> {
 public:
  CL_ForgeRequest_ItemListItem* ItemListItem() const;

 protected:
  void OnSetData(const std::shared_ptr<CL_ForgeRequest_ItemListSubScrollViewItemData>& model, int32_t slotId) override;
};
