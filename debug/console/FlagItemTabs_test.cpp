#include "debug/console/FlagItemTabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CItemData.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

class CountRowTest : public engine::testing::EngineFixture {
 protected:
  template <class Row>
  Row* FirstRow() {
    auto rows = engine::GameObject::FindObjectsOfType<Row>(true);
    return rows.empty() ? nullptr : rows.front();
  }
};

TEST_F(CountRowTest, RowsShowHeldCountsAndPutTypedTextBack) {
  CDebugConsoleKit* kit = OpenDebugConsole();
  kit->ShowTab("Items");
  kit->ShowTab("Flags");
  StepFrames(2);
  // The sample's tables are not loaded here: rows are bound by hand, as the tabs do for each id.
  auto* flagTab = engine::GameObject::FindObjectsOfType<FlagEditorTabController>(true).front();
  ASSERT_EQ(flagTab->_categories.size(), 1u);
  EXPECT_EQ(flagTab->_categories[0].CategoryGroup->header->text(), "Progress");

  auto* row = engine::GameObject::CreateUI("FlagRow", kit->TabArea())->AddComponent<FlagControl>();
  auto* spinnerGo = engine::GameObject::CreateUI("Spinner", row->transform());
  auto* field = spinnerGo->AddComponent<engine::InputField>();
  auto* spinner = spinnerGo->AddComponent<ConsoleNumberSpinner>();
  spinner->field = engine::Ref<engine::InputField>(field);
  row->NumberSpinner = engine::Ref<ConsoleNumberSpinner>(spinner);
  row->Title = engine::Ref<engine::Text>(engine::GameObject::CreateUI("Title", row->transform())->AddComponent<engine::Text>());
  row->_refreshPerFrame = 0;
  row->Bind("_Flag_NotHeld");
  // Without a player the flag is not held: 0.
  EXPECT_EQ(row->Title->text(), "_Flag_NotHeld");
  EXPECT_EQ(field->text(), "0");
  StepFrames(2);
  // A typed text that is not a whole number goes back to the shown count; a number stays until
  // the real count changes, and is never written anywhere.
  field->text("abc");
  EXPECT_EQ(field->text(), "0");
  field->text("42");
  EXPECT_EQ(field->text(), "42");
  row->Refresh();
  EXPECT_EQ(field->text(), "42") << "the count did not change, so the typed text stays";
  spinner->Step(+1);
  EXPECT_EQ(field->text(), "43");

  CItemData item;
  item.m_id = "_Item_NoName";
  auto* itemRow = engine::GameObject::CreateUI("ItemRow", kit->TabArea())->AddComponent<ItemControl>();
  itemRow->Title = engine::Ref<engine::Text>(engine::GameObject::CreateUI("Title", itemRow->transform())->AddComponent<engine::Text>());
  itemRow->Bind(item);
  EXPECT_EQ(itemRow->Title->text(), "_Item_NoName");
}

// The item tab lists every row of the sample's 82 items and more: the columns grow as long as the
// rows need and the tab scrolls to them.
TEST_F(CountRowTest, EveryRowIsLaidOutInReachOfTheTabsScrollView) {
  CDebugConsoleKit* kit = OpenDebugConsole();
  engine::GameObject* tab = engine::GameObject::CreateUI("Tab", kit->TabArea());
  engine::GameObject* content = engine::GameObject::CreateUI("Content", tab->transform());
  content->GetComponent<engine::RectTransform>()->sizeDelta(engine::Vector2(CDebugConsoleKit::kWidth, 940));
  consoletabs::MakeScrollable(tab, content);
  std::vector<engine::GameObject*> rows;
  for (int g = 0; g < 5; ++g) {
    engine::GameObject* group = engine::GameObject::CreateUI("Group" + std::to_string(g), content->transform());
    for (int r = 0; r < 30; ++r) {
      engine::GameObject* row = engine::GameObject::CreateUI("Row", group->transform());
      row->AddComponent<ItemControl>();
      rows.push_back(row);
    }
  }
  consoletabs::LayOutRows(content->transform(), CDebugConsoleKit::kWidth, 930);
  const float contentHeight = content->GetComponent<engine::RectTransform>()->sizeDelta().y;
  EXPECT_GT(contentHeight, 930.0f) << "155 slots in two columns need more than the tab's height";
  for (engine::GameObject* row : rows) {
    ASSERT_TRUE(row->activeSelf()) << "no row is hidden for lack of room";
    const engine::Vector3 at = row->transform()->position() - content->transform()->position();
    EXPECT_LE(-at.y, contentHeight) << "inside the content the scroll view moves";
  }
  auto* scroll = tab->GetComponent<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->vertical());
  EXPECT_FALSE(scroll->horizontal());
}

}  // namespace
