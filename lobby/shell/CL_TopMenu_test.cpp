/*
 * Checks the top menu, its back button, the player panel and the team-stamina panel by driving the
 * real components and reading back positions, colours, texts and bubble states. The static rules
 * are tested without a fixture. TopMenuTest enters the lobby and works on the menu found there,
 * while TopMenuBadgeTest puts a bare CL_TopMenu on a new object and logs in to a local server.
 * Slides and coroutines advance only as a test steps frames, so the number of frames stepped
 * before a check is part of what it proves.
 */
#include "lobby/shell/CL_TopMenu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "engine/app/Resources.h"
#include "engine/object/GameObject.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/CMissionGeneral.h"
#include "net/CGameServer_LoginEvent.h"
#include "player/PlayerServerTestSupport.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "engine/ui/Image.h"
#include "publish/kits/CPublishManager.h"
#include "ui/widgets/CUI_UGUINamedAtlasSpriteAssigner.h"
#include "engine/app/PlayerPrefs.h"
#include "lobby/shell/CL_TopMenu_TeamStamina.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

TEST(CL_TopPlayerInfoTexts, StaminaPointsTimeLeftAndFill) {
  struct Points {
    int32_t stamina, maximum;
    const char* text;
    float fill;
  };
  // Amounts are hundredths of a point and the text drops the remainder: 150 shows as 1, and -50
  // divides to 0, so no minus sign appears. The fill uses the raw values, 150 / 12000 = 0.0125,
  // and is held to 0..1, while the text may pass the maximum, as 130 / 120 does. The 0 / 0 row
  // covers the guard against dividing by zero.
  const Points points[] = {
      {150, 12000, "1 / 120", 0.0125f}, {0, 0, "0 / 0", 0.0f},           {9999, 10000, "99 / 100", 0.9999f},
      {13000, 12000, "130 / 120", 1.0f}, {-50, 12000, "0 / 120", 0.0f},
  };
  for (const Points& p : points) {
    EXPECT_EQ(CL_TopPlayerInfo::StaminaText(p.stamina, p.maximum), p.text);
    EXPECT_FLOAT_EQ(CL_TopPlayerInfo::StaminaFill(p.stamina, p.maximum), p.fill) << p.text;
  }
  using namespace std::chrono;
  struct Left {
    milliseconds left;
    const char* text;
  };
  // Milliseconds are cut, not rounded: 3661.999 s gives 1 hour, 61 % 60 = 1 minute and 3661 % 60 =
  // 1 second. Hours are not wrapped into days and may take three digits, and a negative time
  // counts as zero.
  const Left lefts[] = {
      {milliseconds(0), "00 : 00 : 00"},
      {seconds(3661) + milliseconds(999), "01 : 01 : 01"},
      {hours(100) + minutes(5), "100 : 05 : 00"},
      {milliseconds(-5000), "00 : 00 : 00"},
  };
  for (const Left& l : lefts) EXPECT_EQ(CL_TopPlayerInfo::TimeLeftText(l.left), l.text);
}

// The pointers are borrowed from the lobby entered in SetUp; the fixture does not delete them.
class TopMenuTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    manager = EnterLobby();
    top = manager->TopMenu.Get();
    back = top->BackButton.Get();
  }
  // Height of the sliding part: 0 when shown, kHiddenY when hidden.
  float BackY() const { return back->Wrap->anchoredPosition().y; }

  CLobbyManager* manager = nullptr;
  CL_TopMenu* top = nullptr;
  CL_TopBackBtn* back = nullptr;
};

// The same 13 frames complete the hide but leave the show under way, which is how the two speeds
// are told apart.
TEST_F(TopMenuTest, BackButtonHidesFasterThanItShowsAndIsDisabledWhileHidden) {
  back->Show(false, true);
  EXPECT_FALSE(back->BackButton->IsEnabled());
  StepFrames(13, 1.0f / 60.0f);  // ~0.21 s
  EXPECT_FLOAT_EQ(BackY(), CL_TopBackBtn::kHiddenY);
  back->Show(true, true);
  EXPECT_TRUE(back->BackButton->IsEnabled());
  StepFrames(13, 1.0f / 60.0f);
  // 13 frames into the show the button is still above its resting place; after 26 frames, about
  // 0.43 s, it has arrived.
  EXPECT_GT(BackY(), 0.0f);
  StepFrames(13, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(BackY(), 0.0f);

  // Hiding without animation is immediate; going back while hidden does nothing.
  History().AddHistory(CUI_URL::URL("Lobby/Forge"));
  back->Show(false, false);
  EXPECT_FLOAT_EQ(BackY(), CL_TopBackBtn::kHiddenY);
  back->GoBack();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
}

// A hook that returns false stops the press from navigating and takes over the going back through
// the function it is handed; one that returns true lets the press go on.
TEST_F(TopMenuTest, APreBackHookHoldsThePressAndMayGoBackLater) {
  History().AddHistory(CUI_URL::URL("Lobby/Forge"));
  back->Show(true, false);
  // Holds the continuation beyond the hook's return, so that the test can run it after checking
  // that the page has not changed.
  std::function<void()> later;
  back->PreBackHook = [&](CL_TopBackBtn* button, std::function<void()> goBack) {
    EXPECT_EQ(button, back);
    later = std::move(goBack);
    return false;
  };
  back->BackButton->CallOnPressed();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Forge");
  ASSERT_TRUE(later);
  later();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");

  // Second half: the history gets a new page to leave, and a hook returning true goes back within
  // the press itself.
  History().AddHistory(CUI_URL::URL("Lobby/Shop"));
  back->Show(true, false);
  back->PreBackHook = [](CL_TopBackBtn*, std::function<void()>) { return true; };
  back->BackButton->CallOnPressed();
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
}

TEST_F(TopMenuTest, MenuAndBarSlideOutAndBack) {
  // The bar's strip stands while either group does, and goes when neither is shown.
  ASSERT_TRUE(top->transform()->Find("Strip")) << "the shell's bar carries its strip";
  engine::GameObject* strip = top->transform()->Find("Strip")->gameObject();
  // The expected strip state is menu or bar, tried over all four combinations and without
  // animation, so no frames are needed between rows.
  const struct {
    bool menu, bar, strip;
  } strips[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
  for (const auto& c : strips) {
    top->Show(c.menu, false);
    top->ShowBar(c.bar, false);
    EXPECT_EQ(strip->activeSelf(), c.strip) << c.menu << c.bar;
  }
  // Both groups start fully shown, so the checks that follow measure this hide and not what the
  // table left behind.
  top->Show(true, false);
  top->ShowBar(true, false);
  // One group is hidden with a slide and the other at once. Right staying short of kHiddenY while
  // Center is already there shows that the two move independently.
  top->Show(false, true);
  top->ShowBar(false, false);
  EXPECT_FLOAT_EQ(top->Center->anchoredPosition().y, CL_TopMenu::kHiddenY);
  EXPECT_LT(top->Right->anchoredPosition().y, CL_TopMenu::kHiddenY);
  // 25 frames are about 0.42 s, enough for the slide to end exactly on kHiddenY.
  StepFrames(25, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(top->Right->anchoredPosition().y, CL_TopMenu::kHiddenY);
  EXPECT_FALSE(top->IsShowed());
  // Hiding refreshed the bubbles: nothing is new.
  EXPECT_FALSE(top->QuestBtnBubble.front()->activeSelf());
  EXPECT_FALSE(top->MailBoxBubble.front()->activeSelf());
  // The bubble is lit by hand so that a refresh during the following Show(true) would be noticed,
  // since hiding has just found nothing new.
  top->SetMailBoxBubble(true);
  EXPECT_TRUE(top->MailBoxBubble.front()->activeSelf());
  top->Show(true, true);
  EXPECT_TRUE(top->MailBoxBubble.front()->activeSelf());  // showing does not refresh

  top->SetTitle(std::string("Forge"));
  EXPECT_EQ(top->Title->text(), "Forge");
  // No title clears the text instead of leaving the last one standing.
  top->SetTitle(std::nullopt);
  EXPECT_EQ(top->Title->text(), "");
  // The category is stored even when the button is hidden by the same call.
  top->ShowInstructionBtn(false, "Battle", "Basics");
  EXPECT_FALSE(top->IntructionBtn->gameObject()->activeSelf());
  EXPECT_EQ(top->IntructionBtn->Category(), "Battle");
}

// The settings bubble follows the publish kit's flag and shows the mission menu's mark.
TEST_F(TopMenuTest, TheSettingsBubbleFollowsThePublishKitsFlag) {
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  engine::GameObject* bubble = engine::GameObject::CreateUI("SettingsBubble", top->transform());
  bubble->AddComponent<engine::Image>();
  // The bubble is attached after the lobby has started, so this relies on the menu reading the
  // field when the event comes.
  top->SettingsBubble = engine::Ref<engine::GameObject>(bubble);
  // The event carries no value, so the flag has to be set before Invoke.
  publish->ShowCustomBtnBubble = true;
  publish->OnChangeShowCustomBtnBubble.Invoke();
  EXPECT_TRUE(bubble->activeSelf());
  auto* mark = bubble->GetComponent<CUI_UGUINamedAtlasSpriteAssigner>();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->AtlasName, "MenuAtlas");
  EXPECT_EQ(mark->SelectedSpriteName, CL_TopMenu::kSettingsBubbleSprite);
  publish->ShowCustomBtnBubble = false;
  publish->OnChangeShowCustomBtnBubble.Invoke();
  EXPECT_FALSE(bubble->activeSelf());
}

// With full stamina there is no time left to show, so the panel must keep the points visible and
// refuse to swipe.
TEST_F(TopMenuTest, PlayerPanelStaysOnThePointsWhileStaminaIsFull) {
  CL_TopPlayerInfo* info = top->PlayerInfo.Get();
  auto account = CGlobalManager::PlayerInfo()->AccountInfo();
  ASSERT_NE(account, nullptr);
  ASSERT_GE(account->Stamina(), account->StaminaMax());
  // Also long enough for the bar to finish easing: at 1/60 s a frame it closes a twelfth of the
  // gap each time and then snaps to its target.
  StepFrames(600, 1.0f / 60.0f);  // ten seconds: two automatic swipe periods
  EXPECT_EQ(info->StaminaNumber->text(), CL_TopPlayerInfo::StaminaText(account->Stamina(), account->StaminaMax()));
  EXPECT_FLOAT_EQ(info->StaminaNumber->color().a, 1.0f);
  EXPECT_FLOAT_EQ(info->StaminaTimeLeft->color().a, 0.0f);
  EXPECT_FALSE(info->CanSwipe());
  EXPECT_FLOAT_EQ(info->DisplayedFill(), 1.0f);
  EXPECT_EQ(info->PlayerLevel->text(), std::to_string(account->PlayerLevel()));
}

TEST_F(TopMenuTest, PlayerPanelShowsTheAccountsTitleAndItsPortraitUnit) {
  CL_TopPlayerInfo* info = top->PlayerInfo.Get();
  ASSERT_EQ(info->PlayerTitles.size(), 1u);
  ASSERT_TRUE(info->PlayerImage);
  ASSERT_TRUE(info->StaminaRefillBtn);
  ASSERT_TRUE(info->StaminaDisplayBtn);
  auto account = CGlobalManager::PlayerInfo()->AccountInfo();
  // This id is absent from the item table on purpose: the widget must keep the id it was given yet
  // show the default title's name.
  account->Title.TitleId = "_Item_Ttl_Rookie";
  // The shell built without its template: the title's label, as the template gives it.
  if (!info->PlayerTitles[0]->GetComponent<engine::Text>()) info->PlayerTitles[0]->gameObject()->AddComponent<engine::Text>();
  info->Refresh();
  EXPECT_EQ(info->PlayerTitles[0]->TitleId(), "_Item_Ttl_Rookie");
  EXPECT_EQ(info->PlayerTitles[0]->Shown(), CLocalizationManager::GetString(std::vector<std::string>{"Item", "_Item_Ttl_Default", "Name"}))
      << "a title the item table lacks shows the default title's name";
  EXPECT_EQ(info->PlayerTitles[0]->PlateSprite(), "UI_PlayerInfo_Bronze");
  EXPECT_EQ(CL_TopPlayerInfo::PortraitUnit(""), "_Unit_c0001") << "no favourite: the default unit";
  EXPECT_EQ(CL_TopPlayerInfo::PortraitUnit("_Unit_Aria"), "_Unit_Aria");
}

TEST(CL_TopMenu_TeamStaminaRules, MemberStaminaAndTeamOrder) {
  // 5050 * 100 / 10000 = 50, and 99 gives 0: a part of a point is never rounded up.
  EXPECT_EQ(CL_TopMenu_TeamStamina::ShownStamina(5050), 50);
  EXPECT_EQ(CL_TopMenu_TeamStamina::ShownStamina(99), 0);
  EXPECT_EQ(CL_TopMenu_TeamStamina::NextTeamIndex(2, 3), 0);
  EXPECT_EQ(CL_TopMenu_TeamStamina::NextTeamIndex(0, 3), 1);
  // With no teams the index falls back to 0, which avoids a modulo by zero.
  EXPECT_EQ(CL_TopMenu_TeamStamina::NextTeamIndex(4, 0), 0);
}

TEST_F(TopMenuTest, TeamStaminaSwapsThroughTheTeamsAndKeepsTheChoice) {
  engine::GameObject* go = engine::GameObject::CreateUI("TeamStamina");
  // The object stays inactive while its references are filled in, so the panel does not start
  // before its button and text are in place.
  go->SetActive(false);
  auto* panel = go->AddComponent<CL_TopMenu_TeamStamina>();
  panel->SwapTeam = engine::Ref<IUI_Button>(go->AddComponent<CUI_UGUIButton>());
  panel->TeamNameText = engine::Ref<engine::Text>(engine::GameObject::CreateUI("Name", go->transform())->AddComponent<engine::Text>());
  go->SetActive(true);
  // Gives the panel frames to start and become ready; Initialized is checked before the button is
  // pressed.
  StepFrames(2);
  ASSERT_TRUE(panel->Initialized());
  const int32_t count = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeamCount();
  // At least two teams are needed: with one, the second press would wrap to 0 again and team 1
  // would not exist.
  ASSERT_GT(count, 1);
  // Starting on the last team makes the first press cover the wrap and the second an ordinary
  // step.
  panel->CurrentTeamIndex = count - 1;
  panel->SwapTeam->CallOnPressed();
  EXPECT_EQ(panel->CurrentTeamIndex, 0);
  panel->SwapTeam->CallOnPressed();
  EXPECT_EQ(panel->CurrentTeamIndex, 1);
  const std::string id = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId;
  // The key starts with the player's id, which keeps the choice per player. The default of -1 is
  // no valid index, so a choice that was not saved fails here.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(id + "_TopMenu_TeamStamina_CurrentTeamIndex", -1), 1);
  EXPECT_EQ(panel->TeamNameText->text(), CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(1)->TeamName());
}

}  // namespace

namespace {

// The quest and event bubbles over the sample game's missions and event pages, against the local
// game server.
class TopMenuBadgeTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The root is set before CGameSetting::Init and cleared last in TearDown, so both Init calls
    // run with the test resources in place.
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    CGameSetting::Init();
    LocalServerFixture::SetUp();
    // A failed login ends the set-up here, and the test body is then not run.
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    engine::GameObject* go = engine::GameObject::Create("TopMenu");
    top = go->AddComponent<CL_TopMenu>();
    // Two bubbles in each list, so the checks show that every entry is switched and not just the
    // first.
    for (auto* list : {&top->QuestBtnBubble, &top->EventBubble})
      for (const char* name : {"Bubble", "Bubble2"}) list->emplace_back(engine::GameObject::CreateUI(name, go->transform()));
    Step();
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    CGameSetting::Init();
    engine::Resources::SetRoot("");
  }
  // True when each bubble has the wanted state; an empty list would pass as well, which is why
  // SetUp fills both.
  static bool All(const std::vector<engine::Ref<engine::GameObject>>& bubbles, bool on) {
    for (const auto& b : bubbles)
      if (b->activeSelf() != on) return false;
    return true;
  }
  // Hides the top menu, which refreshes the bubbles, and lets the quest check finish.
  void Hide() {
    top->Show(false, false);
    StepFrames(5);
  }
  void Submit(const char* missionId) {
    // Starts as false, so a callback that is not called fails the check just as a refused
    // submission does.
    auto ok = std::make_shared<bool>(false);
    CMission::SubmitCallback callback = [ok](bool success, const auto&) { *ok = success; };
    Run(CMissionGeneral::SubmitMissions({missionId}, false, callback));
    ASSERT_TRUE(*ok) << missionId;
  }

  CL_TopMenu* top = nullptr;
};

// Walks one player through two missions: the welcome mission lights only the quest bubble, the
// daily one lights the event bubble too, and each goes dark once its mission is submitted.
TEST_F(TopMenuBadgeTest, QuestAndEventBubblesFollowTheClaimableMissions) {
  Run(CGlobalManager::GameEvent()->SetUp());
  EXPECT_TRUE(All(top->QuestBtnBubble, false)) << "hidden at start";
  Hide();
  EXPECT_TRUE(All(top->QuestBtnBubble, true)) << "the welcome mission is claimable";
  EXPECT_TRUE(All(top->EventBubble, false));

  Submit("_Mission_Welcome");
  // The list taken at the first check is still the day's: the answer comes without a task.
  top->Show(false, false);
  EXPECT_TRUE(All(top->QuestBtnBubble, false));

  // The day's login bonus reaches the daily mission, which the duties page lists too.
  auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  // The request has to finish before the menu is hidden, because the refresh made by hiding is
  // what reads the new mission state.
  Run(bonus->Request());
  ASSERT_FALSE(bonus->isError()) << bonus->err;
  Hide();
  EXPECT_TRUE(All(top->QuestBtnBubble, true));
  EXPECT_TRUE(All(top->EventBubble, true));

  Submit("_Mission_Daily_Login");
  Hide();
  EXPECT_TRUE(All(top->QuestBtnBubble, false));
  EXPECT_TRUE(All(top->EventBubble, false));
}

}  // namespace
