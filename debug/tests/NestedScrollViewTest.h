#pragma once
// A test of the virtualised scroll view used inside itself: an outer list whose items each hold an
// inner grid of numbered items. The outer items' heights follow their inner grids, every inner
// grid takes its items from one shared pool, and outer items say when they leave the view.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_ScollViewItemPoolManager.h"
#include "ui/widgets/CUI_ScrollViewLayout.h"

namespace engine {
class Text;
}

// ---- inner grid ----

class ChildScrollViewItemData : public BaseItemModel {
 public:
  int32_t Name = 0;
};

class ChildScrollViewItem : public engine::Cloneable<ChildScrollViewItem, BaseScrollViewItem<ChildScrollViewItemData>> {
 public:
  engine::Ref<engine::Text> Name;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ChildScrollViewItem, Name)}; }

 protected:
  void OnSetData(const std::shared_ptr<ChildScrollViewItemData>& model, int32_t slotId) override;
};

class ChildScrollViewLayout
    : public engine::Cloneable<ChildScrollViewLayout, CUI_ScrollViewLayout<ChildScrollViewItem, ChildScrollViewItemData>> {};

class ChildScrollViewItemManager
    : public engine::Cloneable<ChildScrollViewItemManager,
                               CUI_ScollViewItemPoolManager<ChildScrollViewItem, ChildScrollViewItemData>> {};

// ---- outer list ----

class NestedScrollViewItemData : public BaseItemModel {
 public:
  // The grid's place: four columns of 125 × 150 in a row 500 wide.
  static constexpr float kWidth = 500.0f;
  static constexpr float kRowHeight = 150.0f;
  static constexpr int32_t kColumns = 4;
  std::vector<int32_t> Ids;

  // 500 wide and one 150-high row per four numbers, whatever the template's size; no numbers, no
  // height.
  engine::Vector2 CustomSlotSize(int32_t index, engine::Vector2 templateSize) const override;
  SlotSizeMode SizeMode() const override { return SlotSizeMode::CustomRectSize; }
};

class NestedScrollViewItem : public engine::Cloneable<NestedScrollViewItem, BaseScrollViewItem<NestedScrollViewItemData>> {
 public:
  static constexpr const char* kInvisibleFormat = "Item {0} became invisible, {1}";
  // The inner grid inside this item; an item without one of its own (a copy of the template still
  // pointing at the template's) builds it at its first data.
  engine::Ref<::ChildScrollViewLayout> ChildScrollViewLayout;
  // The pool every inner grid shares; its template is the inner items' template.
  engine::Ref<::ChildScrollViewItemManager> ChildScrollViewItemManager;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(NestedScrollViewItem, ChildScrollViewItemManager)};
  }

  void OnBecomeInvisible() override;

 protected:
  void OnSetData(const std::shared_ptr<NestedScrollViewItemData>& model, int32_t slotId) override;

 private:
  ::ChildScrollViewLayout* OwnInnerLayout();
};

class NestedScrollViewLayout
    : public engine::Cloneable<NestedScrollViewLayout, CUI_ScrollViewLayout<NestedScrollViewItem, NestedScrollViewItemData>> {};

// Fills the outer list with its ten fixed models at start: the numbers 1 to 100 once each.
class NestedScrollViewTest : public engine::MonoBehaviour {
 public:
  engine::Ref<NestedScrollViewLayout> layout;
  // The ten models in their order.
  static std::vector<std::shared_ptr<NestedScrollViewItemData>> Models();

 protected:
  void Start() override;
};
