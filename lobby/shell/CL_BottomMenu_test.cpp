#include "lobby/shell/CL_BottomMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/device/CPlayerSetting.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/object/GameObject.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasLayout.h"
#include "lobby/shell/CL_BottomMenu_MenuBtn.h"
#include "lobby/shell/CL_FriendNotification.h"
#include "lobby/shell/CL_NewFunctionFocus.h"
#include "lobby/shell/CL_NewFunctionFocus_MenuBtnAnimation.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/social/chat/CL_ChatWidget.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CForge.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "publish/kits/CPublishManager.h"
#include "ui/widgets/CUI_CharacterSpacing.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "services/audio/CAudioManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorial_InBattleExample.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Press = CL_BottomMenu_MenuBtn::EPressResult;
using ParamType = CL_BottomMenu_MenuBtn::ExtraParamType;

class BottomMenuTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    manager = EnterLobby();
    bottom = manager->BottomMenu.Get();
    top = manager->TopMenu.Get();
  }
  float Darkness() const { return bottom->ScreenBlackBackGround->color().a; }
  bool CoverShown() const { return bottom->MenuHideBtn->gameObject()->activeSelf(); }
  void Own(const std::string& flag) { lobby_testing::OwnFlag(flag); }
  CL_BottomMenu_MenuBtn* MakeButton(const std::string& subUrl) {
    engine::GameObject* go = engine::GameObject::CreateUI("MenuBtn", bottom->transform());
    go->SetActive(false);
    auto* btn = go->AddComponent<CL_BottomMenu_MenuBtn>();
    btn->Button = engine::Ref<IUI_Button>(go->AddComponent<CUI_UGUIButton>());
    btn->LockedGameObject = engine::Ref<engine::GameObject>(engine::GameObject::CreateUI("Locked", go->transform()));
    btn->SubUrl = subUrl;
    go->SetActive(true);
    return btn;
  }

  CLobbyManager* manager = nullptr;
  CL_BottomMenu* bottom = nullptr;
  CL_TopMenu* top = nullptr;
};

TEST_F(BottomMenuTest, TheToggleFlipsTheMenuOnlyWhileItsButtonShows) {
  ASSERT_TRUE(bottom->IsOpened());
  bottom->ToogleOpen->CallOnPressed();
  EXPECT_FALSE(bottom->IsOpened());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CL_BottomMenu::kOpenedKey), CL_BottomMenu::kClosedByPlayer);
  bottom->ToogleOpen->CallOnPressed();
  EXPECT_TRUE(bottom->IsOpened());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(CL_BottomMenu::kOpenedKey), CL_BottomMenu::kOpenedByPlayer);

  bottom->ShowMenuButton(false, false);
  EXPECT_FLOAT_EQ(bottom->MenuButtonWrapTrs->anchoredPosition().y, CL_BottomMenu::kButtonHiddenY);
  bottom->ToogleOpen->CallOnPressed();
  EXPECT_TRUE(bottom->IsOpened());
  bottom->ShowMenuButton(true, true);
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(bottom->MenuButtonWrapTrs->anchoredPosition().y, 0.0f);
}

TEST_F(BottomMenuTest, OpeningOverAPageDarkensAndClosingGivesTheTopStripBack) {
  // On the lobby home nothing darkens and the top strip is left alone.
  bottom->SetOpened(false, false);
  const bool infoShown = top->PlayerInfo->IsShowed();
  bottom->SetOpened(true, true);
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(Darkness(), 0.0f);
  EXPECT_FALSE(CoverShown());
  EXPECT_EQ(top->PlayerInfo->IsShowed(), infoShown);

  GoAndSettle("Lobby/Forge");
  ASSERT_TRUE(top->IsShowed() && top->IsShowedBar() && top->BackButton->IsShowed());
  ASSERT_FALSE(top->PlayerInfo->IsShowed());
  bottom->ToogleOpen->CallOnPressed();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_NEAR(Darkness(), CL_BottomMenu::kOverlayAlpha, 1e-5f);
  EXPECT_TRUE(CoverShown());
  EXPECT_TRUE(bottom->ScreenBlackBackGround->raycastTarget());
  EXPECT_FALSE(top->IsShowed());
  EXPECT_FALSE(top->IsShowedBar());
  EXPECT_FALSE(top->BackButton->IsShowed());
  EXPECT_TRUE(top->PlayerInfo->IsShowed());

  bottom->MenuHideBtn->CallOnPressed();
  StepFrames(30, 1.0f / 60.0f);
  EXPECT_FALSE(bottom->IsOpened());
  EXPECT_FLOAT_EQ(Darkness(), 0.0f);
  EXPECT_FALSE(CoverShown());
  EXPECT_TRUE(top->IsShowed());
  EXPECT_TRUE(top->IsShowedBar());
  EXPECT_TRUE(top->BackButton->IsShowed());
  EXPECT_FALSE(top->PlayerInfo->IsShowed());
}

TEST_F(BottomMenuTest, AreaIsClampedAndFollowsOnlyHomeSpotsOfTheCamera) {
  bottom->SetPage(5);
  EXPECT_EQ(bottom->Page(), 2);
  bottom->SetPage(-1);
  EXPECT_EQ(bottom->Page(), 0);
  auto* camera = CL_Tarnwick_CameraControl::Instance();
  camera->OnUserControlPageChanged.Invoke(7);
  EXPECT_EQ(bottom->Page(), 0);
  camera->OnUserControlPageChanged.Invoke(1);
  EXPECT_EQ(bottom->Page(), 1);
  // Navigation sets the area of the page's row.
  GoAndSettle("Lobby/Lottery");
  EXPECT_EQ(bottom->Page(), 2);
}

TEST_F(BottomMenuTest, MenuButtonPressesDecideInOrder) {
  struct Case {
    const char* name;
    bool available;
    const char* unlockFlag;
    bool owned;
    bool clearHistory;
    bool dragLimit;
    float dragFraction;  // of the screen width, between press-down and press
    const char* before;  // current address before the press
    Press result;
    const char* after;
  };
  const Case cases[] = {
      {"plain", true, "", false, true, false, 0.0f, "Lobby", Press::Navigated, "Lobby/Forge"},
      {"not available", false, "", false, true, false, 0.0f, "Lobby", Press::NotAvailable, "Lobby"},
      {"locked", true, "_Flag_Forge", false, true, false, 0.0f, "Lobby", Press::Locked, "Lobby"},
      {"unlocked", true, "_Flag_Forge", true, true, false, 0.0f, "Lobby", Press::Navigated, "Lobby/Forge"},
      {"dragged", true, "", false, true, true, 0.05f, "Lobby", Press::Dragged, "Lobby"},
      {"small move", true, "", false, true, true, 0.01f, "Lobby", Press::Navigated, "Lobby/Forge"},
      {"same page kept", true, "", false, false, false, 0.0f, "Lobby/Forge", Press::AlreadyThere, "Lobby/Forge"},
      {"same page reopened", true, "", false, true, false, 0.0f, "Lobby/Forge", Press::Navigated, "Lobby/Forge"},
  };
  for (const Case& c : cases) {
    History().Clear();
    GoAndSettle(c.before);
    if (c.owned) Own(c.unlockFlag);
    CL_BottomMenu_MenuBtn* btn = MakeButton("Forge");
    btn->Available = c.available;
    btn->UnlockFlag = c.unlockFlag;
    btn->ClearHistory = c.clearHistory;
    btn->MouseInputPositionLimit = c.dragLimit;
    Step();
    const size_t boxes = CGlobalManager::UIUtility()->OpenBoxes().size();
    engine::InputSystem::mouse().MoveTo(engine::Vector2(100.0f, 10.0f));
    engine::InputSystem::Update();
    btn->OnDown();
    engine::InputSystem::mouse().MoveTo(
        engine::Vector2(100.0f + c.dragFraction * static_cast<float>(engine::Screen::width()), 10.0f));
    engine::InputSystem::Update();
    EXPECT_EQ(btn->OnPress(), c.result) << c.name;
    EXPECT_EQ(History().CurrentUrl().url, c.after) << c.name;
    const bool boxShown = c.result == Press::NotAvailable || c.result == Press::Locked;
    EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), boxes + (boxShown ? 1 : 0)) << c.name;
    if (c.result == Press::Navigated && c.clearHistory)
      EXPECT_EQ(History().Urls.size(), 1u) << c.name;
    for (auto* box : CGlobalManager::UIUtility()->OpenBoxes()) box->Dismiss();
    engine::Object::DestroyImmediate(btn->gameObject());
    Settle();
  }
}

TEST_F(BottomMenuTest, MenuButtonLockFollowsTheFlagUnlessUnavailable) {
  CL_BottomMenu_MenuBtn* open = MakeButton("Forge");
  open->UnlockFlag = "_Flag_Open";
  CL_BottomMenu_MenuBtn* off = MakeButton("Forge");
  off->UnlockFlag = "_Flag_Open";
  off->Available = false;
  StepFrames(2);
  EXPECT_TRUE(open->LockedGameObject->activeSelf());
  EXPECT_FALSE(open->Unlocked());
  Own("_Flag_Open");
  StepFrames(31);  // one lock-check period
  EXPECT_TRUE(open->Unlocked());
  EXPECT_FALSE(open->LockedGameObject->activeSelf());
  EXPECT_FALSE(off->Unlocked());
  EXPECT_TRUE(off->LockedGameObject->activeSelf());
}

// The shell of the sample content, as the lobby builds it: its menu tabs (team, stages, forge,
// lottery, friends) and back button carry the fixed ids tutorials point at. A press on a
// tutorial's copy of one reaches the real button once when the step passes it on, and nothing
// opens when the step keeps it.
class ShellTutorialIdsTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), CLobbySceneBuilder::kShellTemplateId);
    manager = EnterLobby();
    // The tutorials lead to the forge only once it has opened.
    lobby_testing::OwnFlag("_Flag_UnlockForge");
    chapter = engine::GameObject::Create("Chapter")->AddComponent<QvTutorial_InBattleExample>();
  }
  CLobbyManager* manager = nullptr;
  QvTutorial_InBattleExample* chapter = nullptr;
};

TEST_F(ShellTutorialIdsTest, TabsAndBackButtonAreReachedThroughTheirIds) {
  struct Case {
    const char* id;
    const char* before;
    const char* afterPress;
  };
  const Case cases[] = {
      {"TeamTab", "Lobby", "Lobby/Team"},
      {"StageSelectTab", "Lobby/Forge", "Lobby/StageSelect"},
      {"ForgeTab", "Lobby", "Lobby/Forge"},
      {"LotteryButton", "Lobby", "Lobby/Lottery"},
      {"FriendTab", "Lobby", "Lobby/Friend"},
      {"TopLeftExit", "Lobby/Forge", "Lobby"},
  };
  for (const Case& c : cases) {
    for (bool simulate : {true, false}) {
      SCOPED_TRACE(std::string(c.id) + (simulate ? " passed on" : " kept"));
      History().Clear();
      GoAndSettle("Lobby");
      if (std::string(c.before) != "Lobby") GoAndSettle(c.before);
      auto* real = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>(c.id);
      ASSERT_NE(real, nullptr);
      ASSERT_NE(real->Button(), nullptr);
      // The shell's own part drives the very button the reference presses.
      if (auto* tab = real->gameObject()->GetComponent<CL_BottomMenu_MenuBtn>())
        EXPECT_EQ(tab->Button.Get(), real->Button());
      else
        EXPECT_EQ(manager->TopMenu->BackButton->BackButton.Get(), real->Button());
      real->shouldSimulateClick = simulate;

      auto* copy = chapter->SpawnOverlayButton<QvTutorialCUIButtonRef>(c.id);
      ASSERT_NE(copy, nullptr);
      ASSERT_NE(copy->Button(), real->Button());
      Step();  // the copy's parts start
      int reports = 0;
      copy->OnClonerClick.Add([&reports] { ++reports; });
      // Pages may lead on to a sub-page of their own; the pressed address opens once.
      std::vector<std::string> opened;
      const int32_t counting = manager->AddPostPageChangeCallback(
          [&opened](const std::string& url, const std::shared_ptr<CSON>&) { opened.push_back(url); });
      copy->Button()->CallOnPressed();
      Settle();
      manager->RemovePostPageChangeCallback(counting);
      EXPECT_EQ(reports, 1);
      if (simulate) {
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.front(), c.afterPress);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), std::string(c.afterPress)), 1);
        EXPECT_EQ(History().CurrentUrl().url.rfind(c.afterPress, 0), 0u) << History().CurrentUrl().url;
      } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(History().CurrentUrl().url, c.before);
      }
      engine::Object::Destroy(copy->gameObject());
      Settle(2);
    }
  }
}

// The shell as the sample content lays it out: on a full page the menu folds, its row of page
// buttons below the screen and its chat line hidden, so nothing of it lies over the page but the
// toggle; the toggle opens it again, and a press that reverses a fold midway turns back from where
// the row stands. The forge button's badge lights once a forge request has finished.
class ShippedShellTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), CLobbySceneBuilder::kShellTemplateId);
    // The menu's click comes in the sound bundle, which this fixture serves no bundle of: the
    // shipped clip stands among the built-in assets, where the loader falls back to.
    stage_testing::WriteBundleAsset(resources_.path(), "audio_sfx", kClickSound, engine::AssetKind::AudioClip, ".audio.yaml");
    manager = EnterLobby();
    bottom = manager->BottomMenu.Get();
    ASSERT_TRUE(bottom);
    engine::Transform* row = bottom->transform()->Find("MenuButtons");
    ASSERT_NE(row, nullptr);
    buttons = dynamic_cast<engine::RectTransform*>(row);
  }
  // The row's rectangle on the screen, in pixels from the bottom.
  engine::Rect Row() const { return engine::CanvasLayout::ScreenRectOf(buttons); }

  static constexpr const char* kClickSound = "sfx_lobby_menu_click";

  CLobbyManager* manager = nullptr;
  CL_BottomMenu* bottom = nullptr;
  engine::RectTransform* buttons = nullptr;
};

// The shipped Forge button shines once the forge has opened until its requests are first entered,
// and presenting the newly opened forge reaches its highlight: off at once, on again after the delay.
TEST_F(ShippedShellTest, TheForgeButtonShinesWhileTheOpenedForgeIsNotYetEntered) {
  engine::Transform* forge = buttons->Find("Forge");
  ASSERT_NE(forge, nullptr);
  auto* focus = forge->gameObject()->GetComponent<CL_NewFunctionFocus>();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(focus->AnimationElementGO);
  auto* shine = focus->AnimationElementGO->GetComponent<CL_NewFunctionFocus_MenuBtnAnimation>();
  ASSERT_TRUE(shine && shine->Shining);
  auto own = [](const char* flag) { lobby_testing::OwnFlag(flag); };
  StepFrames(20);
  EXPECT_FALSE(focus->IsShown()) << "the forge is not open yet";
  own("_Flag_UnlockForge");
  StepFrames(20);
  EXPECT_TRUE(focus->IsShown());
  StepFrames(40);
  EXPECT_FLOAT_EQ(shine->Shining->transform()->localScale().x, 1.0f) << "the shine has grown in";
  CL_NewFunctionFocus::TriggerFocus("_Flag_UnlockForge", 1.5f);
  Step();
  EXPECT_FALSE(focus->IsShown()) << "switched off while the forge is presented";
  StepFrames(100, 1.0f / 60.0f);
  EXPECT_TRUE(focus->IsShown()) << "and on again after the delay";
  own("_Flag_EnteredForge");
  StepFrames(20);
  EXPECT_FALSE(focus->IsShown()) << "entered once: the highlight goes";
}

// A fresh player has not opened the forge: the shipped Forge button shows its lock, a press says
// in the player's language when the forge opens and goes nowhere; once the flag is owned the lock
// goes for good and the button opens the forge.
TEST_F(ShippedShellTest, TheForgeButtonStaysLockedUntilTheForgeOpens) {
  engine::Transform* forge = buttons->Find("Forge");
  ASSERT_NE(forge, nullptr);
  auto* btn = forge->gameObject()->GetComponent<CL_BottomMenu_MenuBtn>();
  ASSERT_NE(btn, nullptr);
  ASSERT_TRUE(btn->LockedGameObject) << "the lock comes with the template";
  EXPECT_EQ(btn->LockedGameObject.Get(), forge->Find("Lock")->gameObject());
  Settle(31);
  EXPECT_TRUE(btn->LockedGameObject->activeInHierarchy()) << "locked for a fresh player";
  // The sample's texts.
  lobby_testing::UseSampleTables(resources_.path());
  bool loaded = false;
  CGlobalManager::Instance()->StartCoroutine([](bool* done) -> engine::IEnumerator {
    co_yield lobby_testing::LoadSampleTexts();
    *done = true;
  }(&loaded));
  ASSERT_TRUE(StepUntil([&] { return loaded; }));
  const std::pair<const char*, const char*> said[] = {
      {"en", "The forge opens once the first stage is cleared."},
      {"zh-cn", "通关第一个关卡后开放锻造。"},
  };
  for (const auto& [language, text] : said) {
    CPlayerSetting::Language(language);
    const size_t boxes = CGlobalManager::UIUtility()->OpenBoxes().size();
    EXPECT_EQ(btn->OnPress(), Press::Locked) << language;
    ASSERT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), boxes + 1) << language;
    EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().back()->MessageText(), text) << language;
    CGlobalManager::UIUtility()->OpenBoxes().back()->Dismiss();
    Settle(5);
    EXPECT_NE(History().CurrentUrl().url, "Lobby/Forge") << language;
  }

  lobby_testing::OwnFlag("_Flag_UnlockForge");
  Settle(31);
  EXPECT_FALSE(btn->LockedGameObject->activeSelf()) << "the lock goes once the forge is open";
  EXPECT_EQ(btn->OnPress(), Press::Navigated);
  Settle();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
}

TEST_F(ShippedShellTest, OnAFullPageTheMenuFoldsBelowTheScreenAndTheToggleOpensItAgain) {
  ASSERT_TRUE(bottom->animator) << "the shell's fold comes with its template";
  ASSERT_TRUE(bottom->ChatWidget);
  ASSERT_TRUE(bottom->IsOpened());
  EXPECT_GE(Row().yMin(), 0.0f) << "open on the lobby home";
  EXPECT_TRUE(bottom->ChatWidget->Shown());

  GoAndSettle("Lobby/Forge");
  ASSERT_FALSE(bottom->IsOpened());
  EXPECT_LE(Row().yMax(), 0.0f) << "folded below the screen";
  EXPECT_FALSE(bottom->ChatWidget->Shown());
  EXPECT_FALSE(bottom->ChatWidget->Group->blocksRaycasts()) << "the hidden chat line takes no press";
  const engine::Rect toggle =
      engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(bottom->ToogleOpen->transform()));
  EXPECT_GE(toggle.yMin(), 0.0f) << "the toggle stays to open the menu";

  bottom->ToogleOpen->CallOnPressed();
  Settle(30);
  EXPECT_TRUE(bottom->IsOpened());
  EXPECT_NEAR(Row().yMin(), 0.0f, 0.5f);
  EXPECT_TRUE(bottom->ChatWidget->Shown());

  // Folding, then opening again midway: the row turns back from where it stood.
  bottom->ToogleOpen->CallOnPressed();
  StepFrames(6, 1.0f / 60.0f);
  const float midway = Row().yMin();
  EXPECT_LT(midway, -1.0f);
  EXPECT_GT(midway, -Row().height);
  bottom->ToogleOpen->CallOnPressed();
  StepFrames(1, 1.0f / 60.0f);
  EXPECT_GT(Row().yMin(), midway) << "no jump to the folded end";
  Settle(30);
  EXPECT_NEAR(Row().yMin(), 0.0f, 0.5f);
}

// On a phone held upright the menu's page buttons stand side by side over the menu's width, up to
// the fold's toggle at its right end; the player panel over the home reaches wholly above the
// screen once a page slides it away.
// Each of the menu's own buttons, the fold's toggle and the cover over a page, clicks with the
// sound the shipped menu names, as the player presses it.
TEST_F(ShippedShellTest, TheMenusToggleAndCoverClickWithTheShippedSound) {
  ASSERT_EQ(bottom->ClickSFX.id, kClickSound) << "the shell's template names the menu's click";
  GoAndSettle("Lobby/Forge");
  ASSERT_FALSE(bottom->IsOpened());
  const struct {
    const char* name;
    IUI_Button* button;
    bool opensMenu;
  } presses[] = {
      {"the toggle opens the menu", bottom->ToogleOpen.Get(), true},
      {"the cover over the page folds it", bottom->MenuHideBtn.Get(), false},
      {"the toggle opens it again", bottom->ToogleOpen.Get(), true},
      {"and folds it", bottom->ToogleOpen.Get(), false},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.name);
    ASSERT_NE(press.button, nullptr);
    const auto& played = CGlobalManager::AudioManager()->PlayedEffects();
    const size_t before = played.size();
    press.button->CallOnPressed();
    Settle(30);
    EXPECT_EQ(bottom->IsOpened(), press.opensMenu);
    ASSERT_EQ(played.size(), before + 1) << "one click per press";
    ASSERT_TRUE(played.back().clip);
    EXPECT_EQ(played.back().clip->name, kClickSound);
  }
}

TEST_F(ShippedShellTest, TheMenusButtonsSpreadOverTheScreenAndThePanelSlidesWhollyAway) {
  Settle(5);
  const float width = static_cast<float>(engine::Screen::width());
  std::vector<engine::Rect> shown;
  for (int i = 0; i < buttons->childCount(); ++i)
    if (engine::Transform* b = buttons->GetChild(i); b->gameObject()->GetComponent<CL_BottomMenu_MenuBtn>())
      shown.push_back(engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(b)));
  ASSERT_GE(shown.size(), 9u);
  std::sort(shown.begin(), shown.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.x < b.x; });
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1].xMax(), shown[i].x + 0.5f) << "button " << i;
  const engine::Rect toggle =
      engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(bottom->ToogleOpen->transform()));
  EXPECT_LT(shown.front().x, 0.05f * width) << "from the menu's left end";
  EXPECT_LE(shown.back().xMax(), toggle.x + 0.5f) << "clear of the toggle";
  EXPECT_GT(shown.back().xMax(), toggle.x - 0.06f * width) << "up to the toggle";
  EXPECT_LE(toggle.xMax(), width + 0.5f);

  CL_TopPlayerInfo* panel = manager->TopMenu->PlayerInfo.Get();
  ASSERT_TRUE(panel && panel->Wrap);
  GoAndSettle("Lobby/Forge");
  const engine::Rect away = engine::CanvasLayout::ScreenRectOf(panel->Wrap.Get());
  EXPECT_GE(away.yMin(), static_cast<float>(engine::Screen::height()) - 0.5f) << "above the screen's top";
}

TEST_F(ShippedShellTest, TheForgeButtonsBadgeLightsOnceAForgeRequestHasFinished) {
  engine::Transform* badge = bottom->transform()->Find("MenuButtons/Forge/Bubble");
  ASSERT_NE(badge, nullptr);
  Settle(21);
  EXPECT_FALSE(badge->gameObject()->activeSelf()) << "no forge request";
  CPlayerInfo::CForge::SavedRequest s;
  s.ForgeRequestId = "done";
  s.ForgeType = "normal";
  s.RecipeId = "_Recipe_X";
  s.TimeStart = std::to_string((CGameServer::ServerNow() - std::chrono::hours(2)).time_since_epoch().count());
  s.TimeNeed = std::to_string(std::chrono::milliseconds(std::chrono::hours(1)).count());
  CGlobalManager::PlayerInfo()->Forge()->CacheForgeRequest(s);
  Settle(21);
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  EXPECT_TRUE(badge->gameObject()->activeInHierarchy());
  // The friend button carries the friend badge, which keeps the flags the social hub reads.
  engine::Transform* friends = bottom->transform()->Find("MenuButtons/Friend");
  ASSERT_NE(friends, nullptr);
  auto* friendBadge = friends->gameObject()->GetComponent<CL_FriendNotification>();
  ASSERT_NE(friendBadge, nullptr);
  EXPECT_EQ(friendBadge->FriendNotificationBubble.Get(), friends->Find("Bubble")->gameObject());
}

// The shipped top strip carries the settings bubble and the title's letter spacing: the bubble
// stays hidden until the publish kit has a notice and then shows the mission menu's mark on the
// screen over a page that shows the strip's right part; the title's spacing is the one its template gives the language.
TEST_F(ShippedShellTest, TheTopStripCarriesTheSettingsBubbleAndTheTitlesSpacing) {
  CL_TopMenu* top = manager->TopMenu.Get();
  ASSERT_TRUE(top);
  engine::GameObject* bubble = top->SettingsBubble.Get();
  ASSERT_TRUE(bubble) << "the shell's template places the settings bubble";
  EXPECT_EQ(bubble->transform()->parent(), top->Right.Get());
  Settle(5);
  EXPECT_FALSE(bubble->activeSelf()) << "no notice yet";
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_TRUE(publish);
  publish->ShowCustomBtnBubble = true;
  publish->OnChangeShowCustomBtnBubble.Invoke();
  GoAndSettle("Lobby/Forge");  // a page that shows the strip's right part
  EXPECT_TRUE(bubble->activeInHierarchy());
  auto* mark = bubble->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->SelectedSpriteName, CL_TopMenu::kSettingsBubbleSprite);
  const engine::Rect shown = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(bubble->transform()));
  EXPECT_GT(shown.width, 0.0f);
  EXPECT_LE(shown.yMax(), static_cast<float>(engine::Screen::height()) + 0.5f) << "on the screen";
  EXPECT_GE(shown.xMin(), 0.0f);
  EXPECT_LE(shown.xMax(), static_cast<float>(engine::Screen::width()) + 0.5f);
  publish->ShowCustomBtnBubble = false;
  publish->OnChangeShowCustomBtnBubble.Invoke();
  EXPECT_FALSE(bubble->activeSelf());

  CUI_CharacterSpacing* spacing = top->TitleSpacing.Get();
  ASSERT_TRUE(spacing) << "the title's letter spacing comes with the template";
  EXPECT_EQ(spacing->gameObject(), top->Title->gameObject());
  float wanted = -1.0f;
  for (const auto& e : spacing->localizationDataList)
    if (e.Language == CUI_CharacterSpacing::CurrentLanguage()) wanted = e.LangSpacing;
  ASSERT_GT(wanted, 0.0f) << "the template spaces the title's letters in " << CUI_CharacterSpacing::CurrentLanguage();
  spacing->spacing(0.0f);
  top->SetTitle(std::string("Forge"));
  EXPECT_FLOAT_EQ(spacing->spacing(), wanted) << "a new title takes the language's spacing again";
}

TEST(CL_BottomMenu_MenuBtnRules, LockCheckPhaseSpreadsButtonsOverThirtyFrames) {
  struct Case {
    float x;
    int32_t phase;
  };
  // A negative position wraps into the period, so that its check still comes round.
  const Case cases[] = {{0.0f, 0}, {45.0f, 15}, {29.9f, 29}, {-5.0f, 25}, {-30.0f, 0}, {-0.5f, 0}, {-61.0f, 29}};
  for (const Case& c : cases) EXPECT_EQ(CL_BottomMenu_MenuBtn::LockCheckPhase(c.x), c.phase) << c.x;
}

TEST(CL_BottomMenu_MenuBtnRules, ExtraParamsBecomeTypedParameters) {
  std::vector<std::string> warnings;
  int log = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
    if (e.type == engine::LogType::Warning) warnings.push_back(e.message);
  });
  auto cson = CL_BottomMenu_MenuBtn::BuildParams({{"Tab", "Weapons", ParamType::STRING},
                                                  {"Index", "12", ParamType::INT},
                                                  {"Scale", "1.5", ParamType::FLOAT},
                                                  {"Open", "True", ParamType::BOOL},
                                                  {"Bad", "12x", ParamType::INT},
                                                  {"Worse", "maybe", ParamType::BOOL}});
  engine::Debug::RemoveHandler(log);
  EXPECT_TRUE(cson->GetBoolean("Animated", false));
  EXPECT_EQ(cson->GetString("Tab", ""), "Weapons");
  EXPECT_EQ(cson->GetInt("Index", 0), 12);
  EXPECT_FLOAT_EQ(cson->GetFloat("Scale", 0.0f), 1.5f);
  EXPECT_TRUE(cson->GetBoolean("Open", false));
  EXPECT_FALSE(cson->ContainsKey("Bad"));
  EXPECT_FALSE(cson->ContainsKey("Worse"));
  EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
