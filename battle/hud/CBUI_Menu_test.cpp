#include "battle/hud/CBUI_Menu.h"

#include <gtest/gtest.h>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/ui/Text.h"
#include "lobby/settings/CUI_GameSetting.h"

namespace {

using hudtest::Part;
using BattleMenuTest = battletest::SampleBattleFixture;

// The shipped HUD's tabbed menu: hidden from the start, shown on its tab row; a tab opens its
// content over the hidden row and the content's back button (or the settings panel's own back)
// brings the row back. The settings panel is a copy of the menu bar's, shown only with its tab.
TEST_F(BattleMenuTest, TheTabbedMenuOpensEachTabAndComesBackToTheTabRow) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  Step();
  CBUI_Menu* menu = CBUI_Menu::Instance();
  ASSERT_TRUE(menu);
  engine::GameObject* root = Part(hud, "BattleMenu");
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(menu->IsShowing());
  menu->SetUp();
  ASSERT_TRUE(menu->GameSetting());
  auto* setting = dynamic_cast<CUI_GameSetting*>(menu->GameSetting());
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->transform()->parent(), Part(hud, "BattleMenu/SettingContent/Holder")->transform());
  EXPECT_FALSE(setting->IsShow()) << "made hidden";

  auto shown = [&](const char* path) { return Part(hud, std::string("BattleMenu/") + path)->activeSelf(); };
  auto press = [&](const char* path) {
    Part<IUI_Button>(hud, std::string("BattleMenu/") + path)->OnPressed.Invoke(nullptr);
  };
  menu->Show(true, true);
  EXPECT_TRUE(menu->IsShowing());
  EXPECT_TRUE(root->activeSelf());
  EXPECT_TRUE(shown("Btns"));
  EXPECT_FALSE(shown("StageContent"));

  struct Case {
    const char* tab;
    const char* content;
    const char* back;
    bool settingShown;
  };
  for (const Case& c : {Case{"Btns/StageTab", "StageContent", "StageContent/Back", false},
                        Case{"Btns/SettingTab", "SettingContent", "SettingContent/Back", true}}) {
    press(c.tab);
    EXPECT_FALSE(shown("Btns")) << c.tab;
    EXPECT_TRUE(shown(c.content)) << c.tab;
    EXPECT_EQ(setting->IsShow(), c.settingShown) << c.tab;
    press(c.back);
    EXPECT_TRUE(shown("Btns")) << c.back;
    EXPECT_FALSE(shown(c.content)) << c.back;
    EXPECT_FALSE(setting->IsShow()) << c.back;
  }
  // The panel's own back goes to the tab row as well; hiding the menu hides the panel with it.
  press("Btns/SettingTab");
  ASSERT_TRUE(setting->OnBack);
  setting->OnBack();
  EXPECT_TRUE(shown("Btns"));
  EXPECT_FALSE(setting->IsShow());
  press("Btns/SettingTab");
  menu->Show(false, false);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(setting->IsShow());
  EXPECT_FALSE(CBUI_Manager::Instance()->IsItemInManage(setting)) << "a hidden panel holds nothing";

  menu->SetProgress("Wave 2/3");
  EXPECT_EQ(Part<engine::Text>(hud, "BattleMenu/StageContent/WaveNumber")->text(), "Wave 2/3");
}

}  // namespace
