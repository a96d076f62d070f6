#include "debug/console/FlagItemTabs.h"

#include <gtest/gtest.h>

#include "data/CItemData.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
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

}  // namespace
