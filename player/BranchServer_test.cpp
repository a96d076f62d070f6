// Branches against the local game server: a level-up needs its materials, its time and the next
// level's conditions; a send needs the branch level, a free work place and a fit unit; a collect
// an ended work, a boost its magic bars; refused requests change nothing, and the collect-all
// flow collects every ended work and sends the units out again. Passing time is made by moving
// the server's stored start times back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/app/Resources.h"
#include "net/CGameServer_CBranch.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/GameDatabase.h"
#include "server/game/PlayerStore.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"
#include "services/device/CNotificationManager.h"
#include "lobby/team/CL_UnitLevelUp.h"
#include "ui/presentations/CL_GetNewItemPage.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using Branch = CPlayerInfo::CBranch;
using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;
using ECollectType = CGameServer::CBranch::ECollectType;
constexpr const char* kCoast = "_Branch_01";
constexpr const char* kWork1 = "_BWS_01_01";  // level 1, two hours, units of level 10 and more

class BranchServerTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    LocalServerFixture::SetUp();
    const std::string id = LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(id.empty());
    pid_ = std::stoll(id);
  }
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::SetRoot("");
  }
  // Moves the player's running works and level-ups back by that much.
  void PassTime(int64_t ms) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_branch_works SET start_ms = start_ms - ? WHERE player_id = ?").Bind(1, ms).Bind(2, pid_).Run();
      t.Prepare("UPDATE user_branches SET level_up_start = level_up_start - ? WHERE player_id = ? AND level_up_start != 0")
          .Bind(1, ms)
          .Bind(2, pid_)
          .Run();
    });
  }
  // The branch at that level, and the player's units raised to level 10 (the client fetches
  // them), the sword units that fit the first scheme first.
  std::vector<std::string> PrepareCoast(int32_t level) {
    std::vector<std::string> units;
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare(
           "INSERT OR REPLACE INTO user_branches (player_id, branch_id, level, level_up_start, level_up_need) "
           "VALUES (?, ?, ?, 0, 0)")
          .Bind(1, pid_)
          .Bind(2, std::string(kCoast))
          .Bind(3, int64_t{level})
          .Run();
      // A second sword unit beside the starting one, so that two units fit the first scheme.
      server::UnitStore::AddUnit(t, pid_, "_Unit_Hale", 0);
      std::vector<std::string> others;
      for (auto u : server::UnitStore::Units(t, pid_)) {
        u.totalExp = CPlayerInfo::GetTotalExplFromLevel(10);
        server::UnitStore::StoreUnit(t, pid_, u);
        (u.unitId == "_Unit_Aria" || u.unitId == "_Unit_Hale" ? units : others).push_back(u.invId);
      }
      units.insert(units.end(), others.begin(), others.end());
    });
    auto fetch = CGlobalManager::GameServer()->UnitInventory()->API_Fetch();
    Run(fetch->Request());
    EXPECT_FALSE(fetch->isError()) << fetch->ToString();
    return units;
  }
  static Branch& Branches() { return *CGlobalManager::PlayerInfo()->Branch(); }
  static CGameServer::CBranch& Api() { return *CGlobalManager::GameServer()->Branch(); }
  static int32_t Held(const std::string& itemId) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, EItemType::item, EInventoryType::REGULAR);
  }
  static std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> UnitOf(const std::string& invId) {
    return CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId);
  }
  std::string LevelUp(const std::string& branchId) {
    auto r = Api().API_LevelUp();
    Run(r->Request(branchId));
    return r->err;
  }
  std::string Send(const std::string& scheme, const std::string& unit) {
    auto r = Api().API_Send();
    Run(r->Request(scheme, unit));
    return r->err;
  }
  std::vector<std::string> WorkUnits() {
    std::vector<std::string> units;
    // The branch is held here: a loop over a member of the returned temporary would outlive it.
    const auto branch = Branches().GetBranchData(kCoast);
    if (!branch) return units;
    for (const auto& w : branch->Works) units.push_back(w.UnitInvId);
    return units;
  }
  // Runs a flow as a player walks it: the items-got display and every unit level-up popup are
  // tapped away as they settle. Counts the level-up popups that were shown.
  int RunTappingThrough(engine::IEnumerator routine) {
    const engine::Coroutine task = CGlobalManager::Instance()->StartCoroutine(std::move(routine));
    int popups = 0;
    std::vector<const CL_UnitLevelUp*> seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      StepWaiting();
      CL_GetNewItemPage* items = CL_GetNewItemPage::Instance();
      if (items && items->GetNewItem && items->GetNewItem->isRunning && items->GetNewItem->clickableBGDarkenAsButton)
        items->GetNewItem->clickableBGDarkenAsButton->SimulateClickOnce();
      for (CL_UnitLevelUp* popup : engine::GameObject::FindObjectsOfType<CL_UnitLevelUp>(false)) {
        if (std::find(seen.begin(), seen.end(), popup) == seen.end()) {
          seen.push_back(popup);
          ++popups;
        }
        if (popup->ClickCollider) popup->ClickCollider->SimulateClickOnce();
      }
    }
    EXPECT_TRUE(task.IsDone());
    return popups;
  }
  int64_t pid_ = 0;
};

TEST_F(BranchServerTest, ALevelUpNeedsItsMaterialsItsTimeAndTheNextLevelsConditions) {
  EXPECT_TRUE(Branches().GetAllExistingBranchesData().Empty()) << "a new player has raised no branch";
  EXPECT_EQ(LevelUp("_Branch_Nowhere"), "ERROR_BRANCH_NOT_FOUND");
  EXPECT_EQ(LevelUp(kCoast), "ERROR_MATERIAL_NOT_ENOUGH") << "level 1 takes 10 iron, the player has 5";
  EXPECT_EQ(Held("_Item_Iron"), 5);

  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, "_Item_Iron", "item", 25); });
  EXPECT_EQ(LevelUp(kCoast), "");
  EXPECT_EQ(Held("_Item_Iron"), 20);
  auto coast = Branches().GetBranchData(kCoast);
  EXPECT_TRUE(coast->IsLevelUpInProgress());
  EXPECT_EQ(coast->Level(), 0);
  EXPECT_EQ(coast->LevelUpTimeNeeded, std::chrono::hours(1));
  EXPECT_EQ(LevelUp(kCoast), "ERROR_BRANCH_LEVEL_UP_IN_PROGRESS");
  EXPECT_EQ(Held("_Item_Iron"), 20);

  // An hour later level 1 is there; level 2 waits for a stage the player has not cleared.
  PassTime(3600 * 1000 + 5000);
  EXPECT_EQ(LevelUp(kCoast), "ERROR_BRANCH_LOCKED");
  EXPECT_EQ(Held("_Item_Iron"), 20);
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddItem(t, pid_, "_Stage_C2S1", "flag", 1); });
  EXPECT_EQ(LevelUp(kCoast), "");
  EXPECT_EQ(Held("_Item_Iron"), 0);
  EXPECT_EQ(Branches().GetBranchData(kCoast)->Level(), 1) << "the server folded the finished level-up in";
}

TEST_F(BranchServerTest, SendCollectCancelAndBoostFollowTheServersRules) {
  const auto units = PrepareCoast(1);
  ASSERT_GE(units.size(), 3u) << "the sample game starts with three units or more";
  const int32_t staminaBefore = UnitOf(units[0])->Stamina();

  struct Refused {
    const char* scheme;
    std::string unit;
    const char* err;
  };
  EXPECT_EQ(Send(kWork1, units[0]), "");
  const Refused refused[] = {
      {kWork1, units[0], "ERROR_UNIT_IN_WORK"},
      {"_BWS_01_02", units[1], "ERROR_BRANCH_LEVEL_NOT_ENOUGH"},
      {"_Work_Nowhere", units[1], "ERROR_WORK_SCHEME_NOT_FOUND"},
      {kWork1, "999999", "ERROR_UNIT_NOT_FOUND"},
  };
  for (const auto& r : refused) EXPECT_EQ(Send(r.scheme, r.unit), r.err) << r.scheme << " " << r.unit;
  EXPECT_EQ(Send(kWork1, units[1]), "");
  EXPECT_EQ(Send(kWork1, units[2]), "ERROR_BRANCH_SLOT_FULL") << "level 1 has two work places";
  EXPECT_EQ(WorkUnits(), (std::vector<std::string>{units[0], units[1]}));
  EXPECT_EQ(UnitOf(units[0])->ExploreMode(), CPlayerInfo::CUnitInventory::Unit::EExploreMode::On);
  EXPECT_EQ(UnitOf(units[0])->Stamina(), staminaBefore - 5);

  auto work = *Branches().GetWorkSchemeDataByUnit(units[0]);
  std::optional<bool> ok;
  Run(work.Collect(false, [&](bool success, const Branch::Items&) { ok = success; }));
  EXPECT_EQ(ok, false) << "a running work cannot be collected";

  // A player who has boosted before pays for every boost: three bars a minute, so two hours are
  // 360 bars, more than the player's 300.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, pid_, "_Flag_ExploreBoostCount", "flag", 1);
  });
  const int32_t price = work.SkipMagicBarCount();
  EXPECT_GE(price, 359);
  ok.reset();
  Run(work.Boost(false, price, [&](bool success) { ok = success; }));
  EXPECT_EQ(ok, false);
  OnServer([&](server::GameDatabase::Transaction& t) { server::PlayerStore::AddMagicBars(t, pid_, 100, 0); });
  auto cheap = Api().API_Boost();
  Run(cheap->Request(kWork1, units[0], 10));
  EXPECT_TRUE(cheap->isError()) << "the server prices the boost itself";

  CPlayerPrefs::SetPlayerPrefs(Branch::kReminderGroup, units[0], std::string("7"));
  ok.reset();
  Run(work.Boost(false, work.SkipMagicBarCount(), [&](bool success) { ok = success; }));
  EXPECT_EQ(ok, true);
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs(Branch::kReminderGroup, units[0])) << "the boost forgets the reminder";
  // The server counts the work ended at once; the client's clock trails the server's by a
  // second or two, so its own count follows a moment later.
  work = *Branches().GetWorkSchemeDataByUnit(units[0]);
  EXPECT_LT(work.GetTimeLeft(), std::chrono::seconds(5));

  const int32_t herbs = Held("_Item_Herb");
  const int32_t exp = UnitOf(units[0])->TotalExp();
  Branch::Items got;
  ok.reset();
  Run(work.Collect(false, [&](bool success, const Branch::Items& items) {
    ok = success;
    got = items;
  }));
  ASSERT_EQ(ok, true);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0].itemId, "_Item_Herb");
  EXPECT_EQ(Held("_Item_Herb"), herbs + 1);
  EXPECT_EQ(UnitOf(units[0])->TotalExp(), exp + 100);
  EXPECT_EQ(UnitOf(units[0])->ExploreMode(), CPlayerInfo::CUnitInventory::Unit::EExploreMode::Off);
  EXPECT_EQ(WorkUnits(), std::vector<std::string>{units[1]});

  ok.reset();
  Run(work.Collect(false, [&](bool success, const Branch::Items&) { ok = success; }));
  EXPECT_EQ(ok, false) << "a work is collected once";

  auto running = *Branches().GetWorkSchemeDataByUnit(units[1]);
  ok.reset();
  Run(running.Cancel(false, [&](bool success) { ok = success; }));
  EXPECT_EQ(ok, true);
  EXPECT_TRUE(WorkUnits().empty());
  EXPECT_EQ(Held("_Item_Herb"), herbs + 1) << "a cancelled work gives nothing";
  std::optional<CGameServer::Form> form;
  for (const auto& r : srv_.Requests())
    if (r.path == "UserBranch/API_collect") form = r.form;
  ASSERT_TRUE(form);
  EXPECT_EQ(form->at("collectType"), "CANCEL");
}

TEST_F(BranchServerTest, ASendIsJudgedAgainstEveryRequirementOfTheScheme) {
  const auto units = PrepareCoast(2);
  ASSERT_GE(units.size(), 3u);
  // The first scheme asks for a sword unit; the second for a bow unit of level 20.
  EXPECT_EQ(Send(kWork1, units[2]), "ERROR_UNIT_NOT_FIT") << "a unit of another class";
  std::string bow;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (auto u : server::UnitStore::Units(t, pid_))
      if (u.unitId == "_Unit_Cael") {
        u.totalExp = CPlayerInfo::GetTotalExplFromLevel(20);
        server::UnitStore::StoreUnit(t, pid_, u);
        bow = u.invId;
      }
  });
  ASSERT_FALSE(bow.empty());
  EXPECT_EQ(Send("_BWS_01_02", units[0]), "ERROR_UNIT_LEVEL_NOT_ENOUGH");
  EXPECT_TRUE(WorkUnits().empty()) << "refused sends change nothing";
  EXPECT_EQ(Send("_BWS_01_02", bow), "");
  EXPECT_EQ(Send(kWork1, units[0]), "");
  EXPECT_EQ(WorkUnits().size(), 2u);
}

TEST_F(BranchServerTest, AUnitSentOutLeavesEveryTeamItStoodIn) {
  const auto units = PrepareCoast(1);
  // The client's teams came with the login.
  auto teams = CGlobalManager::PlayerInfo()->TeamFormation();
  auto inTeam = [&](const std::string& invId) {
    auto ids = teams->GetTeam(0)->GetUnitInvIds();
    auto support = teams->GetSupportTeam(0)->GetUnitInvIds();
    return std::count(ids.begin(), ids.end(), invId) + std::count(support.begin(), support.end(), invId);
  };
  auto serverPlaces = [&](const std::string& invId) {
    int places = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (bool support : {false, true})
        for (const auto& tm : server::TeamStore::Teams(t, pid_, support))
          for (const auto& p : tm.units) places += p.unitInvId == invId;
    });
    return places;
  };
  // The starting sword unit stands in the first battle team and the first support team.
  const std::string aria = units[0];
  ASSERT_EQ(serverPlaces(aria), 2);
  ASSERT_EQ(inTeam(aria), 2);
  ASSERT_EQ(Send(kWork1, aria), "");
  EXPECT_EQ(serverPlaces(aria), 0);
  EXPECT_EQ(inTeam(aria), 0) << "the reply's team section reached the client";
  EXPECT_GT(teams->GetTeam(0)->GetUnitInvIds().size(), 0u) << "the others stay";
}

TEST_F(BranchServerTest, TheFirstBoostIsFreeAndGrantsTheFlagThatPricesTheNext) {
  const auto units = PrepareCoast(1);
  ASSERT_GE(units.size(), 2u);
  ASSERT_EQ(Send(kWork1, units[0]), "");
  ASSERT_EQ(Send(kWork1, units[1]), "");
  auto flagHeld = [] {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Flag_ExploreBoostCount", EItemType::flag,
                                                                EInventoryType::REGULAR);
  };
  auto bars = [this] {
    int32_t held = 0;
    OnServer([&](server::GameDatabase::Transaction& t) { held = server::PlayerStore::MagicBars(t, pid_, false); });
    return held;
  };
  EXPECT_EQ(flagHeld(), 0);
  const int32_t before = bars();
  auto first = *Branches().GetWorkSchemeDataByUnit(units[0]);
  const int32_t price = first.SkipMagicBarCount();
  ASSERT_GT(price, before) << "the player could not pay for this boost";
  std::optional<bool> ok;
  Run(first.Boost(false, price, [&](bool success) { ok = success; }));
  EXPECT_EQ(ok, true);
  EXPECT_EQ(bars(), before) << "the first boost costs nothing";
  EXPECT_EQ(flagHeld(), 1) << "the reply's inventory carries the granted flag";

  // An ended work is no longer boosted, and the refusal changes nothing.
  auto ended = Api().API_Boost();
  Run(ended->Request(kWork1, units[0], price));
  EXPECT_EQ(ended->err, "ERROR_WORK_ENDED");
  EXPECT_EQ(bars(), before);

  // The second boost is priced, and the player cannot pay it.
  auto second = *Branches().GetWorkSchemeDataByUnit(units[1]);
  ok.reset();
  Run(second.Boost(false, second.SkipMagicBarCount(), [&](bool success) { ok = success; }));
  EXPECT_EQ(ok, false);
  EXPECT_EQ(bars(), before);
  EXPECT_GT(Branches().GetWorkSchemeDataByUnit(units[1])->GetTimeLeft(), std::chrono::minutes(100));
}

TEST_F(BranchServerTest, CollectAllCollectsTheEndedWorksAndSendsTheUnitsAgain) {
  const auto units = PrepareCoast(1);
  auto send = Api().API_SendMultiple();
  Run(send->Request({{kWork1, units[0]}, {kWork1, units[1]}}));
  ASSERT_FALSE(send->isError()) << send->ToString();
  std::optional<CGameServer::Form> form;
  for (const auto& r : srv_.Requests())
    if (r.path == "UserBranch/API_send2") form = r.form;
  ASSERT_TRUE(form);
  EXPECT_EQ(form->at("workSchemeId"), R"(["_BWS_01_01","_BWS_01_01"])");
  EXPECT_EQ(form->at("unitInvId"), "[\"" + units[0] + "\",\"" + units[1] + "\"]");

  // Nothing has ended: both callbacks still run, and nothing is sent again.
  int collected = 0, sent = 0;
  RunTappingThrough(Branches().CollectAllWorks(kCoast, std::nullopt, true, [&] { ++collected; }, [&] { ++sent; }));
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(WorkUnits().size(), 2u);

  // Two hours later; the client learns the works have ended from its next login.
  PassTime(2 * 3600 * 1000 + 5000);
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
  ASSERT_EQ(WorkUnits().size(), 2u);
  EXPECT_TRUE(Branches().GetBranchData(kCoast)->Works[0].IsEnded());
  const int32_t herbs = Held("_Item_Herb");
  RunTappingThrough(Branches().CollectAllWorks(kCoast, std::nullopt, true, [&] { ++collected; }, [&] { ++sent; }));
  EXPECT_EQ(collected, 2);
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(Held("_Item_Herb"), herbs + 2);
  EXPECT_EQ(WorkUnits(), (std::vector<std::string>{units[0], units[1]})) << "both are out again";
  for (const auto& w : Branches().GetBranchData(kCoast)->Works) EXPECT_FALSE(w.IsEnded());
}

TEST_F(BranchServerTest, UnitsSentAgainGetAReminderThatLeavingTheWorkCancels) {
  const auto units = PrepareCoast(1);
  auto send = Api().API_SendMultiple();
  Run(send->Request({{kWork1, units[0]}, {kWork1, units[1]}}));
  ASSERT_FALSE(send->isError()) << send->ToString();
  PassTime(2 * 3600 * 1000 + 5000);
  ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());

  CNotificationManager* notifications = CGlobalManager::Notification();
  ASSERT_NE(notifications, nullptr);
  auto localNow = [] {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return CTime::LocalDateTime(now.time_since_epoch() + CTime::LocalOffsetAt(now.time_since_epoch().count()));
  };
  auto reminderOf = [&](const std::string& unit) -> const CNotificationManager::PendingNotification* {
    auto id = CPlayerPrefs::GetPlayerPrefs(Branch::kReminderGroup, unit, std::optional<std::string>());
    if (!id) return nullptr;
    for (const auto& n : notifications->GetPendingNotifications())
      if (std::to_string(n.Id) == *id) return &n;
    return nullptr;
  };
  const CTime::LocalDateTime before = localNow();
  RunTappingThrough(Branches().CollectAllWorks(kCoast, std::nullopt, true, nullptr, nullptr));
  const CTime::LocalDateTime after = localNow();
  ASSERT_EQ(WorkUnits().size(), 2u);
  std::vector<int32_t> ids;
  for (const std::string& unit : {units[0], units[1]}) {
    const CNotificationManager::PendingNotification* n = reminderOf(unit);
    ASSERT_NE(n, nullptr) << "the reminder of " << unit << " is scheduled and remembered";
    ids.push_back(n->Id);
    EXPECT_EQ(n->Group, "branch_reminder_channel");
    EXPECT_EQ(n->SubGroup, "branch");
    EXPECT_TRUE(n->Reschedule);
    EXPECT_FALSE(n->BadgeNumber);
    EXPECT_GE(n->DeliveryTime, before + std::chrono::hours(2)) << "the work's two hours from now";
    EXPECT_LE(n->DeliveryTime, after + std::chrono::hours(2));
  }
  EXPECT_NE(ids[0], ids[1]);

  // Leaving a work early cancels its reminder and forgets it; the other unit's stays.
  std::optional<bool> ok;
  Run(Branches().GetWorkSchemeDataByUnit(units[0])->Cancel(false, [&](bool success) { ok = success; }));
  ASSERT_EQ(ok, true);
  EXPECT_FALSE(CPlayerPrefs::HasPlayerPrefs(Branch::kReminderGroup, units[0]));
  std::vector<int32_t> pending;
  for (const auto& n : notifications->GetPendingNotifications()) pending.push_back(n.Id);
  EXPECT_EQ(std::count(pending.begin(), pending.end(), ids[0]), 0);
  EXPECT_EQ(std::count(pending.begin(), pending.end(), ids[1]), 1);
  EXPECT_NE(reminderOf(units[1]), nullptr);
}

}  // namespace

TEST_F(BranchServerTest, TheSummaryShowsTheItemsThenALevelUpPopupForEachUnitWhoseLevelRose) {
  const auto units = PrepareCoast(1);
  ASSERT_GE(units.size(), 2u);
  ASSERT_EQ(UnitOf(units[0])->GetLevel().m_UnitLevel, 10);
  CGameServer::CGeneralServerItem herb;
  herb.itemId = "_Item_Herb";
  herb.type = "item";
  herb.quantity = 2;
  // The first unit stood at level 8 before the collect, the second at its level now.
  const int popups = RunTappingThrough(Branches().ShowSummary({herb}, {{units[0], 8}, {units[1], 10}}));
  EXPECT_EQ(popups, 1) << "only the unit whose level rose is announced";
  // A closed popup goes once its closing has played.
  StepFrames(200);
  EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CL_UnitLevelUp>(true).empty());
}
