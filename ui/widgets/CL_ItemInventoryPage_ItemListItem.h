#pragma once
// One item of the simple item list (the battle's drop list shows its drops with it): an item view
// made from the list's item view template on first use, the item's count, and the entry's press,
// hold and pointer feedback.
#include <functional>
#include <memory>

#include "data/CItemData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/CUI_ItemListItem.h"
#include "ui/widgets/ItemEntryPress.h"
#include "ui/widgets/IUI_Button.h"

class CL_ItemInventoryPage_ItemListItem
    : public engine::Cloneable<CL_ItemInventoryPage_ItemListItem, CUI_ItemListItem> {
 public:
  using Callback = std::function<void(CL_ItemInventoryPage_ItemListItem*)>;

  CL_ItemInventoryPage_ItemListItem() = default;
  // A copy keeps the template's views; what the original was given and made is its own.
  CL_ItemInventoryPage_ItemListItem(const CL_ItemInventoryPage_ItemListItem& other)
      : Cloneable(other),
        button(other.button),
        ItemViewPrefab(other.ItemViewPrefab),
        ItemViewTrs(other.ItemViewTrs),
        itemViewExpandRatio(other.itemViewExpandRatio) {}

  engine::Ref<IUI_Button> button;
  engine::Ref<CItemView> ItemViewPrefab;
  engine::Ref<engine::Transform> ItemViewTrs;
  engine::Ref<engine::Image> _itemSprite;
  bool hold = false;
  float itemViewInitialScale = 1.0f;
  float itemViewExpandRatio = 1.2f;
  Callback onPressedCallback, onHoldCallback, onHoldEndCallback;

  static constexpr auto Fields() {
    using C = CL_ItemInventoryPage_ItemListItem;
    return record::FieldList{CLIENT_FIELD(C, button), CLIENT_FIELD(C, ItemViewPrefab), CLIENT_FIELD(C, ItemViewTrs),
                             CLIENT_FIELD(C, itemViewExpandRatio)};
  }

  // Shows the item with its count and takes the callbacks. With a callback the item's own button
  // answers (the item view's tooltip and button are off); with none the item view answers by
  // itself. Without an item the item is dead: no press, no hold, no view.
  void SetUp(std::shared_ptr<CItemData> item, int32_t count, Callback pressed, Callback holdCallback, Callback holdEnd);
  // Made on first use from ItemViewPrefab under ItemViewTrs.
  CItemView* ItemView();
  const std::shared_ptr<CItemData>& getItemData() const { return _itemData; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Subscribe();

  engine::Ref<CItemView> _itemView;
  std::shared_ptr<CItemData> _itemData;
  item_entry::ButtonWiring wiring_;
};
