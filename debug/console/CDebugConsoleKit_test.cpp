/*
 * Opens the whole console in a test engine and works it as a user would, by typing, pressing
 * buttons, tapping keys and choosing tabs. Results are read back from the labels and lists. Frames
 * are stepped between an action and its check wherever the console does the work in a later
 * update, such as running a command or redrawing the log.
 */
#include "debug/console/CDebugConsoleKit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "debug/console/CConsoleSetup.h"
#include "debug/console/ConsoleTabs.h"
#include "debug/console/OpenDebugConsole.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

// An empty component whose type name can be looked for in the hierarchy tab's component list.
class CGameCommandHostForTest : public engine::MonoBehaviour {};

class DebugConsoleTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The console's viewer tab stands the sample's built-in character templates.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    // Input state is shared by the whole process, so it is reset and the keyboard enabled before
    // each test.
    engine::InputSystem::ResetForTests();
    engine::InputSystem::EnableDevice(engine::InputSystem::keyboard());
  }
  void TearDown() override {
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  template <class T>
  T* Find() {
    // Inactive objects are included, because a tab's content is inactive unless its tab is chosen.
    auto found = engine::GameObject::FindObjectsOfType<T>(true);
    return found.empty() ? nullptr : found.front();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(DebugConsoleTest, ATypedCommandIsKeptRunAndAnsweredInTheLogTab) {
  CDebugConsoleKit* kit = OpenDebugConsole();
  ASSERT_NE(kit, nullptr);
  // Tabs are listed in the order they were added: the kit's own two first, then the tools.
  EXPECT_EQ(kit->TabNames(), (std::vector<std::string>{"Log", "Options", "Commands", "Localization", "Hierarchy", "Flags",
                                                       "Items", "Graphics", "Scroll test", "Chat test", "Viewer", "Effects",
                                                       "Team code", "Blur test", "Load/store", "Ragdoll", "Accessories"}));
  StepFrames(2);
  kit->ShowTab("Commands");
  StepFrames(2);
  auto* tab = Find<GameCommandTabController>();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->filterField);
  tab->filterField->Type("debug 7");
  auto* submit = engine::GameObject::Find("SubmitButton");
  ASSERT_NE(submit, nullptr);
  // Goes through the button's click event, so its link to the controller is tested too; the later
  // lines call the controller directly.
  submit->GetComponent<engine::Button>()->onClick.Invoke();
  StepFrames(5);
  // The line is kept in the history and the input is empty again.
  ASSERT_TRUE(tab->hierarchyControl);
  ASSERT_EQ(tab->hierarchyControl->list->Items().size(), 1u);
  EXPECT_EQ(static_cast<const GameCommandEntry&>(*tab->hierarchyControl->list->Items()[0]).HierarchyPath, "debug 7");
  EXPECT_EQ(tab->filterField->text(), "");
  // Blank lines are not kept; the same line twice is kept twice.
  tab->filterField->Type("   ");
  tab->GameCommandSubmitPressed();
  tab->filterField->Type("debug 7");
  tab->GameCommandSubmitPressed();
  StepFrames(5);
  // Three submits follow the same path, but the blank one leaves no entry, hence two.
  EXPECT_EQ(tab->hierarchyControl->list->Items().size(), 2u);

  kit->ShowTab("Log");
  // ShowTab only marks the log as changed; the labels are filled by a later Update.
  StepFrames(2);
  // The command's answer ends with a line break, which the console removes when it splits entries
  // into lines.
  EXPECT_TRUE(Has(kit->ShownLogLines(), "Successfully set debug mode to 7"));
  // Selecting a history line shows it whole in the detail area.
  tab->hierarchyControl->list->SelectedItem(tab->hierarchyControl->list->Items()[0]);
  EXPECT_EQ(tab->detailText->text(), "debug 7");
}

TEST_F(DebugConsoleTest, TheBackQuoteKeyShowsAndHidesThePanelAndTheTabsFollowIt) {
  CDebugConsoleKit* kit = OpenDebugConsole();
  kit->ShowTab("Hierarchy");
  StepFrames(2);
  std::vector<bool> seen;
  // Added after the console has opened, so only the two key taps are recorded: hidden first, then
  // shown.
  kit->onVisibilityChanged.Add([&seen](CDebugConsoleKit*, bool shown) { seen.push_back(shown); });
  engine::InputSystem::keyboard().Tap("backquote");
  StepFrames(2);
  EXPECT_FALSE(kit->IsVisible());
  auto* tab = Find<HierarchyTabController>();
  ASSERT_NE(tab, nullptr);
  // The tab follows the panel by switching off its own canvas.
  EXPECT_FALSE(tab->gameObject()->GetComponent<engine::Canvas>()->enabled());
  engine::InputSystem::keyboard().Tap("backquote");
  StepFrames(2);
  EXPECT_TRUE(kit->IsVisible());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // The game's options container is registered and declares no options.
  EXPECT_EQ(kit->OptionContainers().size(), 1u);
  // Choosing this tab redraws it at once, so no frame is needed before the check.
  kit->ShowTab("Options");
  EXPECT_EQ(kit->ShownOptionLines(), (std::vector<std::string>{"[Extra]", "  (no options)"}));
}

TEST_F(DebugConsoleTest, TheHierarchyListsPathsFiltersWithoutCaseAndShowsComponents) {
  // The objects are made before the tab is opened, so its first listing already contains them.
  engine::GameObject* root = engine::GameObject::Create("World");
  engine::GameObject* child = engine::GameObject::Create("Arm");
  child->transform()->SetParent(root->transform(), false);
  engine::GameObject* leaf = engine::GameObject::Create("Hand");
  leaf->transform()->SetParent(child->transform(), false);
  leaf->AddComponent<CGameCommandHostForTest>();
  const auto paths = HierarchyControl::GetAllHierarchyPath();
  EXPECT_TRUE(std::find(paths.begin(), paths.end(), "World") != paths.end());
  EXPECT_TRUE(std::find(paths.begin(), paths.end(), "World/Arm/Hand") != paths.end());

  CDebugConsoleKit* kit = OpenDebugConsole();
  kit->ShowTab("Hierarchy");
  StepFrames(2);
  auto* tab = Find<HierarchyTabController>();
  ASSERT_NE(tab, nullptr);
  // A filter typed while the toggle is off changes nothing; switched on, it filters ignoring case.
  tab->filterField->text("world/arm");
  const size_t all = tab->hierarchyControl->list->Items().size();
  EXPECT_GT(all, 3u);
  tab->filterToggle->isOn(true);
  // "world/arm" matches "World/Arm" and "World/Arm/Hand" but not "World" alone. The parent comes
  // first, so index 1 is the hand.
  ASSERT_EQ(tab->hierarchyControl->list->Items().size(), 2u);
  tab->hierarchyControl->list->SelectedItem(tab->hierarchyControl->list->Items()[1]);
  EXPECT_EQ(tab->detailText->text(), "World/Arm/Hand\n-- Attached Components --\nTransform\nCGameCommandHostForTest");
  tab->filterToggle->isOn(false);
  // Compared with a fresh count of the scene's paths, so the full list must be back.
  EXPECT_EQ(tab->hierarchyControl->list->Items().size(), HierarchyControl::GetAllHierarchyPath().size());
  // Changing the filter also clears the detail text of the earlier selection.
  EXPECT_EQ(tab->detailText->text(), "");
}

TEST(ConsolePreview, CutsAtWholeCharacters) {
  EXPECT_EQ(ConsolePreview(std::string(200, 'a')).size(), 180u);
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "字";
  // The limit counts characters, not bytes: this one takes three bytes in UTF-8, so 600 bytes are
  // cut to 540, which is 180 whole characters.
  EXPECT_EQ(ConsolePreview(wide).size(), 180u * 3);
  EXPECT_EQ(ConsolePreview("short"), "short");
}

}  // namespace
