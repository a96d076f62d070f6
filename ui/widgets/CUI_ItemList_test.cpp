/*
 * Runs the item list inside a small scroll view and checks cloning, grid placement and hiding by
 * the bound. Make wires the list to one template cell and steps once so that Start runs; the tests
 * then work through the list's public members and read back the cells' positions and active flags.
 */
#include "ui/widgets/CUI_ItemList.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_ItemListItem.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class Cell : public engine::Cloneable<Cell, CUI_ItemListItem> {};
class CellList : public engine::Cloneable<CellList, CUI_ItemList<Cell>> {};

class ItemListTest : public engine::testing::EngineFixture {
 protected:
  CellList* Make(int preInstantiate) {
    GameObject* root = GameObject::CreateUI("List");
    // The root stays inactive until the scroll view, the count and the template are set, because
    // Start reads the count and the items.
    root->SetActive(false);
    auto* list = root->AddComponent<CellList>();
    auto* viewport = GameObject::CreateUI("Viewport", root->transform());
    scroll_ = viewport->AddComponent<engine::ScrollRect>();
    auto* content = GameObject::CreateUI("Content", viewport->transform());
    scroll_->content(dynamic_cast<engine::RectTransform*>(content->transform()));
    list->ScrollRect = scroll_;
    list->PreInstantiateCount = preInstantiate;
    auto* first = GameObject::CreateUI("Cell", content->transform())->AddComponent<Cell>();
    first->transform()->localPosition({10, -10, 0});
    list->items.emplace_back(first);
    root->SetActive(true);
    Step();
    return list;
  }
  engine::ScrollRect* scroll_ = nullptr;
};

TEST_F(ItemListTest, CountsCloneAndSwitchOff) {
  CellList* list = Make(5);
  // Pre-made at start, switched off.
  ASSERT_EQ(list->items.size(), 5u);
  EXPECT_FALSE(list->items[4]->gameObject()->activeSelf());
  // The five existing items are reused and two clones added; a clone's index is its place at the
  // end, here 5 and 6.
  std::vector<Cell*> seven = list->SetItemListCount(7);
  ASSERT_EQ(seven.size(), 7u);
  EXPECT_EQ(seven[5]->Index(), 5);
  EXPECT_EQ(seven[6]->Index(), 6);
  EXPECT_TRUE(list->SetItemListCount(0).empty());
  // Shrinking only switches items off; they stay for reuse, and GetElement goes by this size, not
  // by the shown count.
  EXPECT_EQ(list->items.size(), 7u);
  for (auto& item : list->items) EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_EQ(list->GetElement(7), nullptr);
}

TEST_F(ItemListTest, GridCellsAndContentSize) {
  CellList* list = Make(1);
  list->PositioningMode = CellList::EPositioningMode::ListDefine;
  list->RowItemCount = 3;
  list->ItemSize = {100, -120};
  list->ScrollRectSizeoffset = {0, 40};
  list->SetItemListCount(7);
  list->ResetPosition(false);
  // Item 6 falls in column 6 % 3 = 0 and row 6 / 3 = 2, so its y is -10 + 2 * -120 = -250.
  const Vector3 expected[] = {{10, -10, 0},  {110, -10, 0}, {210, -10, 0}, {10, -130, 0},
                              {110, -130, 0}, {210, -130, 0}, {10, -250, 0}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list->items[static_cast<size_t>(i)]->transform()->localPosition(), expected[i]) << i;
  // The size counts steps between rows, (7 - 1) / 3 = 2, so 2 * 120 is added to the offset of 40.
  EXPECT_FLOAT_EQ(scroll_->content()->sizeDelta().y, 40.0f + 240.0f);
}

TEST_F(ItemListTest, AutoHideKeepsTheBoundsEdgeInside) {
  CellList* list = Make(1);
  list->SetItemListCount(3);
  list->AutoHideOutListItem = true;
  list->AutoHideBound = engine::Rect(0, 0, 300, 300);
  list->items[0]->transform()->localPosition({300, -300, 0});  // exactly on the corner: inside
  list->items[1]->transform()->localPosition({301, -10, 0});   // right of the bound
  list->items[2]->transform()->localPosition({10, -301, 0});   // below it
  Step();
  EXPECT_TRUE(list->items[0]->gameObject()->activeSelf());
  EXPECT_FALSE(list->items[1]->gameObject()->activeSelf());
  EXPECT_FALSE(list->items[2]->gameObject()->activeSelf());
  // A switched-off item stays off inside the bound.
  list->SetItemListCount(0);
  list->items[0]->transform()->localPosition({10, -10, 0});
  // The item is now inside the bound, but ShowInList also asks the flag that SetItemListCount(0)
  // cleared.
  Step();
  EXPECT_FALSE(list->items[0]->gameObject()->activeSelf());
}

}  // namespace
