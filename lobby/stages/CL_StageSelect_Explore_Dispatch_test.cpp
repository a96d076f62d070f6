// The explore work scheme list and the dispatch of a unit, under the lobby scene against the local
// game server: the list's order, lock and stars; the unit selection offers only the units that
// fit; and each dispatch path (a unit in a team, on a running work, short of stamina) asks its
// question and sends only when it should, with the reminder scheduled for the work's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/RuntimeServices.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CDatabase.h"
#include "data/TableTestSupport.h"
#include "engine/app/Application.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/CL_StageSelect_ExplorePage.h"
#include "lobby/stages/CL_StageSelect_Explore_SelectUnitPage.h"
#include "lobby/stages/CL_StageSelect_Explore_WorkListPage.h"
#include "lobby/stages/CL_StageSelect_MainPage.h"
#include "lobby/stages/CL_StageSelect_MainPage_ExploreCollectAllBtn.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "net/CGameServer_CBranch.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "server/game/UnitStore.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "services/device/CNotificationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using WorkListPageT = CL_StageSelect_Explore_WorkListPage;
using SchemeItemT = CL_StageSelect_ExplorePage_WorkSchemeListItem;
using SelectUnitPageT = CL_StageSelect_Explore_SelectUnitPage;
// The base row that every dispatch test works on: PrepareCoast writes its level on the server, and
// WorkUnits reads its works back from the client's player data.
constexpr const char* kDispatchCoast = "_Branch_01";
constexpr const char* kDispatchWork1 = "_BWS_01_01";  // level 1, 2:00, 5 stamina, sword units of level 10

// OrderedSchemes splits the row's schemes by the base's level. Those at or below it come in
// reverse row order, the rest follow in row order. At level 2, A, B, C and E are open and read
// backwards as E, C, B, A, with the locked D last.
TEST(ExploreWorkSchemeOrder, OpenSchemesComeNewestFirstThenTheLockedInRowOrder) {
  CBranchData row;
  // E needs level 0 but stands last in the row. It still comes first at each tested level, which
  // shows that "newest" goes by the place in the row and not by the level a scheme needs.
  for (const auto& entry : std::vector<std::pair<const char*, int32_t>>{{"A", 1}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 0}}) {
    auto s = std::make_shared<CBranchData::CBranchWorkScheme>();
    s->Id = entry.first;
    s->Level = entry.second;
    row.WorkScheme.push_back(s);
  }
  struct Case {
    int32_t level;
    std::vector<std::string> order;
  };
  // Level 0 opens E alone, so the other four keep their row order behind it. Level 3 opens all
  // five and the whole row is reversed.
  for (const Case& c : std::vector<Case>{{2, {"E", "C", "B", "A", "D"}}, {0, {"E", "A", "B", "C", "D"}}, {3, {"E", "D", "C", "B", "A"}}}) {
    std::vector<std::string> order;
    for (const auto& s : WorkListPageT::OrderedSchemes(row, c.level)) order.push_back(s->Id.str());
    EXPECT_EQ(order, c.order) << "level " << c.level;
  }
}

// The first argument counts from 1 and neighbouring stars stand 25 apart, so x is (index - (count
// + 1) / 2) * 25. Star 1 of 3 gives (1 - 2) * 25 = -25, and star 1 of 2 gives (1 - 1.5) * 25 =
// -12.5.
TEST(ExploreWorkSchemeOrder, StarsMakeARowCentredOnZero) {
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(1, 3), -25.0f);
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(2, 3), 0.0f);
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(3, 3), 25.0f);
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(1, 2), -12.5f);
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(2, 2), 12.5f);
  EXPECT_FLOAT_EQ(SchemeItemT::StarX(1, 1), 0.0f);
}

// Runs the real lobby against a local server. A test first calls PrepareCoast to set the server's
// rows and refresh the client, then starts SendWork through Dispatch, answers its question boxes
// with Answer, and compares the server's request log (Sends) with the client's records
// (WorkUnits).
class ExploreDispatchTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The resource root, the sample tables and the templates are in place before the base fixture
    // starts and the lobby is built, since both the database load and the pages read from them.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    // Each lobby page gets a bare template holding just its component, enough for the lobby to
    // create it. The stage select pages and the two overlays these tests look into get their full
    // content below.
    for (const auto& [key, type] : lobby_testing::PageClasses()) WriteTemplate("Lobby_" + key + "Page", type);
    for (const char* id : {"Lobby_StageSelectPage", "_StageSelectSubPage_Main", "_StageSelect_StageDetail",
                           "_StageSelect_ExplorePage", CUnitSelectPage::kTemplateId, CL_UnitStaminaRefill::kTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // Several tests compare literal English texts such as "Harbour stall is done", so the language
    // is fixed before any text is read.
    CPlayerSetting::Language("en");
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    // The login returns the player's id as text, while the SQL below binds it as a number.
    pid_ = std::stoll(id);
    // The tables are loaded to the end before the lobby is built, so that its pages find their
    // rows.
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    lobby = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
  }
  // The base fixture shuts down first. The cache is emptied and the root reset afterwards, so that
  // the next test does not get templates from this test's temporary directory.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // A fresh player per run, so that a repeated test does not meet the works of its last run.
  std::string Account() {
    // The counter is shared by all tests of the process, while account_ belongs to one fixture.
    // Repeated calls within a test therefore give the same name, and a second LogIn(Account())
    // returns to the same player instead of making a new one.
    static int runs = 0;
    if (account_.empty())
      account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    return account_;
  }
  // Writes an asset file with a single text part that carries the asset's own name. The text is a
  // small YAML template with one component, so Resources can load it by id like shipped content.
  void WriteTemplate(const std::string& id, const std::string& componentType) {
    engine::DataAsset asset;
    asset.name = id;
    auto part = std::make_shared<engine::TextAsset>();
    part->name = id;
    part->bytes = "name: " + id + "\ncomponents:\n  - type: " + componentType + "\n";
    asset.parts.push_back(part);
    std::ofstream(resources_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  // Thirty seconds is the limit for a wait that fails. A condition that comes true ends the wait
  // at once.
  bool Until(const std::function<bool()>& done) { return StepUntil(done, std::chrono::seconds(30)); }
  // The coast base at that level; every unit at level 10 with that stamina, plus a second sword
  // unit. Returns the starting sword unit (in the first teams) and the added one (in no team).
  std::pair<std::string, std::string> PrepareCoast(int32_t level, int32_t stamina = 100) {
    // Both ids stay empty if the player does not own the unit, and a test would then dispatch an
    // empty id.
    std::string aria, hale;
    // The rows are written straight into the server's database, past the game's requests. The
    // client knows nothing of them until the fetch and the login further down.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare(
           "INSERT OR REPLACE INTO user_branches (player_id, branch_id, level, level_up_start, level_up_need) "
           "VALUES (?, ?, ?, 0, 0)")
          .Bind(1, pid_)
          .Bind(2, std::string(kDispatchCoast))
          .Bind(3, int64_t{level})
          .Run();
      // The added unit joins no team, so a test can send it without the question about leaving a
      // team.
      server::UnitStore::AddUnit(t, pid_, "_Unit_Hale", 0);
      const int64_t now =
          std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
      // This goes over the starting units as well as the added one. With every unit at level 10,
      // the level requirement of the first scheme excludes none of them, and what still separates
      // them is the unit type.
      for (auto u : server::UnitStore::Units(t, pid_)) {
        u.totalExp = CPlayerInfo::GetTotalExplFromLevel(10);
        u.stamina = stamina;
        // The stamina is stored together with the second it was set, so both are written as of
        // now. A test that passes 2 gets a unit short of the 5 the first scheme costs.
        u.staminaSetS = now;
        server::UnitStore::StoreUnit(t, pid_, u);
        // Units are told apart by their unit id here, but SendWork and the works' records use the
        // inventory id, so that is what the tests receive.
        if (u.unitId == "_Unit_Aria") aria = u.invId;
        if (u.unitId == "_Unit_Hale") hale = u.invId;
      }
    });
    // Brings the changed experience and stamina and the added unit into the client's inventory.
    auto fetch = CGlobalManager::GameServer()->UnitInventory()->API_Fetch();
    Run(fetch->Request());
    EXPECT_FALSE(fetch->isError()) << fetch->ToString();
    // The branch records come with the login.
    EXPECT_FALSE(LogIn(Account()).empty());
    return {aria, hale};
  }
  // Counts requests since the test began, including those the server refused. The path must match
  // exactly, so the mass resend "UserBranch/API_send2" is not counted.
  size_t Sends() const {
    size_t n = 0;
    for (const auto& r : srv_.Requests()) n += r.path == "UserBranch/API_send";
    return n;
  }
  std::vector<CUI_MessageBox*> Boxes() { return CGlobalManager::UIUtility()->OpenBoxes(); }
  // Waits for one open box, checks its text, and answers it once its buttons take presses.
  void Answer(const std::string& expectedText, bool yes) {
    // Exactly one box must be open, so a second question stacked on the first fails here too. A
    // failed ASSERT leaves only this helper: the calling test goes on to its next line.
    ASSERT_TRUE(Until([&] { return Boxes().size() == 1; })) << "no box for " << expectedText;
    EXPECT_EQ(Boxes().front()->MessageText(), expectedText);
    StepSeconds(0.4);
    (yes ? Boxes().front()->Yes : Boxes().front()->No)->SimulateClickOnce();
    // A few frames let the waiting coroutine take up the answer before the test looks at the
    // result.
    StepFrames(3);
  }
  // Starts the dispatch and returns while it may still wait on a question, so the test can answer
  // in between and then run the coroutine to its end. It runs on the global manager and needs no
  // open selection page.
  engine::Coroutine Dispatch(const std::string& scheme, const std::string& unit) {
    return CGlobalManager::Instance()->StartCoroutine(SelectUnitPageT::SendWork(scheme, unit));
  }
  // Reads the client's copy of the record, not the server's tables. A base without a record gives
  // an empty list, the same as a base without works.
  std::vector<std::string> WorkUnits() {
    std::vector<std::string> units;
    if (auto b = CGlobalManager::PlayerInfo()->Branch()->GetBranchData(kDispatchCoast))
      for (const auto& w : b->Works) units.push_back(w.UnitInvId);
    return units;
  }
  // Looks up the expected question under the explore prefix, so the tests follow the table's
  // wording: "Mess_CanNotResend" becomes "Lobby.StageSelect.Explore.Mess_CanNotResend".
  static std::string Explore(const std::string& key) {
    return CLocalizationManager::GetString("Lobby.StageSelect.Explore." + key);
  }
  // Returns null until the stage select page exists and holds its explore page, so it can be
  // called inside a wait.
  CL_StageSelect_ExplorePage* ExplorePage() {
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    return page ? dynamic_cast<CL_StageSelect_ExplorePage*>(page->ExplorePage.Get()) : nullptr;
  }
  engine::TempDir resources_;
  CLobbyManager* lobby = nullptr;
  int64_t pid_ = 0;
  std::string account_;
};

TEST_F(ExploreDispatchTest, TheSchemeListOrdersLocksAndLeadsToTheFittingUnits) {
  // At level 2 the first two schemes are open and the third, which needs level 3, is locked. One
  // list thus shows both states.
  const auto units = PrepareCoast(2);
  const std::string aria = units.first, hale = units.second;
  auto cson = std::make_shared<CSON>();
  cson->SetString("BranchId", kDispatchCoast);
  CUI_URL::Go("Lobby/StageSelect/Main/Explore/WorkList", cson);
  WorkListPageT* list = nullptr;
  // Each poll looks the pages up again from the top, because they appear one after another while
  // the URL is followed. The wait ends once the list is visible and filled with its three rows.
  ASSERT_TRUE(Until([&] {
    CL_StageSelect_ExplorePage* explore = ExplorePage();
    list = explore ? dynamic_cast<WorkListPageT*>(explore->WorkListPage.Get()) : nullptr;
    return list && list->gameObject()->activeInHierarchy() && list->WorkSchemeList->ItemCount() == 3;
  }));
  std::vector<std::string> order;
  for (int32_t i = 0; i < 3; ++i) order.push_back(list->WorkSchemeList->GetElement(i)->workSchemeData()->Id.str());
  // The two open schemes come in reverse row order and the locked one last, as in the order test
  // above.
  EXPECT_EQ(order, std::vector<std::string>({"_BWS_01_02", "_BWS_01_01", "_BWS_01_03"}));
  // The tutorial finds each work's choose button by the work's place in the list.
  for (int32_t i = 0; i < 3; ++i) {
    IUI_Button* choose = list->WorkSchemeList->GetElement(i)->SelectBtn.Get();
    ASSERT_NE(choose, nullptr);
    auto* ref = choose->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(ref, nullptr) << i;
    EXPECT_EQ(ref->ID, "Explore_WorkScheme" + std::to_string(i) + "_SelectBtn");
    EXPECT_EQ(ref->Button(), choose);
  }
  SchemeItemT* open = list->WorkSchemeList->GetElement(1);
  SchemeItemT* locked = list->WorkSchemeList->GetElement(2);
  EXPECT_EQ(open->SchemeNameText->text(), "Harbour stall");
  EXPECT_EQ(open->TimeNeededText->text(), "2:00");
  EXPECT_TRUE(open->CoinTypeIconAssigner->activeSelf());
  EXPECT_FALSE(open->MaterialTypeIconAssigner->activeSelf());
  EXPECT_EQ(open->UnitRequirementText1->text(), "Unit Lv. 10 or above");
  EXPECT_EQ(open->UnitRequirementText2->text(), "Sword units");
  EXPECT_FALSE(open->Locked->activeSelf());
  // A single star sits in the middle of its row, which is StarX(1, 1).
  EXPECT_EQ(open->LevelStar[0]->transform()->localPosition().x, 0.0f);
  // A surplus star is moved to y 9999 instead of being switched off. If the template has just one
  // star there is nothing to move, and the fallback value lets the check pass.
  EXPECT_EQ(open->LevelStar.size() > 1 ? open->LevelStar[1]->transform()->localPosition().y : 9999.0f, 9999.0f)
      << "a star beyond the level is out of sight";
  EXPECT_EQ(locked->SchemeNameText->text(), "???");
  EXPECT_TRUE(locked->Locked->activeSelf());
  EXPECT_EQ(locked->LockedText->text(), "Opens at base Lv. 3");
  ASSERT_EQ(locked->LevelStar.size(), 3u);
  EXPECT_EQ(locked->LevelStar[2]->transform()->localPosition().x, 25.0f);
  // The yield sample: the drop table's three items on three views.
  size_t shownItems = 0;
  // Each active view adds 1 and each inactive one 0.
  for (const auto& v : open->itemViews) shownItems += v->gameObject()->activeSelf();
  EXPECT_EQ(shownItems, 3u);

  locked->Press();
  StepFrames(3);
  EXPECT_TRUE(list->WorkSchemeList->gameObject()->activeInHierarchy()) << "a locked scheme is not chosen";

  open->Press();
  SelectUnitPageT* select = nullptr;
  // The unit list is filled some time after the page opens, so the wait includes a non-empty list.
  // Comparing earlier could meet an empty one.
  ASSERT_TRUE(Until([&] {
    select = dynamic_cast<SelectUnitPageT*>(list->SelectUnitPage.Get());
    return select && select->gameObject()->activeInHierarchy() && CUnitSelectPage::Instance() &&
           !CUnitSelectPage::Instance()->CombinedList().empty();
  }));
  EXPECT_EQ(select->WorkSchemeId(), kDispatchWork1);
  std::vector<std::string> listed;
  for (const auto& d : CUnitSelectPage::Instance()->CombinedList()) listed.push_back(d->InvId());
  // Both sides are sorted because the test is about which units are offered, not about their order
  // on the page.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> swords{aria, hale};
  std::sort(swords.begin(), swords.end());
  EXPECT_EQ(listed, swords) << "only the sword units of level 10 fit";
}

TEST_F(ExploreDispatchTest, AFreeUnitGoesWithoutAQuestionAndItsReminderIsKept) {
  const auto units = PrepareCoast(1);
  const std::string aria = units.first, hale = units.second;
  // Taken before the dispatch, so the reminder's due time can lie a little later than the expected
  // one. The 60 second tolerance below covers that.
  const auto before = std::chrono::system_clock::now();
  auto task = Dispatch(kDispatchWork1, hale);
  RunUntilDone(task);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Sends(), 1u);
  EXPECT_EQ(WorkUnits(), std::vector<std::string>({hale}));
  const auto& pending = CGlobalManager::Notification()->GetPendingNotifications();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending.front().Group, CNotificationManager::BranchReminderChannelId);
  EXPECT_EQ(pending.front().Title, "Harbour stall is done");
  // The reminder's notification id is stored as text under the unit's inventory id, so the pending
  // notification can be found again from the unit.
  ASSERT_TRUE(CPlayerPrefs::HasPlayerPrefs(SelectUnitPageT::REMINDER_GROUP, hale));
  EXPECT_EQ(CPlayerPrefs::GetPlayerPrefs(SelectUnitPageT::REMINDER_GROUP, hale, std::string()),
            std::to_string(pending.front().Id));
  // Due at the device's local now plus the two hours of the scheme.
  const int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
  // The delivery time is a local date and time, so the UTC clock is shifted by the offset valid at
  // that moment before the two hours are added. At 12:00 UTC with an offset of one hour, the
  // reminder is due at 15:00.
  const auto expected = CTime::LocalDateTime(std::chrono::milliseconds(nowMs) + CTime::LocalOffsetAt(nowMs)) + std::chrono::hours(2);
  EXPECT_LT(std::abs(std::chrono::duration_cast<std::chrono::seconds>(pending.front().DeliveryTime - expected).count()), 60);
}

TEST_F(ExploreDispatchTest, AUnitInATeamIsAskedOnceAndNoSendsNothing) {
  const auto units = PrepareCoast(1);
  const std::string aria = units.first, hale = units.second;
  const std::string question = CLocalizationManager::GetFormattedString(
      "Lobby.StageSelect.Explore.Mess_ConfirmLeftTeam", {CB_Database_UnitData::GetUnitName("_Unit_Aria")});
  // The dispatch stops at its question, so Answer has to come before RunUntilDone, which would
  // otherwise wait for a coroutine that cannot finish.
  auto no = Dispatch(kDispatchWork1, aria);
  Answer(question, false);
  RunUntilDone(no);
  EXPECT_EQ(Sends(), 0u);

  // The refusal changed nothing: the unit still stands in its teams, so the same question comes
  // again.
  auto yes = Dispatch(kDispatchWork1, aria);
  Answer(question, true);
  RunUntilDone(yes);
  EXPECT_TRUE(Boxes().empty()) << "one question although the unit stands in two teams";
  // The count covers the whole test, so 1 means that the refused attempt sent nothing and the
  // accepted one sent once.
  EXPECT_EQ(Sends(), 1u);
  EXPECT_EQ(WorkUnits(), std::vector<std::string>({aria}));
  auto ids = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0)->GetUnitInvIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), aria), 0) << "the unit left its team";
}

TEST_F(ExploreDispatchTest, AUnitOnARunningWorkIsCalledBackBeforeItIsSentAgain) {
  const auto units = PrepareCoast(2);
  const std::string aria = units.first, hale = units.second;
  auto first = Dispatch(kDispatchWork1, hale);
  RunUntilDone(first);
  ASSERT_EQ(WorkUnits(), std::vector<std::string>({hale}));

  // Refusing leaves the running work alone, and the count stays at the one send from before.
  auto no = Dispatch(kDispatchWork1, hale);
  Answer(Explore("Mess_ExploringWarning"), false);
  RunUntilDone(no);
  EXPECT_EQ(Sends(), 1u);

  auto again = Dispatch(kDispatchWork1, hale);
  Answer(Explore("Mess_ExploringWarning"), true);
  RunUntilDone(again);
  EXPECT_EQ(Sends(), 2u);
  // A single entry for the unit shows that the old work is gone. Had it stayed beside the new one,
  // the unit would be listed twice.
  EXPECT_EQ(WorkUnits(), std::vector<std::string>({hale})) << "the old work was cancelled, the new one runs";
}

TEST_F(ExploreDispatchTest, AUnitOnAFinishedWorkIsCollectedBeforeItIsSentAgain) {
  const auto units = PrepareCoast(1);
  const std::string hale = units.second;
  auto first = Dispatch(kDispatchWork1, hale);
  RunUntilDone(first);
  ASSERT_EQ(WorkUnits(), std::vector<std::string>({hale}));
  // Three hours pass on the server; the records come again with the login.
  OnServer([&](server::GameDatabase::Transaction& t) {
    // Moving the start back by 10,800,000 ms is three hours. The scheme takes two, so the work has
    // been over for about an hour without the test having to wait.
    t.Prepare("UPDATE user_branch_works SET start_ms = start_ms - ? WHERE player_id = ?")
        .Bind(1, int64_t{3 * 3600 * 1000})
        .Bind(2, pid_)
        .Run();
  });
  ASSERT_FALSE(LogIn(Account()).empty());
  auto running = CGlobalManager::PlayerInfo()->Branch()->GetWorkSchemeDataByUnit(hale);
  // Checks that the client sees the work as ended. Otherwise the next dispatch would ask about
  // calling the unit back from a running work, which is another question.
  ASSERT_TRUE(running && running->IsEnded());

  auto again = Dispatch(kDispatchWork1, hale);
  Answer(Explore("Mess_ExploringEndWarning"), true);
  // Collecting brings up the items gained, which hold the dispatch until they are tapped away, so
  // a plain run to the end is not enough here.
  RunTappingItemsGot(again);
  size_t collects = 0;
  // The path is compared in full, so the collect-all request "UserBranch/API_collect2" would not
  // count.
  for (const auto& r : srv_.Requests()) collects += r.path == "UserBranch/API_collect";
  EXPECT_EQ(collects, 1u);
  EXPECT_EQ(Sends(), 2u);
  // The record is looked up anew, since the one held from before belongs to the collected work.
  running = CGlobalManager::PlayerInfo()->Branch()->GetWorkSchemeDataByUnit(hale);
  ASSERT_TRUE(running);
  EXPECT_FALSE(running->IsEnded()) << "a fresh work runs";
}

TEST_F(ExploreDispatchTest, ATiredUnitIsOfferedARefillAndNoStillSends) {
  // Two stamina against a cost of five makes the unit too tired for the scheme.
  const auto units = PrepareCoast(1, 2);
  const std::string aria = units.first, hale = units.second;
  const std::string question = Explore("Mess_CanNotResend");
  // YES, then the refill page is cancelled: nothing is sent.
  auto cancelled = Dispatch(kDispatchWork1, hale);
  Answer(question, true);
  // The dispatch now waits on the refill page. Cancelling before the page is shown would leave
  // nothing to cancel.
  ASSERT_TRUE(Until([] { return CL_UnitStaminaRefill::Instance() && CL_UnitStaminaRefill::Instance()->Shown(); }));
  CL_UnitStaminaRefill::Instance()->Cancel();
  RunUntilDone(cancelled);
  EXPECT_EQ(Sends(), 0u);

  // NO sends all the same; the server refuses the tired unit and its code is shown.
  auto sent = Dispatch(kDispatchWork1, hale);
  Answer(question, false);
  RunUntilDone(sent);
  // Counts the request even though the server turned it down. The empty work list after it shows
  // the refusal.
  EXPECT_EQ(Sends(), 1u);
  EXPECT_TRUE(WorkUnits().empty());
  ASSERT_EQ(Boxes().size(), 1u) << "the refusal is shown";
  // A refused send must leave no reminder behind, or the player would be told of the end of a work
  // that never began.
  EXPECT_TRUE(CGlobalManager::Notification()->GetPendingNotifications().empty());
}

// The campaign map's collect-all button: hidden while no work has ended, shown within eleven
// frames once one has, and a press collects every finished work in one request, sends the same
// units out again and hides the button once the fresh works run.
TEST_F(ExploreDispatchTest, TheMapsCollectAllButtonCollectsEveryFinishedWorkAndSendsTheUnitsAgain) {
  const auto units = PrepareCoast(1);
  const std::string hale = units.second;
  auto param = std::make_shared<CSON>();
  param->SetBoolean("Animated", false);
  CUI_URL::Go("Lobby/StageSelect/Main", param);
  auto mainPage = [] {
    CL_StageSelectPage* page = CL_StageSelectPage::Instance();
    return page ? dynamic_cast<CL_StageSelect_MainPage*>(page->CurrentSubPage.Get()) : nullptr;
  };
  ASSERT_TRUE(Until([&] { return mainPage() != nullptr; }));
  auto* collectAll = mainPage()->gameObject()->GetComponentInChildren<CL_StageSelect_MainPage_ExploreCollectAllBtn>(true);
  ASSERT_NE(collectAll, nullptr) << "the map's template holds the button";
  ASSERT_NE(collectAll->Btn.Get(), nullptr);
  auto shown = [&] { return collectAll->Btn->gameObject()->activeSelf(); };
  // The button checks at intervals of up to eleven frames. Twelve frames make sure at least one
  // check has run, so a hidden button is its decision and not just its starting state.
  StepFrames(12);
  EXPECT_FALSE(shown()) << "no work anywhere";

  auto first = Dispatch(kDispatchWork1, hale);
  RunUntilDone(first);
  ASSERT_EQ(WorkUnits(), std::vector<std::string>({hale}));
  StepFrames(12);
  EXPECT_FALSE(shown()) << "a running work is not yet to collect";

  // Three hours pass on the server; the records come again with the login, the map stays open.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_branch_works SET start_ms = start_ms - ? WHERE player_id = ?")
        .Bind(1, int64_t{3 * 3600 * 1000})
        .Bind(2, pid_)
        .Run();
  });
  ASSERT_FALSE(LogIn(Account()).empty());
  ASSERT_FALSE(shown()) << "the login alone does not check";
  StepFrames(11);
  ASSERT_TRUE(shown()) << "a work that ended shows the button within eleven frames";

  collectAll->Btn->SimulateClickOnce();
  // The deadline is in real time, because the loop waits on answers from the server. When it runs
  // out the loop simply ends, and the checks after it report what is missing.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Looks the work up on each call, because collecting and sending again replace the unit's record
  // while the loop runs.
  auto running = [&] {
    auto work = CGlobalManager::PlayerInfo()->Branch()->GetWorkSchemeDataByUnit(hale);
    return work && !work->IsEnded();
  };
  // Goes on until the button is hidden and a fresh work runs. Either alone could hold in the
  // middle, between the collecting and the resend.
  while ((shown() || !running()) && std::chrono::steady_clock::now() < until) {
    StepWaiting();
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    // Taps on every pass in which a presentation runs, since the items may come in more than one
    // list and each holds up the flow until it is dismissed.
    if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
      items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
  }
  size_t collects = 0, singleCollects = 0, resends = 0;
  for (const auto& r : srv_.Requests()) {
    // The three paths are matched exactly, so the requests for all works and those for one work
    // are counted apart.
    collects += r.path == "UserBranch/API_collect2";
    singleCollects += r.path == "UserBranch/API_collect";
    resends += r.path == "UserBranch/API_send2";
  }
  EXPECT_EQ(collects, 1u) << "every finished work in one request";
  EXPECT_EQ(singleCollects, 0u);
  EXPECT_EQ(resends, 1u) << "the same unit is sent out again";
  EXPECT_EQ(WorkUnits(), std::vector<std::string>({hale}));
  EXPECT_TRUE(running()) << "a fresh work runs";
  EXPECT_FALSE(shown()) << "checked again once collected";
  // The rewards' presentation is tapped through to its end: the page lives on, and one left
  // playing would hold back every later presentation of items behind it.
  // A list queued behind the last starts a frame later, and the resend's own may come later
  // still on a busy machine: the page counts as done once it has stayed idle a while.
  int idle = 0;
  EXPECT_TRUE(Until([&idle] {
    CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
    // Counts idle polls in a row. A presentation that starts after 100 quiet polls sets the count
    // back to 0, and another 120 are then needed.
    if (!items || !items->GetNewItem || !items->GetNewItem->isRunning) return ++idle >= 120;
    idle = 0;
    if (items->GetNewItem->clickableBGDarkenAsButton) items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
    return false;
  }));
}

}  // namespace
