#include "battle/hud/CBUI_DropList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "ui/widgets/CL_ItemInventoryPage_ItemList.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using hudtest::Part;
using DropItem = CL_ItemInventoryPage_ItemListItem;

class DropListTest : public battletest::SampleBattleFixture {
 protected:
  CBUI_DropList* MakeList() {
    hud = hudtest::MakeShippedHud();
    if (!hud) return nullptr;
    ui = hud->GetComponent<CBUI_Manager>();
    Step();
    return ui->Reference.DropList.Get();
  }
  // The items of the list that are switched on.
  static std::vector<DropItem*> Shown(CL_ItemInventoryPage_ItemList* list) {
    std::vector<DropItem*> out;
    for (const auto& ref : list->items)
      if (ref && ref->gameObject()->activeSelf()) out.push_back(ref.Get());
    return out;
  }
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
};

TEST_F(DropListTest, TheMenuBarsDropButtonListsTheDropsAndTheBackKeyClosesIt) {
  CBUI_DropList* list = MakeList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->itemList);
  EXPECT_FALSE(list->IsShow());
  manager->DropBox = std::make_shared<CB_Manager_DropBox>();
  manager->DropBox->Dropped = {{"_Item_Book_Legends_P1", 2, {}}, {"_Item_NoSuchThing", 1, {}}, {"_Item_Book_Legends_P3", 1, {}}};

  Part<CUI_UGUIButton>(hud, "MenuBar/Bar/RewardBtn")->SimulateClickOnce();
  ASSERT_TRUE(list->IsShow());
  EXPECT_TRUE(Part(hud, "DropList/Wrap")->activeSelf());
  EXPECT_TRUE(ui->IsItemInManage(list));
  EXPECT_TRUE(ui->HasAutoBlock());
  // An item the table lacks is left out; the others keep their order, each with its quantity.
  std::vector<DropItem*> shown = Shown(list->itemList.Get());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->getItemData()->m_id, "_Item_Book_Legends_P1");
  EXPECT_EQ(shown[0]->ItemView()->Text(), "2");
  EXPECT_EQ(shown[1]->getItemData()->m_id, "_Item_Book_Legends_P3");
  EXPECT_EQ(shown[1]->ItemView()->transform()->parent(), shown[1]->ItemViewTrs.Get()) << "each copy has its own view";
  EXPECT_NE(shown[0]->ItemView(), shown[1]->ItemView());
  // The drops answer a press with their tooltip, so their views answer nothing themselves.
  EXPECT_TRUE(shown[0]->button->IsEnabled());

  // Opened again, the list is filled anew rather than added to.
  ui->DismissLastOverlayItem();
  EXPECT_FALSE(list->IsShow());
  EXPECT_FALSE(ui->IsItemInManage(list));
  ui->ShowDropList();
  StepFrames(2);
  EXPECT_EQ(Shown(list->itemList.Get()).size(), 2u);
  EXPECT_EQ(list->itemList->items.size(), 2u);
  Part<CUI_UGUIButton>(hud, "DropList/Wrap/ExitBtn")->SimulateClickOnce();
  EXPECT_FALSE(list->IsShow());
}

// The shipped drop list's item list: sized to the rows by copying its first item, each item set up
// with its row, count and callbacks, a hold ending with its release instead of a press, the press
// feedback on the item view, and the scroll back to the start.
TEST_F(DropListTest, TheItemListSizesToItsRowsAndAHoldDoesNotAlsoPress) {
  CBUI_DropList* drops = MakeList();
  ASSERT_TRUE(drops && drops->itemList);
  drops->Show(true, false);
  CL_ItemInventoryPage_ItemList* list = drops->itemList.Get();
  std::vector<std::shared_ptr<CItemData>> rows;
  for (const char* id : {"_Item_Book_Legends_P1", "_Item_Book_Legends_P2", "_Item_Book_Legends_P3"})
    rows.push_back(CDatabase::Item().GetData(id));
  ASSERT_TRUE(rows[0] && rows[1] && rows[2]);
  struct Calls {
    int pressed = 0, held = 0, holdEnded = 0;
    DropItem* last = nullptr;
  };
  auto calls = std::make_shared<Calls>();
  auto pressed = [calls](DropItem* i) { ++calls->pressed, calls->last = i; };
  auto held = [calls](DropItem* i) { ++calls->held, calls->last = i; };
  auto ended = [calls](DropItem* i) { ++calls->holdEnded, calls->last = i; };

  engine::RectTransform* content = list->scrollRect() ? list->scrollRect()->content() : nullptr;
  ASSERT_TRUE(content);
  content->anchoredPosition({0.0f, 400.0f});
  list->SetItems(rows, {1200, 1, 35}, pressed, held, ended);
  EXPECT_EQ(content->anchoredPosition().y, 0.0f) << "filling scrolls back to the start";
  std::vector<DropItem*> shown = Shown(list);
  ASSERT_EQ(shown.size(), 3u);
  const char* texts[] = {"1,200", "1", "35"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i]->getItemData(), rows[i]);
    EXPECT_EQ(shown[i]->ItemView()->Text(), texts[i]);
    EXPECT_TRUE(shown[i]->ItemView()->gameObject()->activeSelf());
  }
  // Laid out on the grid from the first item's place.
  EXPECT_EQ(shown[1]->transform()->localPosition().x - shown[0]->transform()->localPosition().x, list->ItemSize.x);

  IUI_Button* button = shown[1]->button.Get();
  ASSERT_TRUE(button && button->IsEnabled());
  button->CallOnPressed();
  EXPECT_EQ(calls->pressed, 1);
  EXPECT_EQ(calls->last, shown[1]);
  // A hold runs its callback and leaves the click to come; the release ends the hold only.
  EXPECT_FALSE(button->CallOnHold()) << "the click is not cancelled";
  EXPECT_TRUE(shown[1]->hold);
  button->CallOnPressed();
  EXPECT_EQ(calls->held, 1);
  EXPECT_EQ(calls->holdEnded, 1);
  EXPECT_EQ(calls->pressed, 1);
  EXPECT_FALSE(shown[1]->hold);
  button->CallOnPressed();
  EXPECT_EQ(calls->pressed, 2) << "the next press presses again";

  // A pointer down darkens and grows the view over half a second; the release restores it.
  CItemView* view = shown[1]->ItemView();
  button->CallOnDown();
  StepFrames(40);
  EXPECT_FLOAT_EQ(view->transform()->localScale().x, 1.2f);
  EXPECT_EQ(view->GetImageColor().r, 0.5f);
  button->CallOnUp();
  StepFrames(40);
  EXPECT_FLOAT_EQ(view->transform()->localScale().x, 1.0f);
  EXPECT_EQ(view->GetImageColor().r, 1.0f);

  // Fewer rows: the surplus is switched off and kept; only a pressed callback, so a hold ends
  // with nothing at all.
  list->SetItems({rows[2]}, {4}, pressed);
  EXPECT_EQ(Shown(list).size(), 1u);
  EXPECT_EQ(list->items.size(), 3u);
  shown[0]->button->CallOnHold();
  shown[0]->button->CallOnPressed();
  EXPECT_EQ(calls->pressed, 2);
  // No callback: the item view answers by itself; no row: the item is dead and shows nothing.
  list->SetItems({rows[0], nullptr}, {1, 1}, nullptr);
  shown = Shown(list);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0]->button->IsEnabled());
  EXPECT_TRUE(shown[0]->ItemView()->gameObject()->activeSelf());
  EXPECT_FALSE(shown[1]->button->IsEnabled());
  EXPECT_FALSE(shown[1]->ItemView()->gameObject()->activeSelf());
}

}  // namespace
