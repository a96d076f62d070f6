/*
 * Tests the highlight, the sub-page list and the entry indicator inside a lobby that the shared
 * fixture enters. The helpers build each widget in code on an inactive object, fill in its
 * references and only then activate it, so that it wakes with its fields set. The tests then
 * change flags, settings, preferences or the page, and step frames so that coroutines, periodic
 * checks and animations can run before the results are read.
 */
#include "lobby/shell/CL_NewFunctionFocus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "data/TablePartCodec.h"
#include "engine/object/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "lobby/shell/CL_LobbyEntryIndicator.h"
#include "lobby/shell/CL_SubPageList.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using engine::GameObject;
using Config = CL_NewFunctionFocus::FlagConfig;

// Enters the lobby anew for each test, after the settings are initialised and the page templates
// written.
class LobbyWidgetsTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    CGameSetting::Init();
    WriteAllPageTemplates();
    manager = EnterLobby();
  }
  void TearDown() override {
    CGameSetting::Init();
    LobbyShellFixture::TearDown();
  }
  void Own(const std::string& flag) { lobby_testing::OwnFlag(flag); }
  // Stores the YAML as an encoded settings table in the test's resource directory and loads the
  // settings again. Call it before setting up the widgets that should see the new values.
  void WriteSettings(const std::string& yaml) {
    engine::DataAsset a;
    a.name = "_db_gamesetting";
    a.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
        "_db_gamesetting",
        TablePartCodec::Encode(CSON::LoadCSONByYaml(YAML::Load(yaml))->ToStored(), "_db_gamesetting")}));
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // when Init runs.
    std::ofstream(std::filesystem::path(resources_.path()) / "_db_gamesetting.asset", std::ios::binary)
        << engine::Resources::Encode(a);
    CGameSetting::Init();
  }
  // A highlight whose fields are set before it wakes, as its template does.
  CL_NewFunctionFocus* MakeFocus(std::vector<Config> flags) {
    GameObject* go = GameObject::CreateUI("Focus");
    // Awake lists the highlight under its Flags; on an active object it could run while they are
    // still empty and list it nowhere.
    go->SetActive(false);
    auto* focus = go->AddComponent<CL_NewFunctionFocus>();
    focus->Flags = std::move(flags);
    // The glow has no animated element, so Show simply switches this object on and off, which the
    // tests can read directly.
    focus->AnimationElementGO = engine::Ref<GameObject>(GameObject::CreateUI("Glow", go->transform()));
    go->SetActive(true);
    return focus;
  }
  // Builds a list with a single button; Setup is expected to add the others to match the number of
  // items.
  CL_SubPageList* MakeList() {
    GameObject* root = GameObject::CreateUI("SubPageList");
    root->SetActive(false);
    auto* list = root->AddComponent<CL_SubPageList>();
    list->layoutGroup = engine::Ref<CUI_VerticalLayoutGroup>(root->AddComponent<CUI_VerticalLayoutGroup>());
    list->layoutGroup->spacing(7.0f);
    list->parentTransform = engine::Ref<engine::Transform>(root->transform());
    list->on = engine::Ref<engine::Transform>(GameObject::CreateUI("On", nullptr)->transform());
    list->off = engine::Ref<engine::Transform>(GameObject::CreateUI("Off", nullptr)->transform());
    // The two resting places differ in x only: 0 when shown and -600 when hidden, the values the
    // animation test looks for.
    list->on->localPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
    list->off->localPosition(engine::Vector3(-600.0f, 0.0f, 0.0f));
    GameObject* btnGo = GameObject::CreateUI("Button", root->transform());
    auto* btn = btnGo->AddComponent<CL_SubPageList_SubPageButton>();
    GameObject* slide = GameObject::CreateUI("Slide", btnGo->transform());
    btn->transition = engine::Ref<engine::Transform>(slide->transform());
    auto image = [&](const char* name, engine::Color c) {
      auto* img = GameObject::CreateUI(name, slide->transform())->AddComponent<engine::Image>();
      img->color(c);
      return engine::Ref<engine::Image>(img);
    };
    // The off images are grey and the on images white, so a locked look can be told by a red value
    // of 0.4 instead of 1.
    const engine::Color grey(0.4f, 0.4f, 0.4f, 1.0f);
    btn->iconOn = image("IconOn", engine::Color::white());
    btn->iconOff = image("IconOff", grey);
    btn->btnBaseOn = image("BaseOn", engine::Color::white());
    btn->btnBaseOff = image("BaseOff", grey);
    btn->buttonNameOn = engine::Ref<engine::Text>(GameObject::CreateUI("NameOn", slide->transform())->AddComponent<engine::Text>());
    btn->buttonNameOff = engine::Ref<engine::Text>(GameObject::CreateUI("NameOff", slide->transform())->AddComponent<engine::Text>());
    btn->Button = engine::Ref<IUI_Button>(btnGo->AddComponent<CUI_UGUIButton>());
    btn->Lock = engine::Ref<GameObject>(GameObject::CreateUI("Lock", slide->transform()));
    btn->Bubble = engine::Ref<GameObject>(GameObject::CreateUI("Bubble", slide->transform()));
    list->ButtonList = {engine::Ref<CL_SubPageList_SubPageButton>(btn)};
    root->SetActive(true);
    return list;
  }
  // The last id of an item is its index, so a test can tell which item a button received.
  static std::vector<CL_SubPageList::PageItem> Items(size_t n) {
    std::vector<CL_SubPageList::PageItem> items(n);
    for (size_t i = 0; i < n; ++i) items[i].LocalizationIds = {"Lobby", "Hub", std::to_string(i)};
    return items;
  }

  CLobbyManager* manager = nullptr;
};

TEST_F(LobbyWidgetsTest, FocusShinesForTheFirstUnlockedUnusedFunction) {
  struct Case {
    std::vector<Config> flags;
    std::vector<std::string> owned;
    bool shown;
  };
  // In order: unlocked and unused, already used, not unlocked, and a used first function followed
  // by an unused second one, which shows that a later configuration can light the highlight too.
  const Case cases[] = {
      {{{"_F_A", "_F_B"}}, {"_F_A"}, true},
      {{{"_F_A", "_F_B"}}, {"_F_A", "_F_B"}, false},
      {{{"_F_A", "_F_B"}}, {}, false},
      {{{"_F_A", "_F_B"}, {"_F_C", "_F_D"}}, {"_F_A", "_F_B", "_F_C"}, true},
  };
  for (const Case& c : cases) {
    // Flags from the case before must not carry over, or the case that owns none would prove
    // nothing.
    CGlobalManager::PlayerInfo()->Inventory()->CleanCache();
    for (const auto& flag : c.owned) Own(flag);
    CL_NewFunctionFocus* focus = MakeFocus(c.flags);
    EXPECT_FALSE(focus->AnimationElementGO->activeSelf());
    // A periodic check falls on one frame in 15, so twenty frames are sure to include one.
    StepFrames(20);  // past the start check and a periodic one
    EXPECT_EQ(focus->IsShown(), c.shown) << c.owned.size();
    EXPECT_EQ(focus->AnimationElementGO->activeSelf(), c.shown);
    engine::Object::DestroyImmediate(focus->gameObject());
  }
}

TEST_F(LobbyWidgetsTest, TriggerHidesEveryFocusOfTheFlagAndShowsThemAfterTheDelay) {
  CL_NewFunctionFocus* first = MakeFocus({{"_F_New", "_F_Used"}});
  // Listed under two flags, with the triggered one second, to show that any of its configurations
  // can be triggered. The empty TurnOff never counts as owned.
  CL_NewFunctionFocus* second = MakeFocus({{"_F_Other", ""}, {"_F_New", ""}});
  CL_NewFunctionFocus* gone = MakeFocus({{"_F_New", ""}});
  Own("_F_New");
  StepFrames(20);
  ASSERT_TRUE(first->IsShown() && second->IsShown());
  engine::Object::DestroyImmediate(gone->gameObject());

  CL_NewFunctionFocus::TriggerFocus("_F_New", 1.5f);
  // Read without stepping a frame: the task has to hide the highlights before its first wait.
  EXPECT_FALSE(first->IsShown());
  EXPECT_FALSE(second->IsShown());
  EXPECT_FALSE(first->ShouldUpdate());
  EXPECT_EQ(CL_NewFunctionFocus::RegisteredCount("_F_New"), 2u);  // the destroyed one was dropped
  StepFrames(80, 1.0f / 60.0f);                                    // ~1.33 s
  EXPECT_FALSE(first->IsShown());
  // A hundred frames in all make about 1.67 seconds, past the delay of 1.5.
  StepFrames(20, 1.0f / 60.0f);
  EXPECT_TRUE(first->IsShown());
  EXPECT_TRUE(second->IsShown());
  EXPECT_TRUE(first->ShouldUpdate());
  CL_NewFunctionFocus::TriggerFocus("_F_Nobody", 0.0f);  // nothing registered: nothing happens
}

// Covers the reuse of buttons, the spacing for each count and the staggered way out.
TEST_F(LobbyWidgetsTest, SubPageListKeepsItsClonesAndSpacesByCount) {
  CL_SubPageList* list = MakeList();
  list->Setup(Items(5));
  ASSERT_EQ(list->ButtonList.size(), 5u);
  EXPECT_FLOAT_EQ(list->layoutGroup->spacing(), 7.0f);  // five items: unchanged
  list->Setup(Items(3));
  // The two surplus buttons are kept but inactive, so the list still holds five while three are
  // shown.
  EXPECT_EQ(list->ButtonList.size(), 5u);
  EXPECT_FLOAT_EQ(list->layoutGroup->spacing(), -220.0f);
  int shown = 0;
  for (auto& b : list->ButtonList) shown += b->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 3);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(list->ButtonList[i]->Item()->LocalizationIds.back(), std::to_string(i));
  list->Setup(Items(5));
  // Five items leave the spacing as it is, so the value set for three remains.
  EXPECT_FLOAT_EQ(list->layoutGroup->spacing(), -220.0f);
  // Each button fewer lowers the spacing by 170: -50 for four, -220 for three and -390 for two.
  EXPECT_EQ(CL_SubPageList::SpacingFor(4), -50.0f);
  EXPECT_EQ(CL_SubPageList::SpacingFor(2), -390.0f);

  // Hidden animated, the last button leaves first.
  list->Show(true, false);
  list->Show(false, true);
  StepFrames(27, 1.0f / 60.0f);  // 0.45 s: only the last has finished
  EXPECT_FLOAT_EQ(list->ButtonList[4]->transition->localPosition().x, -600.0f);
  EXPECT_GT(list->ButtonList[0]->transition->localPosition().x, -600.0f);
  // Now 87 frames, or 1.45 seconds, have passed, enough for the first button to arrive as well.
  StepFrames(60, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(list->ButtonList[0]->transition->localPosition().x, -600.0f);
}

TEST_F(LobbyWidgetsTest, SubPageButtonsLockByFlagOrSettingAndShowTheirBadge) {
  WriteSettings("{PageLock: {Arena: true, Guild: false}}");
  Own("_F_Owned");
  CL_SubPageList* list = MakeList();
  struct Case {
    const char* flag;
    const char* setting;
    bool locked;
  };
  // Either reason is enough to lock: a flag that is not owned, or a setting that is true. An owned
  // flag does not outweigh the Arena setting, while a false or unknown setting locks nothing.
  const Case cases[] = {
      {"", "", false},           {"_F_Missing", "", true}, {"_F_Owned", "", false},
      {"_F_Owned", "Arena", true}, {"", "Guild", false},    {"", "Unknown", false},
  };
  int pressed = 0;
  for (const Case& c : cases) {
    auto items = Items(1);
    items[0].UnlockedFlag = c.flag;
    items[0].UnlockedGameSetting = c.setting;
    // Names the preference in the Lobby group that the badge follows; the end of the test switches
    // it on and off.
    items[0].NotificationKey = "FriendNotification";
    items[0].Callback = [&pressed] { ++pressed; };
    list->Setup(items);
    CL_SubPageList_SubPageButton* btn = list->ButtonList[0].Get();
    EXPECT_EQ(btn->IsLocked(), c.locked) << c.flag << "/" << c.setting;
    EXPECT_EQ(btn->Lock->activeSelf(), c.locked) << c.flag << "/" << c.setting;
    EXPECT_FLOAT_EQ(btn->iconOn->color().r, c.locked ? 0.4f : 1.0f) << c.flag << "/" << c.setting;
    // Back to the unlocked look before the next item remembers it.
    btn->iconOn->color(engine::Color::white());
    btn->btnBaseOn->color(engine::Color::white());
  }
  list->ButtonList[0]->Button->CallOnPressed();  // a locked button still calls its page
  // The same button was set up six times; a count of one shows that the earlier callbacks did not
  // stay attached.
  EXPECT_EQ(pressed, 1);

  CL_SubPageList_SubPageButton* btn = list->ButtonList[0].Get();
  CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", true);
  // The badge is not updated by the write itself, so some frames must pass before it is read.
  StepFrames(11);
  EXPECT_TRUE(btn->Bubble->activeSelf());
  CPlayerPrefs::SetPlayerPrefs("Lobby", "FriendNotification", false);
  StepFrames(11);
  EXPECT_FALSE(btn->Bubble->activeSelf());
}

// Follows the marker from the home to a sub-page and back; the button has to change with it.
TEST_F(LobbyWidgetsTest, EntryIndicatorShowsOnlyOnTheLobbyHome) {
  GameObject* go = GameObject::CreateUI("Indicator");
  go->SetActive(false);
  auto* indicator = go->AddComponent<CL_LobbyEntryIndicator>();
  indicator->Indicator = engine::Ref<engine::Image>(GameObject::CreateUI("Marker", go->transform())->AddComponent<engine::Image>());
  indicator->Button = engine::Ref<IUI_Button>(go->AddComponent<CUI_UGUIButton>());
  go->SetActive(true);
  // StartUp waits at least one frame before it registers and applies the page, so the marker
  // cannot be read at once.
  StepFrames(3);
  EXPECT_TRUE(indicator->Indicator->gameObject()->activeSelf());  // the history is empty: the home
  GoAndSettle("Lobby/StageSelect/Main");
  EXPECT_FALSE(indicator->Indicator->gameObject()->activeSelf());
  EXPECT_FALSE(indicator->Button->IsEnabled());
  GoAndSettle("Lobby");
  EXPECT_TRUE(indicator->Indicator->gameObject()->activeSelf());
  EXPECT_TRUE(indicator->Button->IsEnabled());
  const float a = indicator->Indicator->color().a;
  // The moment of reading is not fixed, so only the range is checked, with a small margin for
  // rounding at the lower end.
  EXPECT_GE(a, 0.3f - 1e-5f);
  EXPECT_LE(a, 1.0f);
  // At time 0 the sine is 0, so t is 0.5 and the alpha 1 - 0.35 = 0.65. At π/4 the sine peaks at
  // 1, which gives 0.3.
  EXPECT_FLOAT_EQ(CL_LobbyEntryIndicator::PulseAlpha(0.0f), 0.65f);
  EXPECT_NEAR(CL_LobbyEntryIndicator::PulseAlpha(3.14159265f / 4.0f), 0.3f, 1e-5f);
}

}  // namespace
