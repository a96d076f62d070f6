/*
 * Runs the bar inside a complete HUD and checks the effect of each action on the bar's own
 * getters, on the HUD objects found by path, and on the battle UI manager and game settings it
 * shares with other parts. The fixture builds one HUD per test and runs a frame before the body
 * starts. Bodies then call the bar directly, tap keys, or go through the manager's back handling.
 * Work that plays out over time needs Step calls between the action and the check. The stored game
 * speed outlives a HUD, so it is put back after each test.
 */
#include "battle/hud/CBUI_MenuBar.h"

#include <gtest/gtest.h>

#include <map>

#include "battle/core/CB_Manager.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/HudTestSupport.h"
#include "data/CB_LevelData.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "battle/hud/CBUI_Menu.h"
#include "ui/popups/CUI_Utility.h"
#include "core/device/CPlayerSetting.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "data/CLocalizationManager.h"
#include "lobby/settings/CUI_GameSetting.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using EState = CBUI_Manager::EState;
using GameSetting = CPlayerSetting::GameSetting;
using hudtest::Part;

// The menu bar of the shipped HUD, before the battle's set-up has ended.
class MenuBarTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    hud = hudtest::MakeShippedHud();
    ASSERT_TRUE(hud);
    ui = hud->GetComponent<CBUI_Manager>();
    bar = Part<CBUI_MenuBar>(hud, "MenuBar");
    ASSERT_TRUE(ui && bar);
    Step();
  }
  // Several tests end with a stored speed of 2 or 3; writing 1 here keeps the next test from
  // starting with it.
  void TearDown() override {
    GameSetting::GameSpeed(1);
    SampleBattleFixture::TearDown();
  }
  engine::GameObject* hud = nullptr;
  CBUI_Manager* ui = nullptr;
  CBUI_MenuBar* bar = nullptr;
};

TEST_F(MenuBarTest, TheSpeedButtonCyclesWithinWhatTheAccountAllows) {
  // Without the monthly battle card the highest speed is 3.
  struct Case {
    int32_t from;
    const char* action;
    int32_t to;
  };
  // Toggling wraps while stepping clamps: from 3, toggle gives 1 but faster stays at 3, and slower
  // from 1 stays at 1. A stored 4 is above the limit of 3, and toggling it also lands on 1.
  const Case cases[] = {{1, "toggle", 2}, {2, "toggle", 3}, {3, "toggle", 1}, {4, "toggle", 1},
                        {1, "slower", 1}, {3, "faster", 3}, {2, "faster", 3}, {3, "slower", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.action);
    // The speed is stored without telling the bar, so the bar's shown speed can be stale here. For
    // {3, faster} the bar still shows 1 from the case before; a step counted from that would give
    // 2, so the expected 3 holds only if the stored value is used.
    GameSetting::GameSpeed(c.from);
    if (std::string(c.action) == "toggle") bar->ToggleSpeed();
    else bar->SpeedUp(std::string(c.action) == "faster" ? 1 : -1);
    EXPECT_EQ(GameSetting::GameSpeed(), c.to);
    EXPECT_FLOAT_EQ(CB_Manager::GameTime::gameTimeScale(), GameSetting::GameSpeedFactor(c.to));
    EXPECT_EQ(bar->ShownSpeed(), c.to);
    // Exactly one of the four speed objects may be active, the one for the new speed.
    for (int32_t s = 1; s <= 4; ++s)
      EXPECT_EQ(Part(hud, "MenuBar/Bar/SpeedBtn/Speed" + std::to_string(s))->activeSelf(), s == c.to);
  }
}

// The fixture's bar has already started when 4 is stored, so a second HUD is needed to see what a
// starting bar does with it.
TEST_F(MenuBarTest, AStoredTopSpeedIsLoweredWithoutTheCardWhenTheBarStarts) {
  GameSetting::GameSpeed(4);
  engine::GameObject* second = hudtest::MakeShippedHud();
  ASSERT_TRUE(second);
  Step();
  EXPECT_EQ(GameSetting::GameSpeed(), 3);
  EXPECT_EQ(Part<CBUI_MenuBar>(second, "MenuBar")->ShownSpeed(), 3);
}

TEST_F(MenuBarTest, AStateAskedForWhileTheMenuIsOpenComesWhenItCloses) {
  ui->SetUIState(EState::PlayerTurn, false);
  bar->ShowMenu(true, true);
  EXPECT_EQ(ui->CurrentUIState(), EState::Menu);
  EXPECT_TRUE(ui->IsItemInManage(bar));
  EXPECT_TRUE(Part(hud, "MenuBar/MenuBlock")->activeSelf());
  // EnemyTurn is requested over an open menu that was entered from PlayerTurn. The state stays
  // Menu for now, and closing must lead to EnemyTurn, the later request, rather than back to
  // PlayerTurn.
  ui->SetUIState(EState::EnemyTurn, false);
  EXPECT_EQ(ui->CurrentUIState(), EState::Menu);
  // The manager's back handling closes the menu as the last overlay item.
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_FALSE(bar->IsMenuShowing());
  EXPECT_FALSE(ui->IsItemInManage(bar));
  EXPECT_EQ(ui->CurrentUIState(), EState::EnemyTurn);
  EXPECT_FALSE(Part(hud, "MenuBar/MenuBlock")->activeSelf());
}

// The settings panel opened from the menu is a battle overlay that holds auto play; the manager's
// back handling closes it like its exit and brings the bar back.
TEST_F(MenuBarTest, TheSettingsPanelIsABattleOverlayThatTheBackHandlingCloses) {
  // Called without opening the menu first, so the panel is the only overlay and one dismissal must
  // leave the manager with none.
  bar->OpenSetting();
  engine::GameObject* part = Part(hud, "MenuBar/GameSetting");
  ASSERT_NE(part, nullptr);
  CUI_GameSetting* panel = part->GetComponent<CUI_GameSetting>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsShow());
  EXPECT_TRUE(ui->IsItemInManage(panel));
  EXPECT_TRUE(ui->HasAutoBlock());
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  EXPECT_FALSE(panel->IsShow());
  EXPECT_FALSE(ui->IsItemInManage(panel));
  EXPECT_FALSE(ui->HasOverlayUI());
}

// The battle's settings panel shows and hides through its clip, as the lobby's does: hidden, it
// stays active at the clip's end, drawn at no alpha and taking no presses; the tabbed menu's copy
// of it carries the same clip.
TEST_F(MenuBarTest, TheSettingsPanelFadesInAndOutThroughItsClip) {
  // Thirty frames are enough for the show or hide clip to reach its end; checks of a final look
  // come after this.
  auto settle = [&] {
    for (int i = 0; i < 30; ++i) Step();
  };
  struct Look {
    bool active;
    float alpha;
    bool blocks;
  };
  // A missing canvas group reads as alpha -1, which fails each alpha check that expects 0, 1 or a
  // value above 0, instead of passing as hidden.
  auto look = [](CUI_GameSetting* panel) {
    engine::CanvasGroup* group = panel->GetComponent<engine::CanvasGroup>();
    return Look{panel->gameObject()->activeSelf(), group ? group->alpha() : -1.0f, group && group->blocksRaycasts()};
  };
  CUI_GameSetting* panel = Part<CUI_GameSetting>(hud, "MenuBar/GameSetting");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->animator.Get(), nullptr) << "the panel has its show and hide clip";
  bar->OpenSetting();
  settle();
  Look open = look(panel);
  EXPECT_TRUE(open.active);
  EXPECT_FLOAT_EQ(open.alpha, 1.0f);
  EXPECT_TRUE(open.blocks);
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  // A single frame, not settle, so that the fade is caught partway.
  Step();
  const Look closing = look(panel);
  EXPECT_GT(closing.alpha, 0.0f) << "the hide plays over frames, not at once";
  EXPECT_LT(closing.alpha, 1.0f);
  settle();
  const Look closed = look(panel);
  EXPECT_TRUE(closed.active) << "hidden at the clip's end, not switched off";
  EXPECT_FLOAT_EQ(closed.alpha, 0.0f);
  EXPECT_FALSE(closed.blocks);
  // Opening again shows that the hidden end state, zero alpha and no raycasts, is undone by the
  // next show.
  bar->OpenSetting();
  settle();
  open = look(panel);
  EXPECT_FLOAT_EQ(open.alpha, 1.0f);
  EXPECT_TRUE(open.blocks);
  EXPECT_TRUE(ui->DismissLastOverlayItem());
  settle();

  CBUI_Menu* menu = CBUI_Menu::Instance();
  ASSERT_NE(menu, nullptr);
  menu->SetUp();
  auto* copy = dynamic_cast<CUI_GameSetting*>(menu->GameSetting());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->animator.Get(), nullptr);
  // An animator reference still pointing at another panel would fade that one while this copy
  // stayed as it was.
  EXPECT_EQ(copy->animator->gameObject(), copy->gameObject()) << "the copy's clip plays the copy";
  EXPECT_FALSE(copy->IsShow()) << "made hidden";
}

// The shipped HUD holds the whole panel: the three volume sliders, the nine settings under their
// three titles, and a back button that closes it as the back handling does.
TEST_F(MenuBarTest, TheShippedSettingsPanelHasItsControlsAndItsBackButtonBringsTheBarBack) {
  bar->OpenSetting();
  Step();
  CUI_GameSetting* panel = Part<CUI_GameSetting>(hud, "MenuBar/GameSetting");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsShow());
  for (engine::Slider* slider : {panel->musicVolume.Get(), panel->voiceVolume.Get(), panel->sfxVolume.Get()})
    EXPECT_NE(slider, nullptr);
  ASSERT_TRUE(panel->BackBtn);
  // The rows below the list's viewport are bound once scrolled to.
  const int32_t count = static_cast<int32_t>(panel->RowModels().size());
  // Keyed by row index, so rows seen both before and after scrolling count once and the labels
  // come out in list order. A leading # marks a title row.
  std::map<int32_t, std::string> seen;
  auto collect = [&] {
    for (int32_t i = 0; i < count; ++i)
      if (GameSettingScrollViewItem* row = panel->RowAt(i); row && !seen.count(i))
        seen[i] = row->IsTitle ? "#" + row->TitleText->UIText->text() : row->GameSettingText->UIText->text();
  };
  collect();
  ASSERT_NE(panel->GameSettingScrollViewLayout.Get(), nullptr);
  panel->GameSettingScrollViewLayout->ScrollToBottom(false);
  Step();
  Step();
  collect();
  std::vector<std::string> shown;
  for (const auto& [index, label] : seen) shown.push_back(label);
  // Three titles plus nine settings.
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown.front(), "#" + CLocalizationManager::GetString("GameSetting.Control"));
  EXPECT_EQ(shown.back(), CLocalizationManager::GetString("GameSetting.AutoCameraInPlayerTurn"));
  // A title with no text would be stored as a bare #, so both forms of an empty label are checked.
  for (const std::string& label : shown) EXPECT_FALSE(label.empty() || label == "#");

  // A row writes its setting at once.
  panel->GameSettingScrollViewLayout->ScrollToTop(false);
  Step();
  Step();
  GameSettingScrollViewItem* confirm = panel->RowAt(1);
  ASSERT_NE(confirm, nullptr);
  // The toggle must start off, otherwise switching it on would change nothing and prove nothing.
  ASSERT_FALSE(confirm->Toggle->isOn());
  confirm->Toggle->isOn(true);
  EXPECT_TRUE(CPlayerSetting_GameSetting::AutoMoveConfirm());

  // Clicks the real button component, so the test also covers the wiring between the button and
  // closing the panel.
  panel->BackBtn.Get()->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  Step();
  EXPECT_FALSE(panel->IsShow());
  EXPECT_FALSE(ui->IsItemInManage(panel));
  EXPECT_FALSE(ui->HasAutoBlock());
  EXPECT_TRUE(Part(hud, "MenuBar/Bar")->activeSelf());
}

// The last tick starts at -1, so the first 5 counts as a change and pops once, the repeated 5 adds
// nothing, and 6 makes two.
TEST_F(MenuBarTest, TheTickPopsOnlyWhenItChangesAndDropsCount) {
  bar->SetTick(5);
  bar->SetTick(5);
  EXPECT_EQ(bar->TickPops(), 1);
  EXPECT_EQ(Part<engine::Text>(hud, "MenuBar/Bar/Tick")->text(), "5");
  bar->SetTick(6);
  EXPECT_EQ(bar->TickPops(), 2);

  bar->CurrentDropsNumber(2);
  bar->DropsIncrement();
  EXPECT_EQ(bar->CurrentDropsNumber(), 3);
  EXPECT_EQ(Part<engine::Text>(hud, "MenuBar/Bar/Drops/Number")->text(), "3");
  bar->SetWave(2, 3);
  EXPECT_EQ(Part<engine::Text>(hud, "MenuBar/Bar/Wave")->text(), "2 3");

  bar->SetMenuBtnEnable(false);
  EXPECT_FALSE(Part(hud, "MenuBar/Bar/MenuBtn")->activeSelf());
  EXPECT_TRUE(Part(hud, "MenuBar/Bar/MenuDisable")->activeSelf());
}

TEST_F(MenuBarTest, TheBarFollowsTheUiState) {
  // The states run in order on one bar that starts shown. Expected values alternate, so after the
  // first case each one needs a real switch and a state that was ignored would fail.
  const std::pair<EState, bool> cases[] = {{EState::PlayerTurn, true}, {EState::PlayerTurn_CardControl, false},
                                           {EState::EnemyTurn, true},  {EState::GameEnd, false},
                                           {EState::NoUnitTurn, true}, {EState::Formation, false}};
  for (const auto& [state, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    bar->OnUIState(state, false);
    EXPECT_EQ(bar->IsShowing(), shown);
  }
}

TEST_F(MenuBarTest, TheSpeedKeysChangeTheSpeedAndANewLanguageKeepsTheKeyboardHintHidden) {
  struct Case {
    int32_t from;
    const char* key;
    int32_t to;
  };
  // Without the monthly battle card the keys stay between 1 and 3.
  for (const Case& c : {Case{1, "equals", 2}, Case{3, "equals", 3}, Case{2, "minus", 1}, Case{1, "minus", 1}}) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from));
    GameSetting::GameSpeed(c.from);
    // The tap takes effect in the frame that follows, so the speed is checked only after Step.
    engine::InputSystem::keyboard().Tap(c.key);
    Step();
    EXPECT_EQ(GameSetting::GameSpeed(), c.to);
    EXPECT_EQ(bar->ShownSpeed(), c.to);
  }

  engine::GameObject* hint = Part(hud, "MenuBar/Bar/PCControl");
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->activeSelf()) << "the bar hides the hint when it starts";
  // Switched on by hand; otherwise the hint would already be hidden and the check after the
  // language event would pass without the bar doing anything.
  hint->SetActive(true);
  CUI_Utility* utility = CGlobalManager::UIUtility();
  ASSERT_TRUE(utility);
  utility->OnLanguageChanged.Invoke("en");
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace

namespace {

// A level whose "ShowMenu" is FALSE keeps the menu bar hidden in every state that would show it,
// and the level's set-up takes the preparation banner away.
TEST_F(MenuBarTest, ALevelThatHidesTheMenuKeepsTheBarHidden) {
  // The bar is first brought to shown, and the banner below is switched on, so that both being
  // hidden afterwards can only come from SetLevelUI.
  bar->OnUIState(EState::PlayerTurn, false);
  ASSERT_TRUE(bar->IsShowing());
  engine::GameObject* preparation = Part(hud, "PreparationScreen");
  ASSERT_TRUE(preparation);
  preparation->SetActive(true);
  auto row = std::make_shared<CB_LevelData>();
  row->m_id = "_Level_NoMenu";
  row->m_param()->SetString("ShowMenu", "false");
  ui->SetLevelUI(row);
  EXPECT_FALSE(bar->IsShowing());
  EXPECT_FALSE(preparation->activeSelf());
  // These are the states that show the bar in TheBarFollowsTheUiState; the level's choice has to
  // outlast each of them, not just the moment it is applied.
  for (EState state : {EState::PlayerTurn, EState::EnemyTurn, EState::NoUnitTurn}) {
    bar->OnUIState(state, false);
    EXPECT_FALSE(bar->IsShowing()) << static_cast<int>(state);
  }
}

}  // namespace
