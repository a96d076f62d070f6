#pragma once
// One cell of the experience tab's item panel: the item with the quantity still free to choose,
// greyed and deaf to taps once none is free, the double tag of an item that gives the unit twice
// its experience, and the badge of how many of it the chosen list holds. The tutorial finds the
// cell of slot n as "CharExpLevelUp_SelectTargetExpItemButton{n}".
#include <cstdint>
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "lobby/pages/CL_ItemInventoryPage_InventoryItem.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/BaseScrollViewItem.h"

// The data of one cell. `inventoryItemData.count` + `selectedCount` is the quantity held.
struct CL_UnitExp_ItemSelectPanelItemData : BaseItemModel {
  std::shared_ptr<CL_ItemInventoryPage_InventoryItemData> inventoryItemData;
  bool isDouble = false;
  int32_t selectedCount = 0;
};

class CL_UnitExp_ItemSelectPanel_ScrollViewItem
    : public engine::Cloneable<CL_UnitExp_ItemSelectPanel_ScrollViewItem, BaseScrollViewItem<CL_UnitExp_ItemSelectPanelItemData>> {
 public:
  using ItemSelectPanelItemData = CL_UnitExp_ItemSelectPanelItemData;

  engine::Ref<CL_ItemInventoryPage_InventoryItem> InventoryItem;
  engine::Ref<engine::Graphic> HitBox;
  engine::Ref<engine::GameObject> DoubleTag;
  engine::Ref<engine::GameObject> SelectedBase;
  engine::Ref<engine::Text> SelectedCount;
  engine::Ref<QvTutorialCUIUGUIButtonRef> tutorialButtonRef;

  static constexpr auto Fields() {
    using C = CL_UnitExp_ItemSelectPanel_ScrollViewItem;
    return record::FieldList{CLIENT_FIELD(C, InventoryItem), CLIENT_FIELD(C, HitBox),         CLIENT_FIELD(C, DoubleTag),
                             CLIENT_FIELD(C, SelectedBase),  CLIENT_FIELD(C, SelectedCount), CLIENT_FIELD(C, tutorialButtonRef)};
  }

 protected:
  void OnSetData(const std::shared_ptr<ItemSelectPanelItemData>& model, int32_t slotId) override;
};
