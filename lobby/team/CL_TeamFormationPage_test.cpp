// The team formation page against the local game server, under a lobby shell built as the lobby
// scene builds it, with the shared team view made from the sample content's template: what the
// page answers its view for each opener's parameters, auto formation behind its box, the one
// upload when the player leaves after an edit, and the hand-off of the chosen team.
#include "lobby/team/CL_TeamFormationPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/team/CL_FieldFormationPage.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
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
#include "services/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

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
    StepRealSeconds(0.4);
    (yes ? boxes.front()->Yes : boxes.front()->No)->SimulateClickOnce();
    StepFrames(3);
  }
  void StepRealSeconds(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  size_t Uploads() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserTeamFormation/API_update" ? 1 : 0;
    return n;
  }
  void Leave() {
    lobby->OnPageChanged("Lobby/Main", std::make_shared<CSON>());
    StepUntil([] { return CGlobalManager::UIUtility()->LoadingBoxIdList.empty(); });
    StepRealSeconds(0.5);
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
    EXPECT_EQ(page->ShowEnterStageBtn(), c.enter) << c.yaml;
    EXPECT_EQ(page->UsePracticeBtn(), c.practice) << c.yaml;
    EXPECT_EQ(page->ShowFriendBtn(), c.friendBtn) << c.yaml;
    EXPECT_EQ(page->GameMode(), c.mode) << c.yaml;
  }
  Open("{ChapterStageId: _NoSuchStage}");
  EXPECT_EQ(page->StaminaUsing(), 0.0f);
  EXPECT_EQ(page->AllTeams().size(), 3u);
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
  EXPECT_EQ(first->stars->text(), std::string(static_cast<size_t>(aria->Star()), '*'));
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
  EXPECT_EQ(first->ActiveSkillTooltipTitle(), CDatabase::Action().GetData("_Action_Slash")->m_name());
  EXPECT_EQ(first->PassiveSkillTooltipTitle(), CLocalizationManager::GetString(std::string_view("UnitDetail.NoPassiveSkill")))
      << "Aria's buffs carry no description of their own";
  ASSERT_TRUE(first->ActiveSkillTooltipBtn && first->ActiveSkillTooltipHolder);

  view->SetPage(CTeamSelectPage::Page::WEAPON, false);
  ASSERT_FALSE(first->weaponItems.empty());
  EXPECT_EQ(first->weaponItems[0]->text(), CDatabase::Action().GetData("_Action_Slash")->m_desc->m_name());
  EXPECT_EQ(first->weaponItems[1]->text(), "");
  EXPECT_TRUE(empty->noUnitGO->activeSelf());
  // The weapon face of an empty place offers no deck to edit; the first place's does.
  EXPECT_FALSE(empty->weaponEditButton->gameObject()->activeSelf());
  first->weaponEditButton->SimulateClickOnce();
  EXPECT_TRUE(page->PageChangerAdded()) << "opening the weapon step counts as an edit";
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
  bool answered = false;
  std::optional<std::vector<CGridVector>> got = std::vector<CGridVector>{};
  lobby->StartCoroutine(CL_FieldFormationPage::SetUp(0, [&](std::optional<std::vector<CGridVector>> offsets) {
    answered = true;
    got = std::move(offsets);
  }));
  ASSERT_TRUE(StepUntil([&] { return answered; }));
  EXPECT_FALSE(got.has_value());
  EXPECT_FALSE(CL_FieldFormationPage::IsInstanceExist());
  EXPECT_TRUE(lobby->IsPageChangeAllowed("Lobby/Main", std::make_shared<CSON>())) << "the lobby is not left refusing";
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
