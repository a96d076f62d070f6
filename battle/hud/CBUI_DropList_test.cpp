#include "battle/hud/CBUI_DropList.h"

#include <gtest/gtest.h>

#include "battle/core/CB_Manager.h"
#include "battle/core/SampleBattleSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using hudtest::Part;

class DropListTest : public battletest::SampleBattleFixture {};

TEST_F(DropListTest, TheMenuBarsDropButtonListsTheDropsAndTheBackKeyClosesIt) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  auto* ui = hud->GetComponent<CBUI_Manager>();
  Step();
  CBUI_DropList* list = ui->Reference.DropList.Get();
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->IsShow());
  manager->DropBox = std::make_shared<CB_Manager_DropBox>();
  manager->DropBox->Dropped = {{"_Item_Book_Legends_P1", 2, {}}, {"_Item_NoSuchThing", 1, {}}, {"_Item_Book_Legends_P3", 1, {}}};

  Part<CUI_UGUIButton>(hud, "MenuBar/Bar/RewardBtn")->SimulateClickOnce();
  ASSERT_TRUE(list->IsShow());
  EXPECT_TRUE(Part(hud, "DropList/Wrap")->activeSelf());
  EXPECT_TRUE(ui->IsItemInManage(list));
  EXPECT_TRUE(ui->HasAutoBlock());
  // An item the table lacks is left out; the others keep their order.
  ASSERT_EQ(list->Rows().size(), 2u);
  EXPECT_EQ(list->Rows()[0].itemId, "_Item_Book_Legends_P1");
  EXPECT_EQ(list->Rows()[0].quantity, 2);
  EXPECT_EQ(list->Rows()[1].itemId, "_Item_Book_Legends_P3");
  engine::Transform* items = Part<engine::Transform>(hud, "DropList/Wrap/List/Items");
  ASSERT_EQ(items->childCount(), 2);
  EXPECT_EQ(items->GetChild(0)->Find("Quantity")->gameObject()->GetComponent<engine::Text>()->text(), "x2");

  // Opened again, the list is made anew rather than added to.
  ui->DismissLastOverlayItem();
  EXPECT_FALSE(list->IsShow());
  EXPECT_FALSE(ui->IsItemInManage(list));
  ui->ShowDropList();
  StepFrames(2);
  EXPECT_EQ(items->childCount(), 2);
  Part<CUI_UGUIButton>(hud, "DropList/Wrap/ExitBtn")->SimulateClickOnce();
  EXPECT_FALSE(list->IsShow());
}

}  // namespace
