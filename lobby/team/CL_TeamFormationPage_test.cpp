// The team formation page against the local game server, under a lobby shell built as the lobby
// scene builds it, with the shared team view made from the sample content's template: what the
// page answers its view for each opener's parameters, auto formation behind its box, the one
// upload when the player leaves after an edit, and the hand-off of the chosen team.
#include "lobby/team/CL_TeamFormationPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/TableTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/app/Application.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/MaskClipping.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "graphics/scene/QvPerSceneSettingManager.h"
#include "lobby/team/CL_FieldFormationPage.h"
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "lobby/team/CL_TeamEditPage.h"
#include "lobby/shell/CL_TopMenu_TeamStamina.h"
#include "lobby/CUI_URL.h"
#include "services/CPlayerSetting_PlayerPreference.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_PageIndicator.h"
#include "engine/ui/Text.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/FriendStore.h"
#include "server/game/TeamStore.h"
#include "player/CPlayerInfo_CUserList.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "server/game/UnitStore.h"
#include "services/analytics/CAnalyticsManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/views/CStaminaBar.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/events/CGameEventManager.h"
#include "ui/widgets/CUI_Transition.h"

namespace {

using Page = CL_TeamFormationPage;

class TeamFormationPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    lobby_testing::WriteContentTemplate(resources_.path(), CTeamSelectPage::kTemplateId);
    lobby_testing::WriteContentTemplate(resources_.path(), CL_UnitStaminaRefill::kTemplateId);
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (const char* unit : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk"})
        server::UnitStore::AddUnit(t, pid_, unit, now);
      for (int i = 0; i < 6; ++i) server::UnitStore::AddWeapon(t, pid_, "_Action_Slash", 1);
    });
    ASSERT_FALSE(LogIn(Account()).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    // The running events (a stamina discount among them) are known before a page asks for a
    // stage's stamina, so the page's label and its count read the same events.
    ASSERT_NE(CGlobalManager::GameEvent(), nullptr);
    Run(CGlobalManager::GameEvent()->CoFetchGameEvent());
    StepFrames(2);
    page = engine::GameObject::Create("TeamFormation")->AddComponent<Page>();
    page->OnSelectTeamCallback = [this](int32_t team, const std::string& user, int32_t place,
                                        Page::FriendSupportClass cls, std::function<void(bool)> done) {
      selected.push_back({team, user, place, cls});
      if (done) done(true);
    };
    Run(page->SetUp());
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  void OnServer(const std::function<void(server::GameDatabase::Transaction&)>& fn) {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write(fn);
  }
  void Open(const std::string& yaml) {
    page->Go("Lobby/StageSelect/StageDetail/TeamFormation", "", tabletest::Yaml(yaml));
    ASSERT_TRUE(StepUntil([] { return CTeamSelectPage::Instance() && CTeamSelectPage::Instance()->IsShowing(); }));
  }
  // Answers the one open box once its buttons take presses.
  void Answer(bool yes) {
    auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    StepSeconds(0.4);
    (yes ? boxes.front()->Yes : boxes.front()->No)->SimulateClickOnce();
    StepFrames(3);
  }
  size_t Uploads() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserTeamFormation/API_update" ? 1 : 0;
    return n;
  }
  void Leave() {
    lobby->OnPageChanged("Lobby/Main", std::make_shared<CSON>());
    StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); });
    StepSeconds(0.5);
    // What leaving sent reaches the server before the test reads the server's requests.
    StepUntil([] { return engine::WebRequest::PendingCount() == 0; });
  }

  struct Selected {
    int32_t team;
    std::string user;
    int32_t place;
    Page::FriendSupportClass cls;
  };
  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  Page* page = nullptr;
  int64_t pid_ = 0;
  std::vector<Selected> selected;
};

TEST_F(TeamFormationPageTest, TheOpenersParametersDecideTheButtonsTheViewOffers) {
  struct Case {
    const char* yaml;
    bool enter, practice, friendBtn;
    ETeamStageGameMode mode;
  };
  const Case cases[] = {
      {"{Animated: true, LevelId: ''}", false, false, false, ETeamStageGameMode::Standard},
      {"{Animated: true, LevelId: _Level_1, ShowFriendButton: false}", true, false, false, ETeamStageGameMode::Standard},
      {"{Animated: true, LevelId: _Level_1}", true, false, true, ETeamStageGameMode::Standard},
      {"{Animated: true, LevelId: _Level_1, PracticeMode: true, GameMode: PVP}", true, true, true, ETeamStageGameMode::PVP},
  };
  for (const auto& c : cases) {
    Open(c.yaml);
    // Tutorials point at the go-to-stage button (while it is offered) and the unit/weapon button
    // by their fixed ids.
    struct Ref {
      const char* id;
      const char* path;
      bool shown;
    };
    for (const Ref& r : {Ref{"BattleRealGOButton", "Buttons/GoToStage", c.enter && !c.practice},
                         Ref{"TeamSwitchUnitWeapon", "Buttons/EditWeapon", true}}) {
      EXPECT_EQ(QvTutorialChapterLogic::isButtonReady<QvTutorialCUIButtonRef>(r.id), r.shown) << r.id << " " << c.yaml;
      if (!r.shown) continue;
      auto* ref = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>(r.id);
      ASSERT_NE(ref, nullptr) << r.id;
      EXPECT_EQ(ref->gameObject(), CTeamSelectPage::Instance()->transform()->Find(r.path)->gameObject()) << r.id;
      ASSERT_NE(ref->Button(), nullptr) << r.id;
      EXPECT_EQ(ref->Button()->gameObject(), ref->gameObject()) << r.id;
    }
    EXPECT_EQ(page->ShowEnterStageBtn(), c.enter) << c.yaml;
    EXPECT_EQ(page->UsePracticeBtn(), c.practice) << c.yaml;
    EXPECT_EQ(page->ShowFriendBtn(), c.friendBtn) << c.yaml;
    EXPECT_EQ(page->GameMode(), c.mode) << c.yaml;
  }
  Open("{ChapterStageId: _NoSuchStage}");
  EXPECT_EQ(page->StaminaUsing(), 0.0f);
  EXPECT_EQ(page->AllTeams().size(), 3u);
}

// The shown team is the player's remembered one, clamped to the teams; the arrows and the page
// dots turn to another team, which the view names by its number and the player keeps.
// With room to spare the view outlives a scene change: hidden and parked under the global manager
// while the scene unloads, and back in the lobby's page area, reset and hidden, once one loads.
// On a small device it stays with the lobby scene.
TEST_F(TeamFormationPageTest, OnALargeDeviceTheViewIsParkedAcrossASceneChangeAndComesBackHidden) {
  struct Case {
    int32_t memoryMB;
    bool kept;
  } cases[] = {{4096, true}, {1201, true}, {1200, false}, {1024, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memoryMB);
    CTeamSelectPage::Clear();
    engine::SystemInfo::SetSystemMemorySize(c.memoryMB);
    Run(CTeamSelectPage::CreateInstance());
    CTeamSelectPage* view = CTeamSelectPage::Instance();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->transform()->parent(), lobby->CanvasWrap.Get());
    view->Show(true, false);
    StepFrames(2);
    view->transform()->localPosition({5.0f, 7.0f, 0.0f});
    CGlobalManager* global = CGlobalManager::Instance();
    global->OnSceneUnloaded.Invoke();
    if (c.kept) {
      EXPECT_EQ(view->transform()->parent(), global->transform()) << "parked under the global manager";
      EXPECT_FALSE(view->gameObject()->activeSelf());
    } else {
      EXPECT_EQ(view->transform()->parent(), lobby->CanvasWrap.Get()) << "it stays with the lobby scene";
    }
    global->OnSceneLoaded.Invoke();
    StepFrames(2);
    EXPECT_EQ(view->transform()->parent(), lobby->CanvasWrap.Get());
    if (c.kept) {
      EXPECT_EQ(view->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f)) << "its transform reset";
      auto* rect = dynamic_cast<engine::RectTransform*>(view->transform());
      ASSERT_NE(rect, nullptr);
      EXPECT_EQ(rect->sizeDelta(), engine::Vector2(0.0f, 0.0f));
      EXPECT_FALSE(view->gameObject()->activeInHierarchy()) << "and hidden";
      view->Show(true, false);
      StepFrames(2);
      EXPECT_TRUE(view->gameObject()->activeInHierarchy() && view->IsShowing()) << "until a page shows it again";
    }
  }
  engine::SystemInfo::SetSystemMemorySize(4096);
}

// The load of the next scene can be announced before its lobby has bound the page area; the parked
// view then waits for the area instead of staying under the global manager for good, and it does
// not pull the view back once a page has taken it elsewhere while it waited.
TEST_F(TeamFormationPageTest, AParkedViewWaitsForTheLobbyPageAreaWhenTheSceneLoadsBeforeIt) {
  struct Case {
    const char* name;
    bool takenElsewhereWhileWaiting;
  } cases[] = {{"area bound later", false}, {"a page takes the view first", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTeamSelectPage::Clear();
    engine::SystemInfo::SetSystemMemorySize(4096);
    Run(CTeamSelectPage::CreateInstance());
    CTeamSelectPage* view = CTeamSelectPage::Instance();
    ASSERT_NE(view, nullptr);
    CGlobalManager* global = CGlobalManager::Instance();
    engine::Ref<engine::Transform> wrap = lobby->CanvasWrap;
    global->OnSceneUnloaded.Invoke();
    ASSERT_EQ(view->transform()->parent(), global->transform());
    lobby->CanvasWrap = engine::Ref<engine::Transform>();
    global->OnSceneLoaded.Invoke();
    StepFrames(3);
    EXPECT_EQ(view->transform()->parent(), global->transform()) << "no page area yet: still parked";
    engine::Transform* elsewhere = lobby->UpperCanvasWrap.Get();
    if (c.takenElsewhereWhileWaiting) view->transform()->SetParent(elsewhere, false);
    view->transform()->localPosition({5.0f, 7.0f, 0.0f});
    lobby->CanvasWrap = wrap;
    StepFrames(3);
    if (c.takenElsewhereWhileWaiting) {
      EXPECT_EQ(view->transform()->parent(), elsewhere) << "the page's placing holds";
    } else {
      EXPECT_EQ(view->transform()->parent(), wrap.Get()) << "back in the page area once it is bound";
      EXPECT_EQ(view->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
      view->Show(true, false);
      StepFrames(2);
      EXPECT_TRUE(view->gameObject()->activeInHierarchy() && view->IsShowing());
    }
  }
}

TEST_F(TeamFormationPageTest, TheViewOpensOnTheRememberedTeamAndItsArrowsAndDotsTurnToOthers) {
  CTeamSelectPage::SetDefaultTeam(7);
  Open("{Animated: true, ChapterStageId: _Stage_C1S1, LevelId: _Level_C1S1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  CTeamSelectPage_TeamList* list = view->TeamList();
  ASSERT_NE(list, nullptr) << "the sample view carries its team list";
  ASSERT_NE(list->PageIndicator.Get(), nullptr);
  auto text = [view](const char* path) { return view->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text(); };
  auto press = [view](const char* path) {
    view->transform()->Find(path)->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  };
  const auto teams = page->AllTeams();
  ASSERT_EQ(teams.size(), 3u);
  const std::string numberFormat = CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.TeamFormation.TeamIndex"));
  ASSERT_FALSE(numberFormat.empty());
  struct Step {
    const char* press;  // nothing: the view as opened
    int32_t dot;        // a dot to press instead, or -1
    int32_t team;
  };
  const Step steps[] = {{nullptr, -1, 2}, {"ButtonL", -1, 1}, {"ButtonL", -1, 0}, {nullptr, 2, 2}, {nullptr, 0, 0}};
  for (const Step& st : steps) {
    if (st.press) press(st.press);
    if (st.dot >= 0) list->PageIndicator->PageIndex[static_cast<size_t>(st.dot)]->SimulateClickOnce();
    StepFrames(2);
    EXPECT_EQ(view->TeamIndex(), st.team);
    EXPECT_EQ(CPlayerSetting_PlayerPreference::GetInt("_team_selecting", -9), st.team);
    EXPECT_EQ(list->PageIndicator->Current(), st.team);
    EXPECT_EQ(list->PageIndicator->PageCount(), 3);
    EXPECT_EQ(text("TeamControl/TeamIndex"), CompositeFormat::Format(numberFormat, st.team + 1));
    EXPECT_EQ(view->TeamNameInput->text(), teams[static_cast<size_t>(st.team)]->TeamName());
    EXPECT_NE(text("TeamControl/TeamIndex"), view->TeamNameInput->text()) << "the header names an unnamed team once";
    ASSERT_NE(view->TeamRow()->ItemData(), nullptr);
    EXPECT_EQ(view->TeamRow()->ItemData()->Team->Index(), teams[static_cast<size_t>(st.team)]->Index());
  }
  // The enter button names the stamina the stage takes.
  EXPECT_EQ(text("Buttons/GoToStage/Stamina"),
            CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("Lobby.StageSelect.GoStaminaNeededFormat")),
                                    static_cast<int64_t>(page->StaminaUsing())));
}

// The team edit page of the lobby hosts a team formation of its own: the shared team view moves
// under it, offers no battle entry, and leaving the page hides the view.
TEST_F(TeamFormationPageTest, TheTeamEditPageShowsTheTeamsThroughItsOwnFormation) {
  lobby_testing::WriteContentTemplate(resources_.path(), lobby->TeamEditPagePrefabId);
  CUI_URL::Go("Lobby/TeamEdit", std::make_shared<CSON>());
  CL_TeamEditPage* edit = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    auto* history = CLobbyManager::History();
    edit = dynamic_cast<CL_TeamEditPage*>(CLobbyManager::Instance()->getPage("TeamEdit"));
    return edit && history && history->CurrentUrl().url == "Lobby/TeamEdit" && CTeamSelectPage::Instance() &&
           CTeamSelectPage::Instance()->IsShowing();
  }));
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  ASSERT_NE(edit->TeamFormationPage.Get(), nullptr);
  EXPECT_TRUE(view->transform()->IsChildOf(edit->TeamFormationPage->transform()));
  EXPECT_TRUE(edit->Block->activeSelf());
  EXPECT_FALSE(view->transform()->Find("Buttons/GoToStage")->gameObject()->activeSelf());
  EXPECT_EQ(edit->TeamFormationPage->AllTeams().size(), 3u);
  CUI_URL::Go("Lobby", std::make_shared<CSON>());
  ASSERT_TRUE(StepUntil([&] { return !CTeamSelectPage::Instance() || !CTeamSelectPage::Instance()->IsShowing(); }));
  EXPECT_FALSE(edit->Block->activeSelf());
}

// The lobby's team-stamina panel shows one view per filled place of the shown team, with the
// member's name and stamina, and builds itself again once a place takes another unit.
TEST_F(TeamFormationPageTest, TheLobbysTeamStaminaPanelShowsEachFilledPlacesMember) {
  const auto panels = engine::GameObject::FindObjectsOfType<CL_TopMenu_TeamStamina>(true);
  ASSERT_EQ(panels.size(), 1u);
  CL_TopMenu_TeamStamina* panel = panels.front();
  ASSERT_TRUE(StepUntil([panel] { return panel->Initialized(); }));
  ASSERT_EQ(panel->MemberViews.size(), 4u);
  ASSERT_EQ(panel->MemberNameTexts.size(), 4u);
  ASSERT_EQ(panel->MemberIcons.size(), 4u);
  auto* info = CGlobalManager::PlayerInfo();
  auto place = [info](int32_t index, const char* unitId) {
    auto team = info->TeamFormation()->GetTeam(0);
    auto unit = unitId ? info->UnitInventory()->GetUnitByUnitId(unitId, true) : nullptr;
    team->Units[static_cast<size_t>(index)]->UnitInvId = unit ? unit->InvId() : std::string();
    info->TeamFormation()->SetTeam(*team);
  };
  panel->CurrentTeamIndex = 0;
  place(0, "_Unit_Aria");
  place(1, nullptr);
  place(2, "_Unit_Bram");
  place(3, nullptr);
  StepFrames(CL_TopMenu_TeamStamina::kViewCheckFrames + 1);
  const char* expected[] = {"_Unit_Aria", nullptr, "_Unit_Bram", nullptr};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(panel->MemberViews[i]->activeSelf(), expected[i] != nullptr) << i;
    EXPECT_EQ(panel->MemberNameTexts[i]->text(), expected[i] ? CB_Database_UnitData::GetUnitName(expected[i]) : "") << i;
    EXPECT_EQ(panel->MemberStaminaTexts[i]->text().empty(), expected[i] == nullptr) << i;
  }
  // An empty place's portrait is cleared and transparent.
  EXPECT_EQ(panel->MemberIcons[1]->color().a, 0.0f);
  EXPECT_EQ(panel->MemberIcons[1]->sprite(), nullptr);
  place(1, "_Unit_Cael");
  StepFrames(CL_TopMenu_TeamStamina::kViewCheckFrames + 1);
  EXPECT_TRUE(panel->MemberViews[1]->activeSelf());
  EXPECT_EQ(panel->MemberNameTexts[1]->text(), CB_Database_UnitData::GetUnitName("_Unit_Cael"));
}

// The panel's toggle folds its members away and back: the animator's "Open" flag follows (a
// press is never instant), the members' view and the marks show the fold, and the choice is kept
// for the player, so a panel set up again starts folded.
TEST_F(TeamFormationPageTest, TheLobbysTeamStaminaPanelFoldsWithItsToggleAndKeepsTheChoice) {
  const auto panels = engine::GameObject::FindObjectsOfType<CL_TopMenu_TeamStamina>(true);
  ASSERT_EQ(panels.size(), 1u);
  CL_TopMenu_TeamStamina* panel = panels.front();
  ASSERT_TRUE(StepUntil([panel] { return panel->Initialized(); }));
  engine::Animator* animator = panel->TeamStaminaAnimator.Get();
  ASSERT_TRUE(animator && panel->MainView.Get() && panel->ShowIndicator.Get() && panel->HideIndicator.Get())
      << "the shipped shell wires the fold";
  ASSERT_TRUE(panel->ToggleButton.Get());
  auto folded = [&](bool yes) {
    EXPECT_EQ(panel->ShouldShowMainView, !yes);
    EXPECT_EQ(animator->GetBool(CL_TopMenu_TeamStamina::OpenParameter), !yes);
    EXPECT_FALSE(animator->GetBool(CL_TopMenu_TeamStamina::InstantParameter));
    EXPECT_EQ(panel->MainView->activeSelf(), !yes);
    EXPECT_EQ(panel->ShowIndicator->activeSelf(), yes);
    EXPECT_EQ(panel->HideIndicator->activeSelf(), !yes);
  };
  panel->ShowMainView(true, false);
  folded(false);
  panel->ToggleButton->SimulateClickOnce();
  folded(true);
  // Shown again, the panel stays as the player left it.
  panel->Show(true, false);
  folded(true);
  panel->ToggleButton->SimulateClickOnce();
  folded(false);
  panel->ToggleButton->SimulateClickOnce();
  // Another panel of the same player reads the kept choice.
  auto* again = engine::GameObject::CreateUI("OtherPanel")->AddComponent<CL_TopMenu_TeamStamina>();
  again->Initialize();
  EXPECT_FALSE(again->ShouldShowMainView);
  panel->ToggleButton->SimulateClickOnce();
  folded(false);
}

// The show requests of one frame are merged and applied once, in that frame's late update: a
// show wins over a hide, and an animated show over everything.
TEST(TeamSelectShowRequests, TheRequestsOfAFrameMergeByTheTable) {
  using S = CTeamSelectPage::EShowState;
  struct Request {
    bool show, anim;
  };
  struct Case {
    std::vector<Request> requests;
    S merged;
  };
  const Case cases[] = {
      {{{true, true}}, S::ShowAnimated},
      {{{false, false}}, S::HideNotAnimated},
      {{{false, true}, {true, false}}, S::ShowAnimated},
      {{{true, false}, {false, true}}, S::ShowAnimated},
      {{{true, true}, {false, false}}, S::ShowAnimated},
      {{{true, true}, {false, true}}, S::ShowAnimated},
      {{{true, false}, {false, false}}, S::ShowNotAnimated},
      {{{false, false}, {true, false}}, S::ShowNotAnimated},
      {{{false, false}, {false, true}}, S::HideAnimated},
      {{{false, true}, {false, false}}, S::HideAnimated},
      {{{false, false}, {false, false}, {true, true}}, S::ShowAnimated},
  };
  for (const Case& c : cases) {
    S state = S::Idle;
    for (const Request& r : c.requests) state = CTeamSelectPage::MergeShowRequest(state, r.show, r.anim);
    EXPECT_EQ(state, c.merged) << c.requests.size() << " requests, the first " << c.requests.front().show;
  }
}

TEST_F(TeamFormationPageTest, AHideAndAShowInOneFrameShowTheViewAnimatedOnce) {
  Open("{Animated: false, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  ASSERT_EQ(view->PendingShowState(), CTeamSelectPage::EShowState::Idle);
  view->Show(false, true);
  view->Show(true, false);
  // Nothing is applied before the late update.
  EXPECT_EQ(view->PendingShowState(), CTeamSelectPage::EShowState::ShowAnimated);
  StepFrames(1);
  EXPECT_EQ(view->PendingShowState(), CTeamSelectPage::EShowState::Idle);
  EXPECT_TRUE(view->IsShowing());
  EXPECT_TRUE(view->gameObject()->activeSelf());
  ASSERT_NE(view->TeamRow()->ItemData(), nullptr);
  EXPECT_TRUE(view->TeamRow()->ItemData()->AnimShow);
  // A lone hide takes the view away at the end of its frame.
  view->Show(false, false);
  EXPECT_TRUE(view->IsShowing());
  StepFrames(1);
  EXPECT_FALSE(view->IsShowing());
  // A page asked for the next show turns the list and the row once, at that show only.
  view->SetPageDelayedToShow(CTeamSelectPage::Page::WEAPON);
  EXPECT_EQ(view->PageType(), CTeamSelectPage::Page::UNIT);
  view->Show(true, false);
  StepFrames(1);
  EXPECT_EQ(view->PageType(), CTeamSelectPage::Page::WEAPON);
  EXPECT_EQ(view->TeamList()->CurrentPage(), CTeamSelectPage::Page::WEAPON);
  EXPECT_EQ(view->TeamRow()->ItemData()->Page, CTeamSelectPage::Page::WEAPON);
  view->SetPage(CTeamSelectPage::Page::UNIT, false);
  view->Show(false, false);
  StepFrames(1);
  view->Show(true, false);
  StepFrames(1);
  EXPECT_EQ(view->PageType(), CTeamSelectPage::Page::UNIT);
  EXPECT_EQ(view->TeamList()->CurrentPage(), CTeamSelectPage::Page::UNIT);
}

// Where no support can be borrowed the support button shows disabled; its icon names whose units
// it borrows, and a player without a guild pressing it before a wanted boss is told to join one.
TEST_F(TeamFormationPageTest, TheSupportButtonFollowsTheModeAndTheGuild) {
  struct Case {
    const char* yaml;
    bool friendBtn, disabledBtn, guildIcon;
  };
  const Case cases[] = {
      {"{Animated: false, LevelId: _Level_1}", true, false, false},
      {"{Animated: false, LevelId: _Level_1, ShowFriendButton: false}", false, false, false},
      {"{Animated: false, LevelId: _Level_1, PracticeMode: true, GameMode: PVP}", false, true, false},
      {"{Animated: false, LevelId: _Level_1, GameMode: WantedBoss}", false, true, true},
  };
  ASSERT_FALSE(CGlobalManager::PlayerInfo()->AccountInfo()->IsInAGuild());
  auto active = [](const char* path) {
    return CTeamSelectPage::Instance()->transform()->Find(path)->gameObject()->activeSelf();
  };
  for (const Case& c : cases) {
    Open(c.yaml);
    EXPECT_EQ(active("Buttons/Friend"), c.friendBtn) << c.yaml;
    EXPECT_EQ(active("Buttons/FriendDisabled"), c.disabledBtn) << c.yaml;
    EXPECT_EQ(active("Buttons/Friend/GuildIcon"), c.guildIcon) << c.yaml;
    EXPECT_EQ(active("Buttons/Friend/FriendIcon"), !c.guildIcon) << c.yaml;
    // The sample switches team codes on: the real buttons show, their disabled stand-ins do not.
    EXPECT_TRUE(active("Buttons/Save")) << c.yaml;
    EXPECT_FALSE(active("Buttons/SaveDisabled")) << c.yaml;
  }
  // The wanted boss without a guild: a press gives the message and asks the page for nothing.
  CTeamSelectPage::Instance()->transform()->Find("Buttons/Friend")->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  StepFrames(2);
  auto boxes = CGlobalManager::UIUtility()->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front()->MessageText(), CLocalizationManager::GetString(std::string_view("Lobby.ArenaPvE.NoGuildSupportError")));
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url.find("FriendSelect"), std::string::npos);
}

TEST_F(TeamFormationPageTest, AutoFormationFillsTheTeamAfterYesAndLeavingSendsOneUpdate) {
  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  page->OnAutoFormTeam(view, 5);
  EXPECT_TRUE(CGlobalManager::UIUtility()->OpenBoxes().empty()) << "no box for a team that does not exist";

  const auto before = page->AllTeams()[1]->GetTeamMemberCount();
  page->OnAutoFormTeam(view, 1);
  EXPECT_TRUE(page->PageChangerAdded()) << "the box alone marks the visit as an edit";
  Answer(true);
  StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); });
  auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(1);
  EXPECT_GT(team->GetTeamMemberCount(), before);
  EXPECT_EQ(team->GetTeamMemberCount(), 4);
  EXPECT_EQ(Uploads(), 0u) << "nothing is sent while the player stays";

  Leave();
  EXPECT_EQ(Uploads(), 1u);
  EXPECT_FALSE(page->PageChangerAdded());
  std::vector<server::TeamStore::Team> stored;
  server::GameDatabase(Data().path() + "/server.sqlite").Read([&](server::GameDatabase::Transaction& t) {
    stored = server::TeamStore::Teams(t, pid_, false);
  });
  ASSERT_GT(stored.size(), 1u);
  size_t placed = 0;
  for (const auto& p : stored[1].units) placed += p.unitInvId.empty() ? 0 : 1;
  EXPECT_EQ(placed, 4u);

  Leave();
  EXPECT_EQ(Uploads(), 1u) << "a second page change sends nothing more";
}

TEST_F(TeamFormationPageTest, DecliningAClearChangesNothingAndEnteringHandsOverTheTeamAfterTheUpload) {
  Open("{Animated: true, LevelId: _Level_1, FriendUserId: '77', FriendReplaceTeamIndex: 0, FriendReplaceTeamUnitIndex: 2, "
       "FriendSupportClass: Bow}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  page->OnClearTeam(view, 0);
  Answer(false);
  EXPECT_FALSE(page->PageChangerAdded());

  page->OnEnterStage(view, 1, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !selected.empty(); }));
  EXPECT_EQ(Uploads(), 1u);
  EXPECT_EQ(selected[0].team, 1);
  EXPECT_EQ(selected[0].user, "");
  EXPECT_EQ(selected[0].place, -1);
  EXPECT_EQ(selected[0].cls, Page::FriendSupportClass::Any);

  page->OnEnterStage(view, 0, nullptr);
  ASSERT_TRUE(StepUntil([&] { return selected.size() == 2; }));
  EXPECT_EQ(selected[1].user, "77");
  EXPECT_EQ(selected[1].place, 2);
  EXPECT_EQ(selected[1].cls, Page::FriendSupportClass::Bow);

  page->OnClearTeam(view, 0);
  Answer(true);
  auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0);
  EXPECT_EQ(team->GetTeamMemberCount(), 0);
  for (const auto& place : team->Units) EXPECT_TRUE(place->WeaponInvIds.empty());
  EXPECT_EQ(page->Param().FriendUserId, "") << "a clear drops the support unit";
}

TEST_F(TeamFormationPageTest, RenamingATeamKeepsTheCheckedNameAndReportsIt) {
  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  engine::InputField* input = view->TeamNameInput.Get();
  ASSERT_NE(input, nullptr) << "the view's template has a name input";
  const std::string old = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0)->TeamName();
  EXPECT_EQ(input->text(), old);
  // Ending an edit that changed nothing asks nothing.
  input->EndEdit();
  EXPECT_FALSE(page->PageChangerAdded());

  input->text("Vanguard");
  input->EndEdit();
  EXPECT_TRUE(page->PageChangerAdded());
  EXPECT_EQ(CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0)->TeamName(), "Vanguard");
  const auto& sent = CGlobalManager::Analytics()->SentEvents();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, CAnalyticsEventType::Rename);
  EXPECT_EQ(sent.back().second->GetString("role_name", ""), "Vanguard");
  EXPECT_EQ(sent.back().second->GetString("before_name", ""), old);
  EXPECT_EQ(sent.back().second->GetString("reason", ""), "team name");
  Leave();
  std::vector<server::TeamStore::Team> stored;
  server::GameDatabase(Data().path() + "/server.sqlite").Read([&](server::GameDatabase::Transaction& t) {
    stored = server::TeamStore::Teams(t, pid_, false);
  });
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0].teamName, "Vanguard");
}

TEST_F(TeamFormationPageTest, TheCardsShowEachPlaceOnBothFacesAndTheirButtonsEditThePlace) {
  auto* info = CGlobalManager::PlayerInfo();
  auto team = info->TeamFormation()->GetTeam(0);
  auto aria = info->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
  auto slash = info->WeaponInventory()->GetWeaponByActionId("_Action_Slash");
  ASSERT_TRUE(aria && !slash.empty());
  for (auto& place : team->Units) {
    place->UnitInvId.clear();
    place->WeaponInvIds.clear();
  }
  team->Units[0]->UnitInvId = aria->InvId();
  team->Units[0]->WeaponInvIds = {slash.front()->InvId()};
  info->TeamFormation()->SetTeam(*team);
  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  ASSERT_EQ(view->cards.size(), 4u);
  CTeamSelectPage_UnitItem* first = view->cards[0].Get();
  CTeamSelectPage_UnitItem* empty = view->cards[1].Get();
  EXPECT_EQ(first->unitName->text(), CB_Database_UnitData::GetUnitName("_Unit_Aria"));
  EXPECT_EQ(first->level->text(),
            CompositeFormat::Format(CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.TeamFormation.UnitLevel")),
                                    aria->GetLevel().m_UnitLevel, aria->MaxLevel()));
  EXPECT_EQ(empty->unitName->text(), "");
  EXPECT_TRUE(first->Selfmode());
  // The rarity's frame and star row (Aria is of rarity 5), the empty place's grey frame, and the
  // tooltip of the active skill: its action's name.
  auto data = CDatabase::Unit().GetData("_Unit_Aria");
  ASSERT_TRUE(data);
  ASSERT_FALSE(first->Unit_Rarity5Parts.empty());
  for (auto [parts, r] : {std::pair{&first->Unit_Rarity5Parts, 5}, std::pair{&first->Unit_Rarity4Parts, 4},
                          std::pair{&first->Unit_Rarity3Parts, 3}})
    for (const auto& g : *parts) EXPECT_EQ(g->activeSelf(), data->m_rarity == r) << r;
  engine::Transform* row = (data->m_rarity == 4 ? first->Unit_Rarity4StarRoot : data->m_rarity == 3 ? first->Unit_Rarity3StarRoot
                                                                                                      : first->Unit_Rarity5StarRoot)
                               ->transform();
  for (int32_t i = 0; i < row->childCount(); ++i) EXPECT_EQ(row->GetChild(i)->gameObject()->activeSelf(), i < aria->Star()) << i;
  for (const auto& g : empty->Unit_Rarity0Parts) EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(first->ActiveSkillTooltipTitle(), CDatabase::Action().GetData("_Action_SlashPlus")->m_name()) << "her first skill, her ultimate";
  EXPECT_EQ(first->PassiveSkillTooltipTitle(), CLocalizationManager::GetString(std::string_view("BuffDesc._Buff_Passive01.Name")))
      << "Aria's first passive names its own description";
  ASSERT_TRUE(first->ActiveSkillTooltipBtn && first->ActiveSkillTooltipHolder);

  view->SetPage(CTeamSelectPage::Page::WEAPON, false);
  // The deck row always holds ten items: the place's one weapon, then items without a weapon.
  CTeamSelectPage_UnitItem_WeaponDeck* deck = first->WeaponDeck.Get();
  ASSERT_NE(deck, nullptr) << "the sample card carries its weapon row";
  ASSERT_EQ(deck->ItemCount(), 10);
  ASSERT_EQ(deck->items.size(), 10u);
  ASSERT_TRUE(deck->items[0]->actionData());
  EXPECT_EQ(deck->items[0]->actionData()->RowId(), CDatabase::Action().GetData("_Action_Slash")->RowId());
  EXPECT_TRUE(deck->items[0]->WeaponView->gameObject()->activeSelf());
  for (size_t i = 1; i < deck->items.size(); ++i) {
    EXPECT_FALSE(deck->items[i]->actionData()) << i;
    EXPECT_FALSE(deck->items[i]->WeaponView->gameObject()->activeSelf()) << i;
  }
  EXPECT_TRUE(deck->Showing());
  EXPECT_TRUE(empty->noUnitGO->activeSelf());
  EXPECT_FALSE(empty->WeaponDeck->Showing());
  // The weapon face of an empty place offers no deck to edit; the first place's does.
  EXPECT_FALSE(empty->weaponEditButton->gameObject()->activeSelf());
  first->weaponEditButton->SimulateClickOnce();
  EXPECT_TRUE(page->PageChangerAdded()) << "opening the weapon step counts as an edit";
}

// Puts Aria alone in the first place of team 0, with the given weapons, and opens the page.
class TeamCardsTest : public TeamFormationPageTest {
 protected:
  void OpenWithAria(size_t weapons) {
    auto* info = CGlobalManager::PlayerInfo();
    auto team = info->TeamFormation()->GetTeam(0);
    aria = info->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
    slash = info->WeaponInventory()->GetWeaponByActionId("_Action_Slash");
    ASSERT_TRUE(aria && slash.size() >= weapons);
    for (auto& place : team->Units) {
      place->UnitInvId.clear();
      place->WeaponInvIds.clear();
    }
    team->Units[0]->UnitInvId = aria->InvId();
    for (size_t i = 0; i < weapons; ++i) team->Units[0]->WeaponInvIds.push_back(slash[i]->InvId());
    info->TeamFormation()->SetTeam(*team);
    Open("{Animated: true, LevelId: _Level_1}");
    view = CTeamSelectPage::Instance();
    ASSERT_EQ(view->cards.size(), 4u);
    first = view->cards[0].Get();
  }
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> aria;
  std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>> slash;
  CTeamSelectPage* view = nullptr;
  CTeamSelectPage_UnitItem* first = nullptr;
};

// A card's clipping update draws the shown face's graphics and culls the other face's; the row's
// request waits a second, and a newer request replaces a waiting one.
TEST_F(TeamCardsTest, AClippingUpdateCullsTheHiddenFaceAfterItsDelay) {
  OpenWithAria(1);
  ASSERT_FALSE(first->UnitFaceGraphics().empty());
  ASSERT_FALSE(first->WeaponFaceGraphics().empty());
  auto culled = [](const std::vector<engine::Ref<engine::Graphic>>& face) {
    size_t n = 0;
    for (const auto& g : face)
      if (g && engine::MaskClipping::IsCulled(g.Get())) ++n;
    return n;
  };
  auto shownUnculled = [](const std::vector<engine::Ref<engine::Graphic>>& face) {
    for (const auto& g : face)
      if (g && g->gameObject()->activeInHierarchy() && engine::MaskClipping::IsCulled(g.Get())) return false;
    return true;
  };
  ASSERT_NE(view->TeamRow(), nullptr);
  view->TeamRow()->UpdateItemsClippingList();
  StepFrames(30);
  EXPECT_EQ(culled(first->WeaponFaceGraphics()), 0u) << "the row's request waits a second";
  StepFrames(40);
  EXPECT_EQ(culled(first->WeaponFaceGraphics()), first->WeaponFaceGraphics().size()) << "the hidden face is culled";
  EXPECT_TRUE(shownUnculled(first->UnitFaceGraphics()));
  if (engine::Mask* mask = first->ClippingMask())
    for (const auto& g : first->UnitFaceGraphics())
      if (g && g->gameObject()->activeInHierarchy()) EXPECT_TRUE(engine::MaskClipping::IsRegistered(mask, g.Get()));

  // Turned to the weapons: a request of two seconds replaces one of one second.
  view->SetPage(CTeamSelectPage::Page::WEAPON, false);
  StepFrames(2);
  first->UpdateClippingListInMask(1.0f);
  first->UpdateClippingListInMask(2.0f);
  StepFrames(80);
  EXPECT_EQ(culled(first->UnitFaceGraphics()), 0u) << "the one-second request was replaced";
  StepFrames(60);
  EXPECT_EQ(culled(first->UnitFaceGraphics()), first->UnitFaceGraphics().size());
  EXPECT_TRUE(shownUnculled(first->WeaponFaceGraphics()));
  // Below a tenth of a second the update is at once.
  view->SetPage(CTeamSelectPage::Page::UNIT, false);
  StepFrames(2);
  first->UpdateClippingListInMask(0.05f);
  EXPECT_EQ(culled(first->WeaponFaceGraphics()), first->WeaponFaceGraphics().size());
  EXPECT_TRUE(shownUnculled(first->UnitFaceGraphics()));
}

TEST_F(TeamCardsTest, AWeaponHeldPastItsThresholdShowsItsDescriptionUntilTheReleaseWhichPressesNothingElse) {
  OpenWithAria(1);
  view->SetPage(CTeamSelectPage::Page::WEAPON, false);
  StepFrames(2);
  CTeamSelectPage_UnitItem_WeaponItem* item = first->WeaponDeck->items[0].Get();
  CUI_UGUIButton* button = item->WeaponItem.Get();
  ASSERT_TRUE(button && view->WeaponDescription());
  const size_t pagesBefore = page->PageChangerAdded() ? 1 : 0;
  engine::PointerEventData press;
  button->OnPointerDown(press);
  StepFrames(static_cast<int>(item->ShowThreshold / 0.016f) - 2);
  EXPECT_FALSE(item->ShowingDescription()) << "a short press shows nothing";
  StepFrames(4);
  ASSERT_TRUE(item->ShowingDescription());
  EXPECT_EQ(view->WeaponDescriptionAnchor(), item->gameObject());
  EXPECT_TRUE(view->WeaponDescription()->gameObject()->activeSelf());
  EXPECT_EQ(view->WeaponDescription()->WeaponName->text(), CDatabase::Action().GetData("_Action_Slash")->m_name());
  const CWeaponDescription::WeaponClassIcons& classes = view->WeaponDescription()->ClassIcons;
  ASSERT_TRUE(classes.SwordIcon && classes.WandIcon && classes.BookIcon && classes.BowIcon);
  EXPECT_TRUE(classes.SwordIcon->activeSelf()) << "the slash is a sword's weapon";
  EXPECT_FALSE(classes.WandIcon->activeSelf() || classes.BookIcon->activeSelf() || classes.BowIcon->activeSelf());
  // The shown class is the sword's emblem from the common atlas, not a block of colour.
  auto* emblem = classes.SwordIcon->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
  ASSERT_NE(emblem, nullptr);
  EXPECT_EQ(emblem->SpriteName(), "UI_ClassIcon_Sword");
  EXPECT_TRUE(emblem->AtlasCache);
  // Under the text, the weapon's facts: the slash's damage family and number, and its reach.
  CActionDescription* facts = view->WeaponDescription()->ActionDescription.Get();
  ASSERT_NE(facts, nullptr) << "the description lays out the facts grid";
  ASSERT_TRUE(facts->PhyDamageCap && facts->PhysicalDamage && facts->TargetActionDistanceValue);
  EXPECT_TRUE(facts->PhyDamageCap->gameObject()->activeSelf()) << "the slash does physical damage";
  EXPECT_TRUE(facts->PhysicalDamage->gameObject()->activeSelf());
  EXPECT_FALSE(facts->PhysicalDamage->text().empty());
  EXPECT_FALSE(facts->TargetActionDistanceValue->text().empty());
  EXPECT_EQ(facts->TargetActionDistanceValue->text().find("ActionDesc"), std::string::npos);
  engine::PointerEventData release;
  button->OnPointerUp(release);
  button->OnPointerClick(release);
  EXPECT_FALSE(item->ShowingDescription());
  EXPECT_EQ(view->WeaponDescriptionAnchor(), nullptr) << "the release hides the description";
  EXPECT_EQ(page->PageChangerAdded() ? 1u : 0u, pagesBefore) << "the release that ends a description opens no deck edit";
  // A short press goes on to the face's edit button: the deck edit opens.
  StepFrames(2);
  button->OnPointerDown(press);
  StepFrames(2);
  button->OnPointerUp(release);
  button->OnPointerClick(release);
  EXPECT_FALSE(item->ShowingDescription());
  EXPECT_TRUE(page->PageChangerAdded());
}

// The sample card turns its faces through its transition: the weapon face fades in over the unit
// face, which then goes away and stops taking presses.
TEST_F(TeamCardsTest, AnAnimatedFaceChangeFadesOneFaceInAsTheOtherFadesOut) {
  OpenWithAria(1);
  ASSERT_NE(first->Transition.Get(), nullptr) << "the sample card carries its face transition";
  StepFrames(30);
  ASSERT_TRUE(first->unitPart->activeSelf());
  ASSERT_FALSE(first->weaponPart->activeSelf());
  view->SetPage(CTeamSelectPage::Page::WEAPON, true);
  bool crossFaded = false;
  for (int f = 0; f < 40; ++f) {
    StepFrames(1);
    const float a = first->CanvasGroupWeapon->alpha();
    if (first->unitPart->activeSelf() && first->weaponPart->activeSelf() && a > 0.0f && a < 1.0f) crossFaded = true;
  }
  EXPECT_TRUE(crossFaded) << "for a moment both faces show, the weapon face part way in";
  EXPECT_FALSE(first->unitPart->activeSelf());
  EXPECT_TRUE(first->weaponPart->activeSelf());
  EXPECT_FLOAT_EQ(first->CanvasGroupWeapon->alpha(), 1.0f);
  EXPECT_TRUE(first->CanvasGroupWeapon->blocksRaycasts());
  EXPECT_FALSE(first->CanvasGroupUnit->blocksRaycasts()) << "the hidden face takes no press";
  view->SetPage(CTeamSelectPage::Page::UNIT, false);
  StepFrames(2);
  EXPECT_TRUE(first->unitPart->activeSelf());
  EXPECT_FALSE(first->weaponPart->activeSelf());
  EXPECT_FLOAT_EQ(first->CanvasGroupUnit->alpha(), 1.0f);
}

TEST_F(TeamCardsTest, ARowAppliesItsModelsOnceFlagsOnceAndAFaceRedrawsOnlyWhenMarkedDirty) {
  OpenWithAria(1);
  view->SetPage(CTeamSelectPage::Page::WEAPON, false);
  CTeamSelectPage_TeamItem* row = view->TeamRow();
  ASSERT_TRUE(row);
  auto model = row->ItemData();
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->DoSetPageOnce || model->DoShowOnce || model->DoResetTeamOnce || model->DoSetStaminaOnce ||
               model->DoMarkPageDirtyOnce)
      << "a bound row has cleared every once-flag of its model";
  CTeamSelectPage_UnitItem_WeaponDeck* deck = first->WeaponDeck.Get();
  EXPECT_FALSE(deck->items[1]->actionData());
  // The deck grows without the view being told: binding the same model again redraws nothing.
  auto* info = CGlobalManager::PlayerInfo();
  auto team = info->TeamFormation()->GetTeam(0);
  team->Units[0]->WeaponInvIds.push_back(slash[1]->InvId());
  info->TeamFormation()->SetTeam(*team);
  row->SetData(model, 0, HolderStatus::Using, engine::Rect(0, 0, 0, 0));
  EXPECT_FALSE(deck->items[1]->actionData()) << "the weapon face keeps what it drew for the same unit and team";
  // The change is told: the weapon face is marked dirty and draws the second weapon.
  view->RefreshTeamDisplay(0, CTeamSelectPage::Page::WEAPON);
  ASSERT_TRUE(deck->items[1]->actionData());
  EXPECT_EQ(deck->items[1]->actionData()->RowId(), CDatabase::Action().GetData("_Action_Slash")->RowId());
}

TEST_F(TeamCardsTest, ARowEntersCardByCardAndLeavesForItsExitPoint) {
  OpenWithAria(1);
  CTeamSelectPage_TeamItem* row = view->TeamRow();
  ASSERT_TRUE(row && row->unitExitPointTrs);
  const float exitX = row->unitExitPointTrs->position().x;
  row->Show(false, false);
  for (const auto& card : row->units) {
    EXPECT_FLOAT_EQ(card->transform()->position().x, exitX);
    EXPECT_FLOAT_EQ(card->CanvasGroupUnit->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(card->CanvasGroupWeapon->alpha(), 0.0f);
  }
  const float startX = row->units[0]->transform()->localPosition().x;
  row->Show(true, true);
  // The last card moves at once, the first waits 0.3 s.
  StepFrames(12);
  EXPECT_FLOAT_EQ(row->units[0]->transform()->localPosition().x, startX);
  EXPECT_LT(std::fabs(row->units[3]->transform()->localPosition().x), std::fabs(startX));
  StepFrames(60);
  for (const auto& card : row->units) {
    EXPECT_NEAR(card->transform()->localPosition().x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(card->CanvasGroupUnit->alpha(), 1.0f) << "the unit face is the one shown";
    EXPECT_FLOAT_EQ(card->CanvasGroupWeapon->alpha(), 0.0f);
  }
}

TEST_F(TeamCardsTest, TheUnitFaceShowsTheStaminaAndAHoldOpensTheUnitsDetail) {
  OpenWithAria(1);
  ASSERT_FALSE(first->staminaBars.empty());
  CStaminaBar* bar = first->staminaBars.front().Get();
  EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(bar->StaminaPoints(), static_cast<float>(aria->Stamina()) * 100.0f / 10000.0f);
  ASSERT_TRUE(bar->FillImage) << "the bar's parts come with the template";
  EXPECT_FLOAT_EQ(bar->FillImage->fillAmount(), std::min(bar->StaminaPoints() / 100.0f, 1.0f));
  // A hold on an empty place is not taken; on the player's own unit it opens the unit's detail,
  // paging through the team's units.
  EXPECT_FALSE(view->cards[1]->unitEditButtons.front()->CallOnHold());
  EXPECT_NE(CLobbyManager::History()->CurrentUrl().url, CL_UnitDetailPage::kAddress);
  EXPECT_TRUE(first->unitEditButtons.front()->CallOnHold());
  ASSERT_TRUE(StepUntil([] { return CLobbyManager::History()->CurrentUrl().url == CL_UnitDetailPage::kAddress; }));
  const std::shared_ptr<CSON> asked = CLobbyManager::History()->CurrentUrl().cson;
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->GetString("UnitId", ""), "_Unit_Aria");
  std::vector<std::string> listed;
  if (auto list = asked->GetArray("UnitIdList"))
    for (const auto& e : list->Elements())
      if (e) listed.push_back(e->String().value_or(""));
  EXPECT_EQ(listed, std::vector<std::string>{"_Unit_Aria"});
}

TEST_F(TeamFormationPageTest, TheStaminaButtonOffersTheShownTeamsUnitsInPlaceOrderNoneChosen) {
  auto* info = CGlobalManager::PlayerInfo();
  auto team = info->TeamFormation()->GetTeam(0);
  auto aria = info->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
  auto bram = info->UnitInventory()->GetUnitByUnitId("_Unit_Bram", true);
  ASSERT_TRUE(aria && bram);
  for (auto& place : team->Units) place->UnitInvId.clear();
  team->Units[0]->UnitInvId = aria->InvId();
  team->Units[2]->UnitInvId = bram->InvId();
  info->TeamFormation()->SetTeam(*team);
  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  engine::Transform* button = view->transform()->Find("Buttons/RecoverStamina");
  ASSERT_NE(button, nullptr) << "the sample template offers the button";
  button->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([] { return CL_UnitStaminaRefill::Instance() && CL_UnitStaminaRefill::Instance()->Shown(); }));
  CL_UnitStaminaRefill* refill = CL_UnitStaminaRefill::Instance();
  // The empty places stay empty slots: the two units keep their places' order.
  ASSERT_EQ(refill->Entries().size(), 2u);
  EXPECT_EQ(refill->Entries()[0].UnitInvId, aria->InvId());
  EXPECT_EQ(refill->Entries()[1].UnitInvId, bram->InvId());
  for (const auto& entry : refill->Entries()) EXPECT_EQ(entry.Refill, 0) << "nothing is chosen for the player";
  EXPECT_TRUE(StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); })) << "the wait's box closes";
  refill->Cancel();
  StepFrames(2);
  EXPECT_FALSE(refill->Shown());
  EXPECT_TRUE(view->IsShowing()) << "closing the refill page leaves the team view";
}

TEST_F(TeamFormationPageTest, APlacementWritesItsOffsetsIntoThePlacesAndLeavingItWritesNothing) {
  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  auto* teams = CGlobalManager::PlayerInfo()->TeamFormation().get();
  auto team = teams->GetTeam(0);
  for (auto& place : team->Units) place->PosOffset = CGridVector(CGridUnit(2.0f), CGridUnit(1.0f));
  teams->SetTeam(*team);

  // The player left the placement: the team keeps its offsets.
  page->OnFieldFormationChanged(0, std::nullopt);
  team = teams->GetTeam(0);
  for (const auto& place : team->Units) EXPECT_EQ(place->PosOffset, CGridVector(CGridUnit(2.0f), CGridUnit(1.0f)));

  // One offset per place in place order; an offset past the fourth place is dropped.
  std::vector<CGridVector> offsets;
  for (int i = 0; i < 5; ++i) offsets.emplace_back(CGridUnit(static_cast<float>(i)), CGridUnit(-1.0f));
  page->OnFieldFormationChanged(0, offsets);
  team = teams->GetTeam(0);
  ASSERT_EQ(team->Units.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(team->Units[i]->PosOffset, offsets[i]) << "place " << i;
  // A placement that names fewer places leaves the others as they were.
  page->OnFieldFormationChanged(0, std::vector<CGridVector>{CGridVector()});
  team = teams->GetTeam(0);
  EXPECT_EQ(team->Units[0]->PosOffset, CGridVector());
  EXPECT_EQ(team->Units[1]->PosOffset, offsets[1]);

  Leave();
  std::vector<server::TeamStore::Team> stored;
  server::GameDatabase(Data().path() + "/server.sqlite").Read([&](server::GameDatabase::Transaction& t) {
    stored = server::TeamStore::Teams(t, pid_, false);
  });
  ASSERT_FALSE(stored.empty());
  ASSERT_EQ(stored[0].units.size(), 4u);
  EXPECT_EQ(stored[0].units[3].posOffsetX, 3);
  EXPECT_EQ(stored[0].units[3].posOffsetY, -1);

  // A team without members is not placed: its box, and no step opens.
  for (auto& place : team->Units) place->UnitInvId.clear();
  teams->SetTeam(*team);
  const std::string before = CLobbyManager::History()->CurrentUrl().url;
  page->OnEditUnitFieldFormationCallback(view, 0);
  EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().size(), 1u);
  EXPECT_EQ(CLobbyManager::History()->CurrentUrl().url, before);
}

TEST_F(TeamFormationPageTest, APlacementWithoutTheBattlesPanelAnswersThatNothingWasPlaced) {
  // This test's content has the scene's template but not the battle HUD's bundle: the battle
  // starts without a placement panel, and the placement ends as one that placed nothing.
  // The lobby scene's look: the field puts in its own shape fade-out box while it is up and gives
  // the lobby's back after.
  auto* look = engine::GameObject::Create("SceneLook")->AddComponent<QvPerSceneSettingManager>();
  look->worldSpaceShapeFadeoutAABB_Center = {1.0f, 2.0f, 3.0f};
  look->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance = {7.0f, 8.0f};
  look->worldSpaceShapeFadeoutDistance = 9.0f;
  const bool fadeout = look->shouldEnableSceneFadeout;
  // The lobby's interface is drawn over everything by its shell canvas: it gives way to the field
  // while the field is up (else the player sees the team page's backdrop, not the field) and
  // comes back after.
  ASSERT_TRUE(lobby->CanvasWrap.Get() && lobby->CanvasWrap->parent());
  engine::Canvas* shell = lobby->CanvasWrap->parent()->gameObject()->GetComponent<engine::Canvas>();
  ASSERT_TRUE(shell && shell->enabled());
  bool shellHidden = false;
  bool answered = false;
  bool fieldLook = false;
  std::optional<std::vector<CGridVector>> got = std::vector<CGridVector>{};
  lobby->StartCoroutine(CL_FieldFormationPage::SetUp(0, [&](std::optional<std::vector<CGridVector>> offsets) {
    answered = true;
    got = std::move(offsets);
  }));
  ASSERT_TRUE(StepUntil([&] {
    // The sample field's box: centre 0, x from -20 to 20, distance 4.
    fieldLook = fieldLook || (look->worldSpaceShapeFadeoutDistance == 4.0f &&
                              look->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance == engine::Vector2(-20.0f, 20.0f) &&
                              look->worldSpaceShapeFadeoutAABB_Center == engine::Vector3(0.0f, 0.0f, 0.0f));
    shellHidden = shellHidden || (fieldLook && !shell->enabled());
    return answered;
  }));
  EXPECT_FALSE(got.has_value());
  EXPECT_TRUE(fieldLook) << "the field's fade-out box was put in";
  EXPECT_TRUE(shellHidden) << "the lobby's interface stayed over the field";
  EXPECT_TRUE(shell->enabled()) << "the lobby's interface is given back";
  EXPECT_EQ(look->worldSpaceShapeFadeoutAABB_Center, engine::Vector3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(look->worldSpaceShapeFadeoutAABB_XDirectionExtendDistance, engine::Vector2(7.0f, 8.0f));
  EXPECT_FLOAT_EQ(look->worldSpaceShapeFadeoutDistance, 9.0f);
  EXPECT_EQ(look->shouldEnableSceneFadeout, fadeout) << "the switch is the scene's own";
  EXPECT_FALSE(CL_FieldFormationPage::IsInstanceExist());
  EXPECT_TRUE(lobby->IsPageChangeAllowed("Lobby/Main", std::make_shared<CSON>())) << "the lobby is not left refusing";
}

// Choosing the support unit's place draws the player's own team on a row of its own above the
// list's row, which is hidden meanwhile; a press on one of its cards names that team and place.
TEST_F(TeamFormationPageTest, TheSupportPlaceIsChosenOnAnOverlayRowOfTheShownTeam) {
  Open("{Animated: false, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  auto own = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(view->TeamIndex());
  ASSERT_TRUE(own && own->Units.size() > 2 && own->Units[2] && !own->Units[2]->UnitInvId.empty());
  // What the support step does when it opens.
  view->SetOverlaySelector(view->TeamIndex());
  view->ShowOverlayUnitSelector(true, true);
  StepFrames(2);
  CTeamSelectPage_OverlayUnitSelector* overlay = view->OverlayUnitSelect();
  ASSERT_NE(overlay, nullptr) << "the view's template holds the overlay";
  ASSERT_TRUE(overlay->Showing && overlay->gameObject()->activeInHierarchy());
  CTeamSelectPage_TeamItem* row = overlay->Team.Get();
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row, view->TeamRow()) << "a row of its own";
  EXPECT_EQ(overlay->OriginTeam(), view->TeamRow());
  EXPECT_EQ(view->TeamRow()->CanvasGroup->alpha(), 0.0f) << "the list's row is hidden under the overlay";
  ASSERT_EQ(row->units.size(), own->Units.size());
  // The prompt to choose the place reads clear of the team's name bar and of every card.
  engine::Transform* mark = view->transform()->Find("OverlayMark");
  ASSERT_TRUE(mark && mark->gameObject()->activeInHierarchy());
  const auto screenRect = [](engine::Transform* t) {
    return engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(t));
  };
  const auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  const engine::Rect prompt = screenRect(mark);
  EXPECT_FALSE(overlaps(prompt, screenRect(view->transform()->Find("TeamControl")))) << "over the team's name";
  for (size_t i = 0; i < row->units.size(); ++i)
    EXPECT_FALSE(overlaps(prompt, screenRect(row->units[i]->transform()))) << "over card " << i;
  for (size_t i = 0; i < row->units.size(); ++i) {
    const auto& shown = row->units[i]->TeamUnitShown();
    EXPECT_EQ(shown ? shown->UnitInvId : std::string(), own->Units[i] ? own->Units[i]->UnitInvId : std::string()) << i;
    EXPECT_EQ(row->units[i]->CurrentPage(), CTeamSelectPage_UnitItem::Page::UNIT) << i;
  }
  // The overlay's card names its place; the way back to the team hides the overlay again.
  // The place is kept in the page's live parameters, which outlive the friend list.
  const std::shared_ptr<CSON> teamCson = page->PageCson();
  row->units[2]->unitEditButtons.front()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return teamCson->GetInt("FriendReplaceTeamUnitIndex", -1) == 2; }));
  EXPECT_EQ(teamCson->GetInt("FriendReplaceTeamIndex", -1), view->TeamIndex());
  ASSERT_TRUE(StepUntil([&] { return !view->OverlayShowing(); }));
  EXPECT_FALSE(overlay->Showing);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_EQ(view->TeamRow()->CanvasGroup->alpha(), 1.0f);
}

TEST_F(TeamFormationPageTest, AFriendsSupportUnitIsLaidOverItsPlaceAndHandedToTheOpenerWithoutChangingTheSavedTeam) {
  // A second player, made a friend, lends the first unit of its starting support team.
  const std::string other = LogIn(Account() + "_friend");
  ASSERT_FALSE(other.empty());
  OnServer([&](server::GameDatabase::Transaction& t) {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    server::FriendStore::Put(t, pid_, std::stoll(other), server::FriendStore::Relation::Friend, now);
    server::FriendStore::Put(t, std::stoll(other), pid_, server::FriendStore::Relation::Friend, now);
  });
  ASSERT_FALSE(LogIn(Account()).empty());
  auto* info = CGlobalManager::PlayerInfo();
  Run(info->UserList()->LoadUsers({other}, nullptr));
  auto user = info->UserList()->GetUserInCache(other, false);
  ASSERT_TRUE(user);
  auto lent = user->GetSupportUnit(0);
  ASSERT_TRUE(lent && lent->Unit) << "the friend lends a unit for any class";

  Open("{Animated: true, LevelId: _Level_1}");
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  const std::string ownAtPlace1 = info->TeamFormation()->GetTeam(0)->Units[1]->UnitInvId;
  ASSERT_FALSE(ownAtPlace1.empty());
  // The support unit's card names the place, kept in the page's live parameters so that it
  // outlives the friend list; the friend list then names the player, and the way back reopens
  // the page with those parameters.
  const std::shared_ptr<CSON> teamCson = page->PageCson();
  page->OnEditUnitCallback(view, 0, 1, false);
  EXPECT_TRUE(page->PageChangerAdded());
  EXPECT_EQ(teamCson->GetInt("FriendReplaceTeamIndex", -1), 0);
  EXPECT_EQ(teamCson->GetInt("FriendReplaceTeamUnitIndex", -1), 1);
  page->Go("Lobby/StageSelect/StageDetail/TeamFormation", "", teamCson);
  EXPECT_EQ(page->Param().FriendReplaceTeamIndex, 0);
  EXPECT_EQ(page->Param().FriendReplaceTeamUnitIndex, 1);
  page->OnFriendSelected(user, Page::FriendSupportClass::Any);
  EXPECT_EQ(page->Param().FriendUserId, other);
  EXPECT_EQ(page->PageCson()->GetString("FriendUserId", ""), other);
  auto shown = page->AllTeams();
  ASSERT_FALSE(shown.empty());
  ASSERT_TRUE(shown[0]->Units[1]);
  EXPECT_EQ(shown[0]->Units[1]->Ownership(), CPlayerInfo::EOwnership::FRIEND);
  EXPECT_EQ(info->TeamFormation()->GetTeam(0)->Units[1]->UnitInvId, ownAtPlace1) << "the saved team keeps its own unit";
  EXPECT_TRUE(view->FriendSupportEnabled());
  // The support unit's card: marked, no editing, no stamina, and a hold opens nothing.
  CTeamSelectPage_UnitItem* lentCard = view->cards[1].Get();
  ASSERT_TRUE(lentCard && lentCard->TeamUnitShown());
  EXPECT_EQ(lentCard->TeamUnitShown()->Ownership(), CPlayerInfo::EOwnership::FRIEND);
  EXPECT_TRUE(lentCard->Friend->activeSelf());
  EXPECT_FALSE(lentCard->UnitWeaponEditButton->gameObject()->activeSelf());
  EXPECT_FALSE(lentCard->weaponEditButton->enabled());
  for (const auto& bar : lentCard->staminaBars) EXPECT_FALSE(bar->gameObject()->activeSelf());
  EXPECT_FALSE(lentCard->unitEditButtons.front()->CallOnHold());

  page->OnEnterStage(view, 0, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !selected.empty(); }));
  EXPECT_EQ(selected[0].user, other);
  EXPECT_EQ(selected[0].place, 1);
  EXPECT_EQ(selected[0].cls, Page::FriendSupportClass::Any);

  // Dropping it keeps the class and shows the own team again.
  page->OnClearFriendSupport(view, 0);
  EXPECT_EQ(page->Param().FriendUserId, "");
  EXPECT_EQ(page->Param().FriendReplaceTeamIndex, -1);
  EXPECT_EQ(page->AllTeams()[0]->Units[1]->UnitInvId, ownAtPlace1);
  EXPECT_FALSE(view->FriendSupportEnabled());

  // The friend page is asked for guild members before a wanted-boss fight only.
  EXPECT_EQ(CL_TeamFormation_FriendList::PageParam(ETeamStageGameMode::WantedBoss).Source, CFriendSelectPage::SupportSource::Guild);
  EXPECT_EQ(CL_TeamFormation_FriendList::PageParam(ETeamStageGameMode::Standard).Source, CFriendSelectPage::SupportSource::Friend);
  EXPECT_EQ(CL_TeamFormation_FriendList::PageParam(ETeamStageGameMode::PVP).Source, CFriendSelectPage::SupportSource::Friend);
}

}  // namespace
