#pragma once
// One entry of the item inventory's grid: the item's view with its owned count, and the entry's
// press (a short press), hold (past the button's hold time; the release that follows ends it) and
// pointer feedback. The unit level-up pages fill their item pickers with the same view.
#include <functional>
#include <memory>

#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/ItemEntryPress.h"
#include "ui/widgets/IUI_Button.h"

class CL_ItemInventoryPage_InventoryItem;

// The data of one grid entry.
struct CL_ItemInventoryPage_InventoryItemData : BaseItemModel {
  using Callback = std::function<void(CL_ItemInventoryPage_InventoryItem*)>;
  std::shared_ptr<CItemData> itemData;
  int32_t count = 0;
  Callback onPressedCallback, onHoldCallback, onHoldEndCallback;
};

class CL_ItemInventoryPage_InventoryItem
    : public engine::Cloneable<CL_ItemInventoryPage_InventoryItem, BaseScrollViewItem<CL_ItemInventoryPage_InventoryItemData>> {
 public:
  using InventoryItemData = CL_ItemInventoryPage_InventoryItemData;
  using Callback = InventoryItemData::Callback;

  CL_ItemInventoryPage_InventoryItem() = default;
  // A copy keeps the template's views; what the original was given is its own.
  CL_ItemInventoryPage_InventoryItem(const CL_ItemInventoryPage_InventoryItem& other)
      : Cloneable(other),
        button(other.button),
        ItemView(other.ItemView),
        ItemViewTrs(other.ItemViewTrs),
        itemViewExpandRatio(other.itemViewExpandRatio) {}

  engine::Ref<IUI_Button> button;
  engine::Ref<CItemView> ItemView;
  engine::Ref<engine::Transform> ItemViewTrs;
  engine::Ref<engine::Image> _itemSprite;
  bool hold = false;
  float itemViewInitialScale = 1.0f;
  float itemViewExpandRatio = 1.2f;
  Callback onPressedCallback, onHoldCallback, onHoldEndCallback;

  static constexpr auto Fields() {
    using C = CL_ItemInventoryPage_InventoryItem;
    return record::FieldList{CLIENT_FIELD(C, button), CLIENT_FIELD(C, ItemView), CLIENT_FIELD(C, ItemViewTrs),
                             CLIENT_FIELD(C, itemViewExpandRatio)};
  }

  // The binding for pages that show the entry outside the grid.
  void OnSetDataExternal(const std::shared_ptr<InventoryItemData>& model, int32_t slotId) { OnSetData(model, slotId); }
  const std::shared_ptr<CItemData>& getItemData() const { return _itemData; }

 protected:
  // With an item: shows it with its count and takes the callbacks; with a callback the entry's
  // own button answers (the item view's tooltip and button are off), with none the item view
  // answers by itself. Without an item: no press, no hold, no view.
  void OnSetData(const std::shared_ptr<InventoryItemData>& model, int32_t slotId) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Subscribe();

  std::shared_ptr<CItemData> _itemData;
  item_entry::ButtonWiring wiring_;
};
