/*
 * Builds small tab groups in code and checks how presses, direct selection, listeners and sibling
 * order act on them. Each test gets its group from MakeGroup, which returns it already active with
 * a default tab, then works through the off-look buttons or SetTab. The outcome is read back from
 * the index, the active flags of looks and contents, the log and the sibling positions.
 */
#include "ui/widgets/CUI_Tab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

class TabTest : public engine::testing::EngineFixture {
 protected:
  // Tabs under one parent, each with an on look and an off look holding its button.
  CUI_Tab* MakeGroup(int tabs, int contents, int defaultIndex = 0) {
    auto* root = engine::GameObject::CreateUI("Tabs");
    // The root stays inactive until tabs, contents and default index are filled in, so the group
    // first becomes active with its lists complete.
    root->SetActive(false);
    auto* group = root->AddComponent<CUI_Tab>();
    for (int i = 0; i < tabs; ++i) {
      auto* go = engine::GameObject::CreateUI("Tab" + std::to_string(i), root->transform());
      auto* tab = go->AddComponent<CUI_TabButton>();
      tab->OnState = engine::GameObject::CreateUI("On", go->transform());
      tab->OffState = engine::GameObject::CreateUI("Off", go->transform());
      tab->OffStateButton = engine::GameObject::CreateUI("Button", tab->OffState->transform())->AddComponent<CUI_UGUIButton>();
      group->Tabs.push_back(tab);
    }
    for (int i = 0; i < contents; ++i) group->Contents.push_back(engine::GameObject::CreateUI("Content"));
    group->DefaultIndex(defaultIndex);
    root->SetActive(true);
    Step();
    return group;
  }
  // Goes through the button on the off look, so a press takes the route that asks the listeners,
  // unlike SetTab.
  static void Press(CUI_Tab* g, int i) { g->Tabs[static_cast<size_t>(i)]->OffStateButton->SimulateClickOnce(); }
  static bool On(CUI_Tab* g, int i) { return g->Tabs[static_cast<size_t>(i)]->OnState->activeSelf(); }
  static bool Shown(CUI_Tab* g, int i) { return g->Contents[static_cast<size_t>(i)]->activeSelf(); }
};

TEST_F(TabTest, PressSelectsAndPagesMayVeto) {
  CUI_Tab* g = MakeGroup(3, 3, 1);
  EXPECT_EQ(g->GetCurrentIndex(), 1);
  EXPECT_TRUE(On(g, 1));
  EXPECT_FALSE(g->Tabs[1]->OffState->activeSelf());
  Press(g, 2);
  EXPECT_EQ(g->GetCurrentIndex(), 2);
  EXPECT_TRUE(Shown(g, 2));
  EXPECT_FALSE(Shown(g, 1));

  std::vector<int32_t> asked;
  bool allow = false;
  g->onTabChanged.Add([&](CUI_Tab*, int32_t i) {
    asked.push_back(i);
    return true;
  });
  g->onTabChanged.Add([&](CUI_Tab*, int32_t) { return allow; });  // the last answer counts
  int pagePresses = 0;
  g->Tabs[0]->OnPressed = [&](CUI_TabButton*) { ++pagePresses; };
  // Both listeners run: the first records 0 and agrees, the second answers false, so tab 2 stays.
  Press(g, 0);
  EXPECT_EQ(g->GetCurrentIndex(), 2) << "vetoed";
  EXPECT_TRUE(On(g, 2));
  EXPECT_TRUE(Shown(g, 2));
  EXPECT_EQ(pagePresses, 1) << "the page's callback still ran";
  allow = true;
  Press(g, 0);
  EXPECT_EQ(g->GetCurrentIndex(), 0);
  g->SetTab(1);  // a page's own choice is not asked
  // One entry for each of the two presses on tab 0; SetTab(1) adds none.
  EXPECT_EQ(asked, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(g->GetCurrentIndex(), 1);
}

TEST_F(TabTest, OutOfRangeChangesNothing) {
  CUI_Tab* g = MakeGroup(4, 2);
  engine::LogCapture log;
  for (int32_t bad : {-1, 4}) g->SetTab(bad);
  EXPECT_EQ(log.Count(engine::LogType::Warning, "tab index out of range"), 2u);
  EXPECT_EQ(g->GetCurrentIndex(), 0);
  EXPECT_TRUE(On(g, 0));
  EXPECT_TRUE(Shown(g, 0));
  // More tabs than contents: tab 3 hides both contents.
  g->SetTab(3);
  EXPECT_FALSE(Shown(g, 0));
  EXPECT_FALSE(Shown(g, 1));
  EXPECT_TRUE(On(g, 3));

  // No tabs at all: the default has nothing to select.
  log.Clear();
  CUI_Tab* none = MakeGroup(0, 1);
  EXPECT_EQ(none->GetTabCount(), 0);
  // The one warning comes from MakeGroup, where default 0 is already out of range with zero tabs.
  EXPECT_EQ(log.Count(engine::LogType::Warning, "tab index out of range"), 1u);
  none->SetTab(0);
}

TEST_F(TabTest, SelectedTabIsDrawnOnTop) {
  struct Case {
    int selected;
    std::vector<int> positions;  // sibling position of tab 0, 1, 2
  };
  // With tab 1 selected the children run tab 2, tab 0, tab 1 from bottom to top: the selected tab
  // comes last and the tabs after it lie lowest, in reverse. The second case selects the tab that
  // is already current and still expects the new order.
  const Case cases[] = {{1, {1, 2, 0}}, {0, {2, 1, 0}}, {2, {0, 1, 2}}};
  for (const Case& c : cases) {
    CUI_Tab* g = MakeGroup(3, 0);
    g->AutoUpdateOrderOfTab = true;
    g->SetTab(c.selected);
    std::vector<int> got;
    for (const auto& t : g->Tabs) got.push_back(t->transform()->GetSiblingIndex());
    EXPECT_EQ(got, c.positions) << "selected " << c.selected;
  }
}

}  // namespace
