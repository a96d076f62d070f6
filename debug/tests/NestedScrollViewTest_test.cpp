/*
 * Checks the nested list at two levels: the models with their slot sizes alone, and the finished
 * tab inside an open console. The tab's test reads the first grid, then taps the scroll button
 * step by step and compares the logged lines with the slots that went out of view. At the bottom
 * it looks for inner items that have changed their grid. The fixture lowers the log level to Debug
 * for each test, because the counted lines are written at that level.
 */
#include "debug/tests/NestedScrollViewTest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/base/CLog.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;

TEST(NestedScrollViewModels, TenModelsHoldOneToAHundredAndSizeTheirSlotsByRowsOfFour) {
  const auto models = NestedScrollViewTest::Models();
  ASSERT_EQ(models.size(), 10u);
  // Rows times 150: 16 numbers make 4 rows and 600, 19 make 5 rows and 750, 25 make 7 rows and
  // 1050.
  const float heights[] = {150, 600, 300, 600, 150, 750, 450, 150, 150, 1050};
  std::vector<int32_t> all;
  for (size_t i = 0; i < models.size(); ++i) {
    EXPECT_EQ(models[i]->SizeMode(), BaseItemModel::SlotSizeMode::CustomRectSize);
    // The template's size plays no part.
    const engine::Vector2 size = models[i]->CustomSlotSize(static_cast<int32_t>(i), {80, 40});
    EXPECT_FLOAT_EQ(size.x, 500.0f) << "model " << i + 1;
    EXPECT_FLOAT_EQ(size.y, heights[i]) << "model " << i + 1;
    all.insert(all.end(), models[i]->Ids.begin(), models[i]->Ids.end());
  }
  // An ASSERT, because the loop below reads up to index 99 and a shorter list would be read past
  // its end.
  ASSERT_EQ(all.size(), 100u);
  for (int32_t n = 1; n <= 100; ++n) EXPECT_EQ(all[static_cast<size_t>(n - 1)], n);

  // Counts on both sides of a row's border: 4 still fits one row and 5 opens the second, as do 8
  // and 9 for the next.
  const struct {
    int32_t count;
    float height;
  } edges[] = {{0, 0}, {1, 150}, {4, 150}, {5, 300}, {8, 300}, {9, 450}};
  for (const auto& c : edges) {
    NestedScrollViewItemData model;
    // The value 7 is only filler; the size depends on how many numbers there are.
    model.Ids.assign(static_cast<size_t>(c.count), 7);
    EXPECT_FLOAT_EQ(model.CustomSlotSize(0, {}).y, c.height) << c.count << " numbers";
  }
}

class NestedScrollTabTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Saved after the base set-up and put back before the base tear-down, so the change lies
    // wholly inside the fixture's life.
    level_ = CLog::CurrentLogLevel();
    CLog::CurrentLogLevel(CLog::LogLevel::Debug);
  }
  void TearDown() override {
    CLog::CurrentLogLevel(level_);
    EngineFixture::TearDown();
  }
  CLog::LogLevel level_ = CLog::LogLevel::Info;
};

// The console's tab: the grids show their numbers, scrolling sends outer items out of view with
// one line each, and inner items travel between the grids through the shared pool.
TEST_F(NestedScrollTabTest, TheTabShowsTheGridsAndScrollingSharesTheirItems) {
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  kit->ShowTab("Scroll test");
  // The list is filled in the driver's Start, so frames must pass before its slots can be read.
  StepFrames(3);
  GameObject* tab = kit->TabContent("Scroll test");
  ASSERT_NE(tab, nullptr);
  auto* layout = GameObject::FindObjectsOfType<NestedScrollViewLayout>().front();
  ASSERT_EQ(layout->SlotCount(), 10);
  // Slot 4 holds a single number and slot 9 holds 25, the least and the most rows among the
  // models.
  EXPECT_FLOAT_EQ(layout->SlotMap()[4]->Rect.height, 150.0f);
  EXPECT_FLOAT_EQ(layout->SlotMap()[9]->Rect.height, 1050.0f);

  // The first outer item's grid shows 1 to 4.
  NestedScrollViewItem* first = layout->TryGetViewItem(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->ChildScrollViewLayout.Get(), nullptr);
  std::vector<std::string> shown;
  for (int32_t i = 0; i < 4; ++i) {
    ChildScrollViewItem* child = first->ChildScrollViewLayout.Get()->TryGetViewItem(i);
    ASSERT_NE(child, nullptr);
    shown.push_back(child->Name.Get()->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4"}));
  // Where each inner item lives now.
  std::map<const ChildScrollViewItem*, const engine::Transform*> parentOf;
  // Taken before any scrolling, as the base for the comparison at the end. Items created later
  // have no entry and are not counted as moved.
  for (auto* c : GameObject::FindObjectsOfType<ChildScrollViewItem>()) parentOf[c] = c->transform()->parent();

  // Each outer slot that leaves the view writes one line: the lines of a scroll step are the slots
  // visible before it and not after it.
  auto visibleSlots = [&] {
    // Copies the ids, since the set of visible slots changes with the next tap.
    std::set<int32_t> ids;
    for (const auto* slot : layout->VisibleSlot()) ids.insert(slot->Id);
    return ids;
  };
  // Capture starts after the tab is shown, so lines written during opening do not enter the count.
  engine::LogCapture logs;
  auto* events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* down = tab->transform()->Find("ScrollDown")->gameObject();
  size_t left = 0;
  // Six steps of 0.2 make 1.2, more than the whole range of 1, so the list reaches the bottom
  // despite float rounding.
  for (int i = 0; i < 6; ++i) {
    const std::set<int32_t> before = visibleSlots();
    ASSERT_TRUE(events->Tap(down));
    // The tap only moves the scroll position; the layout needs frames to work out which slots are
    // visible.
    StepFrames(2);
    const std::set<int32_t> after = visibleSlots();
    // With slots 0, 1, 2 before and 1, 2, 3 after, slot 0 adds one. The sum runs over all steps,
    // as the captured log does too.
    for (int32_t id : before) left += after.count(id) ? 0 : 1;
    EXPECT_EQ(logs.Count(engine::LogType::Log, "became invisible, NestedScrollViewItem"), left) << "step " << i;
  }
  EXPECT_GT(left, 0u);
  auto* scroll = GameObject::FindObjectsOfType<engine::ScrollRect>().front();
  EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.0f) << "at the bottom";
  ASSERT_NE(layout->TryGetViewItem(9), nullptr);
  // The last grid shows 76 to 100, with items some of which served another grid before.
  std::set<std::string> lastShown;
  int moved = 0;
  ::ChildScrollViewLayout* lastGrid = layout->TryGetViewItem(9)->ChildScrollViewLayout.Get();
  ASSERT_NE(lastGrid, nullptr);
  for (int32_t i = 0; i < 25; ++i) {
    ChildScrollViewItem* child = lastGrid->TryGetViewItem(i);
    ASSERT_NE(child, nullptr) << i;
    lastShown.insert(child->Name.Get()->text());
    auto it = parentOf.find(child);
    // Items are known by their address, so a different parent means that the same object now sits
    // in another grid.
    if (it != parentOf.end() && it->second != child->transform()->parent()) ++moved;
  }
  // 25 different texts for 25 slots show that no number appears twice.
  EXPECT_EQ(lastShown.size(), 25u);
  EXPECT_TRUE(lastShown.count("76") && lastShown.count("100"));
  EXPECT_GT(moved, 0) << "inner items come from the shared pool, not a pool per grid";
}

}  // namespace
