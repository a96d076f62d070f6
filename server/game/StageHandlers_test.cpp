// The stage module's refusals: entries, results, revivals and skips that a client forges are
// sent through the client's own envelope, refused, and leave the player's state on the server as
// it was; what a won result or a skip grants is the design data's, never the client's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/base/ResetRegistry.h"
#include "net/CGameServer_Stage.h"
#include "server/game/ForgedRequestTestSupport.h"
#include "server/game/FriendStore.h"
#include "server/game/HitBounds.h"
#include "server/game/PlayerStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/StageDesign.h"
#include "server/game/UnitStore.h"

namespace {

using Stage = CGameServer::CStage;

// A captured battle's end (how each unit ended it) as JSON, one object a unit, and back.
nlohmann::json StageTestEndUnits(const std::shared_ptr<CSON>& units) {
  nlohmann::json out = nlohmann::json::array();
  if (units)
    for (const auto& element : units->Elements())
      if (auto unit = element ? element->Object() : nullptr) out.push_back(nlohmann::json::parse(unit->ToJsonString()));
  return out;
}
std::shared_ptr<CSON> StageTestEndOf(const nlohmann::json& units) {
  return CSON::FromJSON(nlohmann::json{{"units", units}}.dump())->GetArray("units");
}

class StageHandlersTest : public servertest::ForgedRequestFixture {
 protected:
  std::shared_ptr<CGameServer::ServerRespond> Enter(const std::string& stage, const std::string& level,
                                                    const std::string& friendId = "Empty") {
    CWebBase::Form form{{"teamIndex", "0"}, {"friendId", friendId}};
    if (!stage.empty()) form["chapterStageId"] = stage;
    if (!level.empty()) form["levelId"] = level;
    return Send("UserStage/API_enter", form);
  }
  std::string PassOf(const std::shared_ptr<CGameServer::ServerRespond>& r) {
    auto mess = nlohmann::json::parse(r->mess.value_or("{}"), nullptr, false);
    return mess.is_object() ? mess.value("stagePass", "") : "";
  }
  std::shared_ptr<Stage::CAPI_Result> Win(const std::string& stage, const std::string& level, const std::string& pass,
                                           std::vector<bool> stars = {}) {
    // The battle reports itself as it runs (refused, and so kept for nothing, when no attempt is open).
    ReportBattle();
    return WinWithoutReport(stage, level, pass, std::move(stars));
  }
  std::shared_ptr<Stage::CAPI_Result> WinWithoutReport(const std::string& stage, const std::string& level,
                                                        const std::string& pass, std::vector<bool> stars = {}) {
    auto result = CGlobalManager::GameServer()->Stage()->API_Result();
    Run(result->Request(stage, level, pass, std::move(stars), true, nullptr));
    return result;
  }
  std::shared_ptr<Stage::CAPI_SkipStage2> Skip(const std::string& stage, const std::string& level, Stage::ESkipType type,
                                               int32_t count) {
    auto skip = CGlobalManager::GameServer()->Stage()->API_SkipStage2();
    Run(skip->Request({level, stage, type, count, nullptr}));
    return skip;
  }
  void ClearFirstStage() {
    auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    // Every crown met: a skip is for a stage fully cleared.
    auto won = Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter), {true, true, true});
    ASSERT_FALSE(won->isError()) << won->ToString();
  }
  static bool HoldsFlag(const std::string& id) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemExist(id, CPlayerInfo::CInventory::EItemType::flag,
                                                              CPlayerInfo::CInventory::EInventoryType::REGULAR);
  }
};

// A local server whose draws are fixed hands out the same generators in the same order after each
// fixing, others for another seed; a fresh program's draws are unpredictable again.
TEST(StageDrawSeedTest, AFixedSeedRepeatsTheDrawsInOrderAndAnotherSeedDrawsOthers) {
  const std::string drops = R"([{"OneItem": [{"Item": "a"}, {"Item": "b"}, {"Item": "c"}, {"Item": "d"},
                                             {"Item": "e"}, {"Item": "f"}, {"Item": "g"}, {"Item": "h"}]}])";
  auto draws = [&](std::optional<uint32_t> seed) {
    engine::ResetRegistry::ResetAll();
    if (seed) server::StageDesign::FixDrawSeed(*seed);
    std::string picked;
    for (int request = 0; request < 24; ++request) {
      std::mt19937 random = server::StageDesign::DrawGenerator();
      for (const server::StageDesign::Drop& d : server::StageDesign::Draw(drops, random)) picked += d.itemId;
    }
    return picked;
  };
  const std::string fixed = draws(20240607u);
  ASSERT_EQ(fixed.size(), 24u);
  EXPECT_EQ(draws(20240607u), fixed);
  EXPECT_NE(draws(7u), fixed);
  EXPECT_NE(draws(std::nullopt), draws(std::nullopt)) << "unfixed, two programs draw apart";
  engine::ResetRegistry::ResetAll();
}

TEST_F(StageHandlersTest, AnEntryNamesAnExistingStageThePlayerHasOpened) {
  struct Case {
    const char* what;
    std::string stage, level, err;
  } cases[] = {
      {"a flag named as the level", "", "_flag_bp_s1", "ERROR_STAGE_NOT_FOUND"},
      {"a flag named as the stage", "_flag_bp_s1", "", "ERROR_STAGE_NOT_FOUND"},
      {"a stage with another stage's level", "_Stage_C1S1", "_Level_C1S3", "ERROR_STAGE_NOT_FOUND"},
      {"a stage not cleared up to", "_Stage_C1S2", "_Level_C1S2", "ERROR_STAGE_LOCKED"},
      {"a level whose stage is not open", "", "_Level_C1S2", "ERROR_STAGE_LOCKED"},
      {"a stage of a closed chapter", "_Stage_C2S1", "", "ERROR_STAGE_LOCKED"},
      {"a chapter closed for good", "_Stage_SQ1", "", "ERROR_STAGE_LOCKED"},
  };
  const std::string before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(Enter(c.stage, c.level)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
  EXPECT_FALSE(Enter("_Stage_C1S1", "")->isError()) << "the first stage is open, named by its id alone";
  EXPECT_FALSE(Enter("_Stage_EV1", "")->isError()) << "the running winter festival opens its first stage";
}

// An event stage opens only while the server runs its event: the sample's festival stage, in a
// design whose festival chapter waits for other events or days, is refused for the player as the
// server keeps them. The festival began a day ago.
TEST_F(StageHandlersTest, AStageOfAnEventThatDoesNotRunIsClosed) {
  server::StageDesign design = *server::StageDesign::Get();
  const server::StageDesign::Stage* stage = design.Find("_Stage_EV1", "");
  ASSERT_NE(stage, nullptr);
  server::StageDesign::Chapter* festival = nullptr;
  for (auto& c : design.chapters)
    if (c.id == stage->chapterId) festival = &c;
  ASSERT_NE(festival, nullptr);
  struct Case {
    const char* what;
    std::string lock, unlock;
    bool open;
  } cases[] = {
      {"the running festival", "[]", R"([{"Event": "_Event_Winter"}])", true},
      {"an event the server does not run", "[]", R"([{"Event": "_Event_Autumn"}])", false},
      {"no event named", "[]", R"([{"Event": ""}])", false},
      {"a day of the festival not reached yet", "[]", R"([{"Event": "_Event_Winter", "_AfterDayStart": 3}])", false},
      {"half a day into the festival", "[]", R"([{"Event": "_Event_Winter", "_AfterDayStart": 0.5}])", true},
      {"closed while the festival runs", R"([{"Event": "_Event_Winter"}])", "[]", false},
      {"closed while an event runs that the server does not run", R"([{"Event": "_Event_Autumn"}])", "[]", true},
  };
  server::GameDatabase db(Data().path() + "/server.sqlite");
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (const Case& c : cases) {
    festival->lock = c.lock;
    festival->unlock = c.unlock;
    bool open = !c.open;
    db.Read([&](server::GameDatabase::Transaction& t) { open = design.Open(t, PlayerId(), *stage, now); });
    EXPECT_EQ(open, c.open) << c.what;
  }
}

TEST_F(StageHandlersTest, ASupportUnitMustComeFromAFriendOrAnOfferedPlayer) {
  const std::string before = Holdings();
  for (const char* support : {"987654321", "-5", "12abc", "0"})
    EXPECT_EQ(Enter("_Stage_C1S1", "_Level_C1S1", support)->err, "ERROR_FRIEND_NOT_FOUND") << support;
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(Enter("_Stage_C1S1", "_Level_C1S1", "Empty")->isError());
}

// A supported battle fields the unit its lender lends, at the levels the server showed it with
// when the attempt was entered, beside the team it entered with, each checked as ever.
TEST_F(StageHandlersTest, ASupportedBattleFieldsOnlyTheLentUnitAtItsShownLevelBesideTheEnteredTeam) {
  const std::string me = player_;
  const std::string lender = LogIn(account_ + "_lender");
  ASSERT_FALSE(lender.empty());
  ASSERT_EQ(LogIn(account_), me);
  // The lender shows a unit none of the player's own teams holds, raised to a level of its own.
  nlohmann::json lent;
  int32_t lentLevel = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::FriendStore::Put(t, PlayerId(), std::stoll(lender), server::FriendStore::Relation::Friend, 1);
    server::FriendStore::Put(t, std::stoll(lender), PlayerId(), server::FriendStore::Relation::Friend, 1);
    auto unit = server::UnitStore::AddUnit(t, std::stoll(lender), "_Unit_Dara", 0);
    unit.totalExp = 5000;
    server::UnitStore::StoreUnit(t, std::stoll(lender), unit);
    auto account = server::PlayerStore::Find(t, std::stoll(lender));
    ASSERT_TRUE(account);
    account->favUnit = "_Unit_Dara";
    server::PlayerStore::Store(t, *account);
    lentLevel = server::RaisingDesign::UnitLevel(*server::RaisingDesign::Get()->Unit("_Unit_Dara"),
                                                 {unit.totalExp, unit.skillLevel, unit.passive1Level, unit.passive2Level,
                                                  unit.defenseLevel, unit.breakLevel, unit.extraStarLevel});
    lent = {{"unitId", unit.unitId},           {"totalExp", unit.totalExp},
            {"skillLevel", unit.skillLevel},   {"passive1Level", unit.passive1Level},
            {"passive2Level", unit.passive2Level}, {"defenseLevel", unit.defenseLevel},
            {"breakLevel", unit.breakLevel},   {"extraStarLevel", unit.extraStarLevel},
            {"accessoryIds", nlohmann::json::array()}};
  });
  ASSERT_GT(lentLevel, 1) << "the lent unit stands at a level of its own";
  nlohmann::json otherExp = lent, otherUnit = lent;
  otherExp["totalExp"] = 5001;
  otherUnit["unitId"] = "_Unit_Eryk";
  struct Case {
    const char* what;
    std::string named;            // the unit the entry says it borrows (empty: none named)
    std::string entryErr;         // the entry's refusal, or empty when it is entered
    std::string helper;           // the unit of the player's side that hurt the second enemy
    int32_t helperLevelOver = 0;  // levels past the one the server keeps or showed for it
    bool believed = false;
  } cases[] = {
      {"the lent unit at the level it was shown with", "", "", "_Unit_Dara", 0, true},
      {"the lent unit named by the entry as it was shown", lent.dump(), "", "_Unit_Dara", 0, true},
      {"the lent unit a level above the one it was shown with", "", "", "_Unit_Dara", 1, false},
      {"a unit the lender does not lend", "", "", "_Unit_Eryk", 0, false},
      {"the team's own unit at another level than the server keeps", "", "", "_Unit_Cael", 1, false},
      {"the team's own unit as it stands beside the lent one", "", "", "_Unit_Cael", 0, true},
      {"an entry naming the lent unit with experience it was not shown with", otherExp.dump(), "ERROR_FRIEND_NOT_FOUND"},
      {"an entry naming a unit the lender does not lend", otherUnit.dump(), "ERROR_FRIEND_NOT_FOUND"},
      {"an entry naming no unit record", "[1]", "ERROR_FRIEND_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    CWebBase::Form form{{"teamIndex", "0"}, {"friendId", lender}, {"friendReplaceIndex", "0"},
                        {"chapterStageId", "_Stage_C1S1"}, {"levelId", "_Level_C1S1"}};
    if (!c.named.empty()) form["friendUnitData"] = c.named;
    const std::string before = Holdings();
    auto enter = Send("UserStage/API_enter", form);
    if (!c.entryErr.empty()) {
      EXPECT_EQ(enter->err, c.entryErr) << c.what;
      EXPECT_EQ(Holdings(), before) << c.what;
      continue;
    }
    ASSERT_FALSE(enter->isError()) << c.what << ": " << enter->ToString();
    const auto levels = TeamLevels();
    const int32_t helperLevel =
        (c.helper == "_Unit_Dara" ? lentLevel : levels.count(c.helper) ? levels.at(c.helper) : 1) + c.helperLevelOver;
    // The first stage's own battle, fought by the team as it stands, with one blow of the helper on
    // the golem that waits for the team among the blows of its second upload.
    const nlohmann::json helped{{"unitId", "_Enemy_Golem"}, {"unitLevel", 10},         {"team", "Enemy"},
                                {"damagerId", c.helper},   {"damagerLevel", helperLevel}, {"damagerTeam", "Player1"},
                                {"damage", 110},           {"tick", 10}};
    const auto uploads = playertest::RecorderUploads(CapturedBattle("_Level_C1S1"), levels);
    for (size_t n = 0; n < uploads.size(); ++n) {
      nlohmann::json upload = nlohmann::json::parse(uploads[n]->ToJsonString());
      if (n == 1)
        for (const char* list : {"maxDamage", "blows"}) upload["unitDamage"][list].push_back(helped);
      ASSERT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", upload.dump()}})->isError()) << c.what;
    }
    const std::string entered = Holdings();
    auto result = WinWithoutReport("_Stage_C1S1", "_Level_C1S1", PassOf(enter));
    if (c.believed) {
      EXPECT_FALSE(result->isError()) << c.what << ": " << result->ToString();
    } else {
      EXPECT_EQ(result->err, "ERROR_STAGE_RESULT_INVALID") << c.what;
      EXPECT_EQ(Holdings(), entered) << c.what;
    }
  }
}

TEST_F(StageHandlersTest, AWonResultGrantsTheStagesOwnFlagAndRewardsFromTheDesignData) {
  // The battle pass's paid track cannot be opened by entering a "level" of its flag's name.
  EXPECT_EQ(Enter("", "_flag_bp_s1")->err, "ERROR_STAGE_NOT_FOUND");
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  const std::string pass = PassOf(enter);
  // A result that names another stage than the attempt's is refused and grants nothing.
  ASSERT_TRUE(ReportBattle());
  std::string before = Holdings();
  EXPECT_EQ(WinWithoutReport("_flag_bp_s1", "_Level_C1S1", pass)->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(WinWithoutReport("_Stage_C1S1", "_flag_bp_s1", pass)->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(Holdings(), before);

  auto won = WinWithoutReport("_Stage_C1S1", "_Level_C1S1", pass);
  ASSERT_FALSE(won->isError()) << won->ToString();
  ASSERT_TRUE(won->Respond);
  std::map<std::string, std::pair<int32_t, std::string>> got;
  for (const auto& i : won->Respond->items) got[i.itemId] = {i.quantity, i.rewardType};
  // With the stage's rewards come what its wave units dropped (a golem's iron, a wolf's crystal).
  EXPECT_EQ(got, (std::map<std::string, std::pair<int32_t, std::string>>{{"_Item_Gold", {10, "firstTime"}},
                                                                         {"_Item_Coin", {100, "normal"}},
                                                                         {"_Item_Herb", {1, "normal"}},
                                                                         {"_Item_Iron", {1, "normal"}},
                                                                         {"_Item_Crystal", {1, "normal"}}}));
  EXPECT_TRUE(HoldsFlag("_Stage_C1S1"));
  EXPECT_FALSE(HoldsFlag("_flag_bp_s1"));
  EXPECT_FALSE(HoldsFlag("_Level_C1S1"));

  EXPECT_FALSE(HoldsFlag("_Stage_C1S1_Star1"));

  // The first-time rewards come once; the next stage is open now.
  auto again = Enter("_Stage_C1S1", "_Level_C1S1");
  auto second = Win("_Stage_C1S1", "_Level_C1S1", PassOf(again), {false, true, false, true});
  ASSERT_TRUE(second->Respond);
  for (const auto& i : second->Respond->items) EXPECT_EQ(i.rewardType, "normal") << i.itemId;
  EXPECT_EQ(second->Respond->items.size(), 4u);
  // The crowns named are granted for the stage's own extra targets only: a fourth the stage does
  // not have is not granted on the result's word.
  EXPECT_TRUE(HoldsFlag("_Stage_C1S1_Star2"));
  for (const char* crown : {"_Stage_C1S1_Star1", "_Stage_C1S1_Star3", "_Stage_C1S1_Star4"}) EXPECT_FALSE(HoldsFlag(crown));
  EXPECT_FALSE(Enter("_Stage_C1S2", "_Level_C1S2")->isError());
}

// A reward that names a unit brings the unit to the player's units, listed among the result's
// units and never kept as an item.
TEST_F(StageHandlersTest, AFirstClearThatRewardsAUnitMakesItOneOfThePlayersUnits) {
  ClearFirstStage();
  auto daras = [&] {
    int n = 0;
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Read([&](server::GameDatabase::Transaction& t) {
      for (const auto& u : server::UnitStore::Units(t, PlayerId())) n += u.unitId == "_Unit_Dara";
    });
    return n;
  };
  ASSERT_EQ(daras(), 0) << "a new player has no Dara yet";
  auto enter = Enter("_Stage_C1S1H", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  auto won = Win("_Stage_C1S1H", "_Level_C1S1", PassOf(enter));
  ASSERT_FALSE(won->isError()) << won->ToString();
  ASSERT_TRUE(won->Respond);
  ASSERT_EQ(won->Respond->units.size(), 1u);
  EXPECT_EQ(won->Respond->units[0].unitId, "_Unit_Dara");
  EXPECT_EQ(won->Respond->units[0].rewardType, "firstTime");
  for (const auto& i : won->Respond->items) EXPECT_NE(i.itemId, "_Unit_Dara");
  EXPECT_EQ(daras(), 1) << "she joins the player's units";
  EXPECT_FALSE(CGlobalManager::PlayerInfo()->Inventory()->ItemExist("_Unit_Dara", CPlayerInfo::CInventory::EItemType::item,
                                                                    CPlayerInfo::CInventory::EInventoryType::REGULAR));
}

TEST_F(StageHandlersTest, AnEntryDrawsEveryWaveUnitsDropsWhichOnlyAWonResultGrants) {
  const auto quantity = [](const char* id) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(id, CPlayerInfo::CInventory::EItemType::item,
                                                               CPlayerInfo::CInventory::EInventoryType::REGULAR);
  };
  auto lost = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(lost->isError()) << lost->ToString();
  // One entry a unit, in the order the battle walks its waves and then the pre-spawn wave.
  const auto mess = nlohmann::json::parse(lost->mess.value_or("{}"), nullptr, false);
  ASSERT_TRUE(mess.is_object());
  std::vector<std::pair<std::string, std::string>> drops;
  for (const auto& unit : mess.value("itemDrops", nlohmann::json::array())) {
    std::string items;
    for (const auto& item : unit.value("items", nlohmann::json::array()))
      items += item.value("itemId", "") + " x" + std::to_string(item.value("quantity", 0)) + " (" + item.value("type", "") + ")";
    drops.emplace_back(unit.value("unitId", ""), items);
  }
  EXPECT_EQ(drops, (std::vector<std::pair<std::string, std::string>>{{"_Enemy_Golem", "_Item_Iron x1 (item)"},
                                                                     {"_Enemy_Wolf", ""},
                                                                     {"_Enemy_Wolf", "_Item_Crystal x1 (item)"},
                                                                     {"_Enemy_Golem", ""},
                                                                     {"_Enemy_Golem", ""}}));
  const int32_t iron = quantity("_Item_Iron"), crystal = quantity("_Item_Crystal");
  auto result = CGlobalManager::GameServer()->Stage()->API_Result();
  Run(result->Request("_Stage_C1S1", "_Level_C1S1", PassOf(lost), {}, false, nullptr));
  ASSERT_FALSE(result->isError()) << result->ToString();
  EXPECT_EQ(quantity("_Item_Iron"), iron) << "a lost battle's drops are not the player's";
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter))->isError());
  EXPECT_EQ(quantity("_Item_Iron"), iron + 1);
  EXPECT_EQ(quantity("_Item_Crystal"), crystal + 1);
  // An attempt older than the newest one is closed, its drops with it.
  auto older = Enter("_Stage_C1S1", "_Level_C1S1");
  auto newer = Enter("_Stage_C1S1", "_Level_C1S1");
  EXPECT_EQ(Win("_Stage_C1S1", "_Level_C1S1", PassOf(older))->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(quantity("_Item_Iron"), iron + 1);
  ASSERT_FALSE(Win("_Stage_C1S1", "_Level_C1S1", PassOf(newer))->isError());
  EXPECT_EQ(quantity("_Item_Iron"), iron + 2);
}

TEST_F(StageHandlersTest, APaidRevivalTakesItsPremiumCurrency) {
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  const std::string pass = PassOf(enter);
  auto bars = [] { return CGlobalManager::PlayerInfo()->Inventory()->GetMagicBar()->Quantity; };
  const int32_t start = bars();
  ASSERT_GE(start, 50);
  int32_t revivals = 0;
  for (; bars() >= 50 && revivals < 20; ++revivals) {
    auto revival = CGlobalManager::GameServer()->Stage()->API_Revival();
    Run(revival->Request(pass));
    ASSERT_FALSE(revival->isError()) << revival->ToString();
  }
  EXPECT_EQ(bars(), start - 50 * revivals);
  const std::string before = Holdings();
  auto refused = CGlobalManager::GameServer()->Stage()->API_Revival();
  Run(refused->Request(pass));
  EXPECT_EQ(refused->err, "ERROR_MAGIC_BAR_NOT_ENOUGH");
  auto forged = CGlobalManager::GameServer()->Stage()->API_Revival();
  Run(forged->Request("not-a-pass"));
  EXPECT_EQ(forged->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(Holdings(), before);
}

TEST_F(StageHandlersTest, ASkipPaysWhatItsTypeSaysAndGrantsTheStagesRewards) {
  const std::string fresh = Holdings();
  EXPECT_EQ(Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::FREE, 1)->err, "ERROR_STAGE_NOT_CLEARED");
  EXPECT_EQ(Skip("", "_flag_bp_s1", Stage::ESkipType::FREE, 1)->err, "ERROR_STAGE_NOT_FOUND");
  EXPECT_EQ(Holdings(), fresh);
  ClearFirstStage();

  const int32_t staminaBefore = CGlobalManager::PlayerInfo()->AccountInfo()->Stamina();
  const int32_t expBefore = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp();
  auto paid = Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::STAMINA, 1);
  ASSERT_FALSE(paid->isError()) << paid->ToString();
  ASSERT_TRUE(paid->Respond);
  std::map<std::string, int32_t> got;
  for (const auto& i : paid->Respond->items) got[i.itemId] = i.quantity;
  EXPECT_EQ(got, (std::map<std::string, int32_t>{{"_Item_Coin", 100}, {"_Item_Herb", 1}}));
  // The stage's stamina (600 hundredths), halved by the running spring event for normal stages;
  // the level the skip's experience reaches restores its maximum.
  int32_t restored = 0;
  for (int32_t l = CPlayerInfo::GetAccountLevelFromTotalExp(expBefore) + 1; l <= CPlayerInfo::GetAccountLevelFromTotalExp(expBefore + 60); ++l)
    restored += CPlayerInfo::CAccountInfo_Self::StaminaMaxFromUserLevel(l);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Stamina(), staminaBefore - 300 + restored);
  // The player learns what a play teaches, at the stage's own cost.
  EXPECT_EQ(paid->Respond->exp, 60);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(), expBefore + 60);

  struct Case {
    const char* what;
    std::string stage, level;
    Stage::ESkipType type;
    int32_t count;
    std::string err;
  } cases[] = {
      {"no skips left today", "_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::FREE, 1, "ERROR_NO_SKIP_COUNT"},
      {"paid skips count against the day too", "_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::TICKET, 1,
       "ERROR_NO_SKIP_COUNT"},
      {"a type the edition's skip mode does not use", "_Stage_C1S1", "_Level_C1S1",
       Stage::ESkipType::TICKET_WITH_STAMINA, 1, "ERROR_BAD_FIELD"},
      {"no skip", "_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::STAMINA, 0, "ERROR_SKIP_COUNT"},
      {"a stage not cleared", "_Stage_C1S2", "_Level_C1S2", Stage::ESkipType::STAMINA, 1, "ERROR_STAGE_NOT_CLEARED"},
      {"the level of another stage", "_Stage_C1S1", "_Level_C1S2", Stage::ESkipType::STAMINA, 1,
       "ERROR_STAGE_NOT_FOUND"},
      {"a mode's stage", "_Stage_Arena_01", "_Level_Arena_01", Stage::ESkipType::STAMINA, 1, "ERROR_STAGE_NOT_CLEARED"},
  };
  const std::string before = Holdings();
  for (const auto& c : cases) {
    EXPECT_EQ(Skip(c.stage, c.level, c.type, c.count)->err, c.err) << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
  }
}

// The prologue's closing battle ends in its story: its stage is recorded by a flag request only
// while the player's battle of it is open, once, and that ends the battle with the first-clear
// reward; a forged request without the battle, or a second one, changes nothing.
TEST_F(StageHandlersTest, TheProloguesClosingStageIsRecordedOnlyFromItsOpenBattleAndOnce) {
  const auto flag = [this](const std::string& id) { return Send("UserGameProgress/API_progressFlag", {{"flag", id}})->err; };
  const auto gold = [] {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_Gold", CPlayerInfo::CInventory::EItemType::item,
                                                                CPlayerInfo::CInventory::EInventoryType::REGULAR);
  };
  std::string before = Holdings();
  EXPECT_EQ(flag("_Stage_c00s02n"), "ERROR_FLAG_NOT_ALLOWED") << "no battle of it is open";
  EXPECT_EQ(Enter("_Stage_c00s02n", "_Level_c00s02n")->err, "ERROR_STAGE_LOCKED") << "the first lesson battle comes first";
  EXPECT_EQ(flag("_Stage_c00s01n"), "ERROR_FLAG_NOT_ALLOWED") << "the first lesson battle is its result's to grant";
  EXPECT_EQ(Holdings(), before);

  // The lesson battles are fought by the level's own team, not the one entered with: a win
  // its units report is believed, one reported by a unit of neither team is not. The battle ends
  // with the beetle fallen, felled by the blows its one summary lists over the lesson's ticks.
  // The level fields its own team at level 5.
  const auto report = [this](const char* hitter, int64_t hitterLevel = 5) {
    const nlohmann::json hit{{"unitId", "_EnUnit_BeetleCh0"}, {"unitLevel", 3}, {"team", "Enemy"}, {"damagerId", hitter},
                             {"damagerLevel", hitterLevel}, {"damagerTeam", "Player1"}, {"damage", 120}, {"damageType", "PHYISCAL_DAMAGE"}, {"tick", 1}};
    const auto health =
        server::HitBounds::Get()->LeastHealth({"_EnUnit_BeetleCh0", CUnitLevel(3, 1, 1, 1, 0, 0, 1, 1), true}).value_or(0);
    nlohmann::json blows = nlohmann::json::array();
    // One blow a turn, each turn eight ticks after the one before.
    for (int64_t dealt = 0, tick = 1; dealt < health; dealt += 120, tick += 8) {
      blows.push_back(hit);
      blows.back()["tick"] = tick;
    }
    const nlohmann::json beetle{{"unitId", "_EnUnit_BeetleCh0"}, {"team", "Enemy"}, {"unitLevel", 3}, {"alive", false}, {"hp", 0}};
    const nlohmann::json summary{
        {"tick", std::max<int64_t>(60, (blows.back()["tick"].get<int64_t>() / 10 + 1) * 10)},
        {"lastTick", 0},
        {"unitDamage",
         {{"buffs", nlohmann::json::array()}, {"maxDamage", {hit}}, {"random", nlohmann::json::array()}, {"blows", blows}}},
        {"units", {beetle}}};
    auto upload = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
    Run(upload->Request("Wave", CSON::FromJSON(summary)));
    return !upload->isError();
  };
  auto first = Enter("_Stage_c00s01n", "_Level_c00s01n");
  ASSERT_FALSE(first->isError()) << first->ToString();
  ASSERT_TRUE(report("_Unit_c0006Ch0"));
  EXPECT_EQ(WinWithoutReport("_Stage_c00s01n", "_Level_c00s01n", PassOf(first))->err, "ERROR_STAGE_RESULT_INVALID")
      << "the other lesson battle's unit";
  EXPECT_FALSE(HoldsFlag("_Stage_c00s01n"));
  // The level's own unit at another level than the level fields it at.
  for (const int64_t level : {1, 4, 6, 60}) {
    first = Enter("_Stage_c00s01n", "_Level_c00s01n");
    ASSERT_FALSE(first->isError()) << first->ToString();
    ASSERT_TRUE(report("_Unit_c0004Ch0", level));
    EXPECT_EQ(WinWithoutReport("_Stage_c00s01n", "_Level_c00s01n", PassOf(first))->err, "ERROR_STAGE_RESULT_INVALID")
        << "the level's own unit at level " << level;
    EXPECT_FALSE(HoldsFlag("_Stage_c00s01n"));
  }
  first = Enter("_Stage_c00s01n", "_Level_c00s01n");
  ASSERT_FALSE(first->isError()) << first->ToString();
  ASSERT_TRUE(report("_Unit_c0004Ch0"));
  auto won = WinWithoutReport("_Stage_c00s01n", "_Level_c00s01n", PassOf(first));
  ASSERT_FALSE(won->isError()) << won->ToString();
  ASSERT_TRUE(HoldsFlag("_Stage_c00s01n"));
  // Another stage's open battle opens nothing for it.
  auto other = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(other->isError()) << other->ToString();
  before = Holdings();
  EXPECT_EQ(flag("_Stage_c00s02n"), "ERROR_FLAG_NOT_ALLOWED") << "the open battle is another stage's";
  EXPECT_EQ(Holdings(), before);

  auto closing = Enter("_Stage_c00s02n", "_Level_c00s02n");
  ASSERT_FALSE(closing->isError()) << closing->ToString();
  const int32_t goldBefore = gold();
  EXPECT_EQ(flag("_Stage_c00s02n"), "");
  EXPECT_TRUE(HoldsFlag("_Stage_c00s02n"));
  EXPECT_EQ(gold(), goldBefore + 10) << "the stage's first-clear reward";
  before = Holdings();
  EXPECT_EQ(flag("_Stage_c00s02n"), "ERROR_FLAG_NOT_ALLOWED") << "once";
  EXPECT_EQ(WinWithoutReport("_Stage_c00s02n", "_Level_c00s02n", PassOf(closing))->err, "ERROR_STAGE_PASS_INVALID")
      << "the grant ended the battle";
  EXPECT_EQ(Holdings(), before);
}

}  // namespace

namespace {

TEST_F(StageHandlersTest, AnEditionThatSkipsWithTicketAndStaminaTakesOnlyThatTypeAndBothEachSkip) {
  ClearFirstStage();
  srv_.SetSkipWithTicketAndStamina(true);
  const std::string before = Holdings();
  for (auto type : {Stage::ESkipType::FREE, Stage::ESkipType::TICKET, Stage::ESkipType::STAMINA})
    EXPECT_EQ(Skip("_Stage_C1S1", "_Level_C1S1", type, 1)->err, "ERROR_BAD_FIELD") << static_cast<int>(type);
  EXPECT_EQ(Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::TICKET_WITH_STAMINA, 1)->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, PlayerId(), "_Item_SkipTicket", "item", 2, nullptr);
  });
  // No daily maximum in this mode: each skip pays with a ticket and the stage's stamina.
  for (int i = 0; i < 2; ++i) {
    auto skip = Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::TICKET_WITH_STAMINA, 1);
    EXPECT_FALSE(skip->isError()) << i << " " << skip->ToString();
  }
  EXPECT_EQ(Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::TICKET_WITH_STAMINA, 1)->err, "ERROR_MATERIAL_NOT_ENOUGH");
  srv_.SetSkipWithTicketAndStamina(false);
}

TEST_F(StageHandlersTest, ASkipNeedsEveryCrownOfTheStage) {
  ClearFirstStage();
  auto enter = Enter("_Stage_C1S2", "_Level_C1S2");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  ASSERT_FALSE(Win("_Stage_C1S2", "_Level_C1S2", PassOf(enter), {true, false, true})->isError());
  const std::string before = Holdings();
  EXPECT_EQ(Skip("_Stage_C1S2", "_Level_C1S2", Stage::ESkipType::STAMINA, 1)->err, "ERROR_STAGE_CANNOT_SKIP");
  EXPECT_EQ(Holdings(), before);
  EXPECT_FALSE(Skip("_Stage_C1S1", "_Level_C1S1", Stage::ESkipType::STAMINA, 1)->isError());
}

TEST_F(StageHandlersTest, AnEntryTakesThePlaysStaminaAndNeedsEnoughOfIt) {
  const int32_t before = CGlobalManager::PlayerInfo()->AccountInfo()->Stamina();
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  // The stage's stamina (600 hundredths), halved by the running spring event for normal stages.
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Stamina(), before - 300);

  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_accounts SET stamina = 0, stamina_set_s = ? WHERE player_id = ?")
        .Bind(1, int64_t{std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count() +
                         3600})
        .Bind(2, PlayerId())
        .Run();
  });
  const std::string held = Holdings();
  EXPECT_EQ(Enter("_Stage_C1S1", "_Level_C1S1")->err, "ERROR_USER_STAMINA_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), held) << "a refused entry opens no attempt";
}

TEST_F(StageHandlersTest, ABattleSummaryIsKeptOnlyWithAnOpenAttempt) {
  auto summary = [this](const std::string& name, const std::string& param) {
    return Send("UserStage/API_battleStatus", CWebBase::Form{{"fieldBuffName", name}, {"param", param}});
  };
  EXPECT_EQ(summary("Wave", R"({"tick":10})")->err, "ERROR_STAGE_PASS_INVALID") << "no attempt is open";
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  // The client's own request, as the recorder sends it.
  auto sent = CGlobalManager::GameServer()->Stage()->API_BattleStatus();
  Run(sent->Request("Wave", CSON::FromJSON(R"({"tick":10,"lastTick":0,"unitDamage":{"buffs":[]}})")));
  EXPECT_FALSE(sent->isError()) << sent->ToString();
  for (const auto& [name, param] : std::vector<std::pair<std::string, std::string>>{
           {"", R"({"tick":10})"}, {"Wave", "[1, 2]"}, {"Wave", "not json"}, {"Wave", std::string(70000, ' ') + "{}"}})
    EXPECT_TRUE(summary(name, param)->isError()) << name << " " << param.substr(0, 20);
}

TEST_F(StageHandlersTest, OnlyABattleStageIsEntered) {
  // The campaign map's way into the first chapter is a stage of the table, open to everyone, but
  // no battle.
  const std::string before = Holdings();
  EXPECT_EQ(Enter("_Chapter_1", "")->err, "ERROR_STAGE_NOT_FOUND");
  EXPECT_EQ(Enter("_Chapter_1", "_Chapter_1")->err, "ERROR_STAGE_NOT_FOUND");
  EXPECT_EQ(Holdings(), before);
}

TEST_F(StageHandlersTest, AResultSentAgainForItsSettledAttemptGetsTheFirstAnswerAndNothingTwice) {
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  const std::string pass = PassOf(enter);
  auto first = Win("_Stage_C1S1", "_Level_C1S1", pass, {true, false, true});
  ASSERT_FALSE(first->isError()) << first->ToString();
  ASSERT_TRUE(first->Respond);
  const std::string after = Holdings();
  // The answer was lost on its way: the client sends the same result again.
  auto again = Win("_Stage_C1S1", "_Level_C1S1", pass, {true, false, true});
  ASSERT_FALSE(again->isError()) << again->ToString();
  ASSERT_TRUE(again->Respond);
  EXPECT_EQ(again->mess, first->mess);
  EXPECT_EQ(Holdings(), after) << "the retry granted something again";
  // A pass of another stage, or one never given, is still refused.
  EXPECT_EQ(Win("_Stage_C1S2", "_Level_C1S2", pass)->err, "ERROR_STAGE_PASS_INVALID");
  EXPECT_EQ(Win("_Stage_C1S1", "_Level_C1S1", "0123456789abcdef")->err, "ERROR_STAGE_PASS_INVALID");
}

TEST_F(StageHandlersTest, BattleSummariesAreBoundedInTotalAndGoOnceTheirAttemptIsSettled) {
  auto stored = [this] {
    std::pair<int64_t, int64_t> rowsAndBytes;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT COUNT(*), COALESCE(SUM(LENGTH(param)), 0) FROM user_stage_battle_status WHERE player_id = ?");
      q.Bind(1, PlayerId());
      if (q.Step()) rowsAndBytes = {q.Int(0), q.Int(1)};
    });
    return rowsAndBytes;
  };
  const std::string big = R"({"pad":")" + std::string(60000, 'p') + R"("})";
  auto upload = [&] { return Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", big}}); };
  // Each entry used to start a fresh allowance while the older attempts' rows stayed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(upload()->isError());
    EXPECT_LE(stored().second, int64_t{2} << 20) << attempt;
    EXPECT_GT(stored().first, 0) << attempt;
  }
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError());
  EXPECT_EQ(stored().first, 0) << "the closed attempts' summaries stayed";
  EXPECT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", R"({"tick":5,"lastTick":0})"}})->isError());
  ASSERT_FALSE(Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter))->isError());
  EXPECT_EQ(stored().first, 0) << "the settled attempt's summaries stayed";
}

TEST_F(StageHandlersTest, AWinIsBelievedOnlyWhenTheBattlesReportShowsIt) {
  // The summaries the recorder would have sent, as their JSON texts, then the crowns claimed.
  struct Case {
    const char* what;
    std::vector<std::string> summaries;
    std::vector<bool> stars;
    bool believed;
    bool withFriend = false;  // a friend's support unit fights beside the team
    // The team's units the battle's end (sent after the summaries, at the last one's tick) names
    // fallen; a name with a leading "-" is left out of the end; no end at all without a list.
    std::optional<std::vector<std::string>> fallenAtEnd = std::vector<std::string>{};
    // The win is granted without its crown for the team's few falls, which the report cannot
    // confirm (and so without the full clear that hangs on it).
    bool fallsCrownWithheld = false;
    // An enemy of the stage's waves (by id and level) the battle's end names standing.
    std::optional<std::pair<std::string, int32_t>> foeStanding = std::nullopt;
  };
  // A hit of the summary's list "maxDamage": who took it, on which side, from whom, and when.
  auto hit = [](const std::string& unit, const std::string& team, const std::string& damager, const std::string& damagerTeam,
                int tick, int damage = 120) {
    return R"("unitDamage":{"buffs":[],"maxDamage":[{"unitId":")" + unit + R"(","team":")" + team + R"(","damagerId":")" +
           damager + R"(","damagerTeam":")" + damagerTeam + R"(","damage":)" + std::to_string(damage) + R"(,"tick":)" +
           std::to_string(tick) + "}]}";
  };
  // The battle's end names every enemy of the stage's waves fallen: the summary lists blows of 150
  // on each, enough to bring down the least health it can have; on the first wave's wolf as many
  // as a case says (and, short, one blow fewer).
  const std::vector<std::pair<std::string, int32_t>> foes = {
      {"_Enemy_Golem", 10}, {"_Enemy_Golem", 11}, {"_Enemy_Wolf", 11}, {"_Enemy_Wolf", 13}, {"_Enemy_Golem", 14}};
  const auto blowsToFell = [](const std::string& unit, int32_t level) {
    const auto health = server::HitBounds::Get()->LeastHealth({unit, CUnitLevel(level, 1, 1, 1, 0, 0, 1, 1), true}).value_or(0);
    return (health + 149) / 150;
  };
  const int64_t wolfBlows = blowsToFell("_Enemy_Wolf", 11);
  ASSERT_GT(wolfBlows, 1);
  // Blows as the team deals them: in the first stretch Bram's and Cael's by turns, four to a turn
  // (a turn's SP) and a turn every 24 ticks (four actions' delays) from the tick given, though
  // never past `until`; in a later one (from tick 10 on) Aria's, who has not acted before.
  auto blowsOn = [](const std::string& unit, int32_t level, int64_t count, int tick, int64_t until = 10) {
    std::string out;
    for (int64_t n = 0; n < count; ++n) {
      const bool later = tick >= 10;
      const char* dealer = later ? "_Unit_Aria" : n % 2 ? "_Unit_Cael" : "_Unit_Bram";
      const char* level_ = later ? "@A@" : n % 2 ? "@C@" : "@B@";
      const int64_t at = later ? tick : std::min<int64_t>(until, tick + 24 * (n / 2 / 4));
      out += std::string(n ? "," : "") + R"({"unitId":")" + unit + R"(","unitLevel":)" + std::to_string(level) +
             R"(,"team":"Enemy","damagerId":")" + dealer + R"(","damagerLevel":)" + level_ +
             R"(,"damagerTeam":"Player1","damage":150,"tick":)" + std::to_string(at) + "}";
    }
    return out;
  };
  auto blowsOnWolf = [&](int64_t count, int tick = 3) { return blowsOn("_Enemy_Wolf", 11, count, tick); };
  // Two of the stage's enemies hurt as the largest blows, each at a level its waves field it with,
  // by team units at their levels of the moment (@A@, @B@ and @C@, filled in as each summary is
  // sent), and the blows listed: those on the wolf given, and (unless `wolfAlone`) those that
  // fell the other enemies.
  auto foughtWith = [&](const std::string& wolf, bool wolfAlone = false) {
    std::string blows = wolf;
    for (const auto& [unit, level] : foes)
      if (!wolfAlone && (unit != "_Enemy_Wolf" || level != 11))
        blows += std::string(blows.empty() ? "" : ",") + blowsOn(unit, level, blowsToFell(unit, level), 3);
    return R"("unitDamage":{"buffs":[],"maxDamage":[{"unitId":"_Enemy_Wolf","unitLevel":11,"team":"Enemy","damagerId":"_Unit_Aria",)"
           R"("damagerLevel":@A@,"damagerTeam":"Player1","damage":120,"tick":3},{"unitId":"_Enemy_Golem","unitLevel":10,)"
           R"("team":"Enemy","damagerId":"_Unit_Cael","damagerLevel":@C@,"damagerTeam":"Player1","damage":110,"tick":4}],)"
           R"("blows":[)" + blows + "]}";
  };
  const std::string fought = foughtWith(blowsOnWolf(wolfBlows));
  // The same blows but for the last on the wolf, and none listed on it at all.
  const std::string foughtShort = foughtWith(blowsOnWolf(wolfBlows - 1));
  const std::string foughtUnlisted = foughtWith("");
  // Far more blows on the wolf than the team can deal in ten ticks, and those blows over 150.
  const std::string foughtOverReach = foughtWith(blowsOnWolf(4 * wolfBlows));
  const std::string foughtOverReachLong = foughtWith(blowsOn("_Enemy_Wolf", 11, 4 * wolfBlows, 3, 150));
  // Every blow that fells the stage's enemies dealt at one tick, up to seven of them on each by
  // Aria (the rest by Cael): within what the two can deal over the summary's ticks, but seven of
  // Aria's actions in one turn, more than its SP pays for.
  std::string allByOne;
  for (const auto& [unit, level] : foes)
    for (int64_t n = 0; n < blowsToFell(unit, level); ++n)
      allByOne += std::string(allByOne.empty() ? "" : ",") + R"({"unitId":")" + unit + R"(","unitLevel":)" +
                  std::to_string(level) + R"(,"team":"Enemy","damagerId":")" + (n < 7 ? "_Unit_Aria" : "_Unit_Cael") +
                  R"(","damagerLevel":)" + (n < 7 ? "@A@" : "@C@") + R"(,"damagerTeam":"Player1","damage":150,"tick":3})";
  const std::string foughtByOne = foughtWith(allByOne, true);
  // A summary whose largest blow on the team fells the unit: more than the most health it has.
  auto felled = [](const std::string& unit, const std::string& level, int tick) {
    return R"({"tick":)" + std::to_string(tick) + R"(,"lastTick":)" + std::to_string(tick - 10) +
           R"(,"unitDamage":{"buffs":[],"maxDamage":[],"maxBeingDamage":{"unitId":")" + unit + R"(","unitLevel":)" + level +
           R"(,"team":"Player1","damagerId":"_Enemy_Wolf","damagerTeam":"Enemy","damage":1000000,"tick":)" +
           std::to_string(tick - 1) + "}}}";
  };
  const std::vector<std::string> threeFell = {R"({"tick":10,"lastTick":0,)" + fought + "}", felled("_Unit_Aria", "@A@", 20),
                                              felled("_Unit_Bram", "@B@", 30), felled("_Unit_Cael", "@C@", 40)};
  // A summary whose largest blow on the team takes three fifths of the most health the unit has
  // (@HA@, @HB@ and @HC@, filled in as each summary is sent): two of them fell it, one does not.
  auto wounded = [](const std::string& unit, const std::string& level, const std::string& blow, int tick) {
    return R"({"tick":)" + std::to_string(tick) + R"(,"lastTick":)" + std::to_string(tick - 10) +
           R"(,"unitDamage":{"buffs":[],"maxDamage":[],"maxBeingDamage":{"unitId":")" + unit + R"(","unitLevel":)" + level +
           R"(,"team":"Player1","damagerId":"_Enemy_Wolf","damagerTeam":"Enemy","damage":)" + blow + R"(,"tick":)" +
           std::to_string(tick - 1) + "}}}";
  };
  std::vector<std::string> threeWornDown = {R"({"tick":10,"lastTick":0,)" + fought + "}"};
  int wornTick = 20;
  for (auto [unit, level, blow] : {std::tuple{"_Unit_Aria", "@A@", "@HA@"}, std::tuple{"_Unit_Bram", "@B@", "@HB@"},
                                   std::tuple{"_Unit_Cael", "@C@", "@HC@"}})
    for (int n = 0; n < 2; ++n, wornTick += 10) threeWornDown.push_back(wounded(unit, level, blow, wornTick));
  // The same blows, each sent twice (a battle resumed after a crash sends its stretch again): one
  // blow on each unit, none felled.
  std::vector<std::string> resentOnce = {R"({"tick":10,"lastTick":0,)" + fought + "}"};
  wornTick = 20;
  for (auto [unit, level, blow] : {std::tuple{"_Unit_Aria", "@A@", "@HA@"}, std::tuple{"_Unit_Bram", "@B@", "@HB@"},
                                   std::tuple{"_Unit_Cael", "@C@", "@HC@"}}) {
    resentOnce.push_back(wounded(unit, level, blow, wornTick));
    resentOnce.push_back(wounded(unit, level, blow, wornTick));
    wornTick += 10;
  }
  std::vector<std::string> floods;
  for (int tick = 1; tick <= 30; ++tick) floods.push_back(R"({"tick":)" + std::to_string(tick) + R"(,"lastTick":0})");
  std::vector<std::string> quiet;
  for (int tick = 10; tick <= 1500; tick += 10)
    quiet.push_back(R"({"tick":)" + std::to_string(tick) + R"(,"lastTick":)" + std::to_string(tick - 10) + "}");
  const Case cases[] = {
      {"a win sent at once, with no report", {}, {true, true, true}, false},
      {"a summary without its tick", {R"({"unitDamage":{}})"}, {}, false},
      {"a summary after a later one", {R"({"tick":10,"lastTick":20})"}, {}, false},
      {"a battle that reported only its first tick", {R"({"tick":0,"lastTick":0})"}, {}, false},
      {"a summary of a negative tick", {R"({"tick":-5,"lastTick":0})", R"({"tick":10,"lastTick":0})"}, {}, false},
      {"thirty summaries of a battle of thirty ticks", floods, {}, false},
      {"a hit after its summary", {R"({"tick":10,"lastTick":0,)" + hit("_Enemy_Wolf", "Enemy", "_Unit_Aria", "Player1", 11) + "}"}, {}, false},
      {"a hit by a unit the team did not enter with",
       {R"({"tick":10,"lastTick":0,)" + hit("_Enemy_Wolf", "Enemy", "_Unit_Stranger", "Player1", 3) + "}"}, {}, false},
      {"every summary of a long battle in order, and no hit in any", quiet, {}, false},
      {"only the enemy's hits on the team",
       {R"({"tick":10,"lastTick":0,)" + hit("_Unit_Aria", "Player1", "_Enemy_Wolf", "Enemy", 3) + "}"}, {}, false},
      {"a hit on a unit the stage does not field",
       {R"({"tick":10,"lastTick":0,)" + hit("_Enemy_Drake", "Enemy", "_Unit_Aria", "Player1", 3) + "}"}, {}, false},
      {"a hit whose names are numbers",
       {R"({"tick":10,"lastTick":0,"unitDamage":{"maxDamage":[{"unitId":7,"team":"Enemy","damagerId":8,"damagerTeam":"Player1",)"
        R"("damage":50,"tick":3}]}})"},
       {}, false},
      {"a hit that hurt nothing", {R"({"tick":10,"lastTick":0,)" + hit("_Enemy_Wolf", "Enemy", "_Unit_Aria", "Player1", 3, 0) + "}"}, {}, false},
      {"the crown for ending under 150 ticks, reported at 150", {R"({"tick":150,"lastTick":0,)" + fought + "}"}, {false, true, false}, false},
      {"a battle of 150 ticks without that crown", {R"({"tick":150,"lastTick":0,)" + fought + "}"}, {true, false, true}, true},
      {"a hit by the team's own unit", {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, true}, true},
      {"the crown for at most two falls, with three of the team felled", threeFell, {true, true, true}, true, false, std::vector<std::string>{}, true},
      {"the same battle without that crown", threeFell, {true, true, false}, true},
      {"that crown with two of the team felled", {threeFell[0], threeFell[1], threeFell[2]}, {true, true, true}, true,
       false, std::vector<std::string>{"_Unit_Aria", "_Unit_Bram"}},
      // The blows that felled them left out of the summaries: the battle's end still names the fallen.
      {"the crown for at most two falls, the end naming three of the team fallen and no blow on it",
       {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, true}, true, false,
       std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"}, true},
      {"that crown, the end naming two of the team fallen and no blow on it", {R"({"tick":10,"lastTick":0,)" + fought + "}"},
       {true, true, true}, true, false, std::vector<std::string>{"_Unit_Aria", "_Unit_Bram"}},
      // The battle's end is the report's word that the stage's enemies fell: a win without it (its
      // upload lost, or never sent) is not shown, whatever crowns it claims.
      {"that crown without the battle's end (its upload lost)", {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, true},
       false, false, std::nullopt},
      {"the same battle without that crown or its end", {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, false}, false,
       false, std::nullopt},
      {"every blow that fells the stage's enemies, an end naming the last wave's golem standing",
       {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, false}, false, false, std::vector<std::string>{}, false,
       std::pair<std::string, int32_t>{"_Enemy_Golem", 14}},
      {"every blow that fells the stage's enemies, an end naming the golem that waits for the team standing",
       {R"({"tick":10,"lastTick":0,)" + fought + "}"}, {true, true, false}, false, false, std::vector<std::string>{}, false,
       std::pair<std::string, int32_t>{"_Enemy_Golem", 10}},
      // The listed blows are the client's word within what the team can deal over their ticks.
      {"an end naming the wolf fallen, four times its blows listed in ten ticks", {R"({"tick":10,"lastTick":0,)" + foughtOverReach + "}"},
       {true, true, false}, false},
      {"those blows listed over 150 ticks", {R"({"tick":150,"lastTick":0,)" + foughtOverReachLong + "}"}, {true, false, false}, true},
      // Each unit's blows are held to its turns: no more actions at a tick than a turn's SP pays
      // for, none sooner than the delays of the actions before them.
      {"every enemy's blows at one tick, seven on each by one unit", {R"({"tick":10,"lastTick":0,)" + foughtByOne + "}"},
       {true, true, false}, false},
      {"that crown with an end that leaves a unit of the team out", {R"({"tick":10,"lastTick":0,)" + fought + "}"},
       {true, true, true}, true, false, std::vector<std::string>{"-_Unit_Cael"}, true},
      {"a battle's end that names a unit without how it ended",
       {R"({"tick":10,"lastTick":0,)" + fought + "}", R"({"tick":10,"lastTick":10,"units":[{"unitId":"_Unit_Aria","team":"Player1"}]})"},
       {true, true, false}, false, false, std::nullopt},
      {"a battle's end that is no list", {R"({"tick":10,"lastTick":0,)" + fought + "}", R"({"tick":10,"lastTick":10,"units":{}})"},
       {true, true, false}, false, false, std::nullopt},
      // The recorder may take a blow before other effects cut it: blows short of a unit's health
      // are no fall, and the battle's end, naming none of the team fallen, decides.
      {"the crown for at most two falls, three of the team wounded twice by blows each short of its health, the end naming none fallen",
       threeWornDown, {true, true, true}, true},
      {"those blows with the end naming all three fallen", threeWornDown, {true, true, true}, true, false,
       std::vector<std::string>{"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"}, true},
      {"that crown with each of the three wounded once, each blow sent twice", resentOnce, {true, true, true}, true},
      {"that crown with three of the team worn down beside a friend's unit, which may have healed them", threeWornDown,
       {true, true, true}, true, true},
      {"summaries that continue a report the pass never began",
       {R"({"tick":30,"lastTick":20,)" + fought + "}", R"({"tick":40,"lastTick":30})"}, {}, false},
      // The battle's end is held to the blows the summaries list: a foe it names fallen took them.
      {"an end naming the wolf fallen, one blow short of its health listed on it", {R"({"tick":10,"lastTick":0,)" + foughtShort + "}"},
       {true, true, false}, false},
      {"an end naming the wolf fallen, summaries that list no blows on it", {R"({"tick":10,"lastTick":0,)" + foughtUnlisted + "}"},
       {true, true, false}, false},
      {"an end naming the wolf fallen, its blows short but a summary lost on the way",
       {R"({"tick":10,"lastTick":0,)" + foughtShort + "}", R"({"tick":30,"lastTick":20})"}, {true, true, false}, true},
      // A gap the client claims stands for no more than one lost upload's ticks.
      {"an end naming the wolf fallen, its blows short, a summary claiming every tick up to 500 lost",
       {R"({"tick":10,"lastTick":0,)" + foughtShort + "}", R"({"tick":510,"lastTick":500})"}, {true, false, false}, false},
      {"an end naming the wolf fallen, its blows short, two summaries lost on the way",
       {R"({"tick":10,"lastTick":0,)" + foughtShort + "}", R"({"tick":30,"lastTick":20})", R"({"tick":50,"lastTick":40})"},
       {true, true, false}, false},
      // Each listed blow counts once, within the stretch of ticks that lists it.
      {"an end naming the wolf fallen, its short blows sent again in a longer stretch from the same tick",
       {R"({"tick":10,"lastTick":0,)" + foughtShort + "}", R"({"tick":20,"lastTick":0,)" + foughtShort + "}"},
       {true, true, false}, false},
      {"an end naming the wolf fallen, its last blow listed again in a stretch overlapping two others",
       {R"({"tick":10,"lastTick":0,)" + foughtWith(blowsOnWolf(wolfBlows - 2)) + "}",
        R"({"tick":20,"lastTick":10,)" + foughtWith(blowsOnWolf(1, 15), true) + "}", R"({"tick":30,"lastTick":20})",
        R"({"tick":30,"lastTick":10,)" + foughtWith(blowsOnWolf(1, 15), true) + "}"},
       {true, true, false}, false},
      {"an end naming the wolf fallen, those blows listed once",
       {R"({"tick":10,"lastTick":0,)" + foughtWith(blowsOnWolf(wolfBlows - 2)) + "}",
        R"({"tick":20,"lastTick":10,)" + foughtWith(blowsOnWolf(2, 15), true) + "}", R"({"tick":30,"lastTick":20})"},
       {true, true, false}, true},
      {"an end naming the wolf fallen, its last blow listed in the next stretch with a tick before it",
       {R"({"tick":10,"lastTick":0,)" + foughtShort + "}", R"({"tick":20,"lastTick":10,)" + foughtWith(blowsOnWolf(1), true) + "}"},
       {true, true, false}, false},
      {"a battle resumed after a crash, its last summary sent twice",
       {R"({"tick":10,"lastTick":0,)" + fought + "}", R"({"tick":20,"lastTick":10})", R"({"tick":20,"lastTick":10})", R"({"tick":23,"lastTick":20})"},
       {true, true, true}, true},
  };
  // A friend who lends a unit.
  const std::string me = player_;
  const std::string pal = LogIn(account_ + "_healer");
  ASSERT_FALSE(pal.empty());
  ASSERT_EQ(LogIn(account_), me);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::FriendStore::Put(t, PlayerId(), std::stoll(pal), server::FriendStore::Relation::Friend, 1);
    server::FriendStore::Put(t, std::stoll(pal), PlayerId(), server::FriendStore::Relation::Friend, 1);
  });
  for (const auto& c : cases) {
    auto enter = Enter("_Stage_C1S1", "_Level_C1S1", c.withFriend ? pal : "Empty");
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    const std::string pass = PassOf(enter);
    const auto levels = TeamLevels();
    // Three fifths of the most health a team unit has at its level now.
    const auto blowOf = [&levels](const char* unit) {
      const int32_t level = levels.count(unit) ? levels.at(unit) : 1;
      const auto health = server::HitBounds::Get()->MostHealth({unit, CUnitLevel(level), true});
      return std::to_string(health ? *health * 3 / 5 : 0);
    };
    for (std::string summary : c.summaries) {
      for (auto [token, unit] : {std::pair{"@HA@", "_Unit_Aria"}, std::pair{"@HB@", "_Unit_Bram"}, std::pair{"@HC@", "_Unit_Cael"}})
        for (size_t at; (at = summary.find(token)) != std::string::npos;) summary.replace(at, 4, blowOf(unit));
      for (auto [token, unit] : {std::pair{"@A@", "_Unit_Aria"}, std::pair{"@B@", "_Unit_Bram"}, std::pair{"@C@", "_Unit_Cael"}})
        for (size_t at; (at = summary.find(token)) != std::string::npos;)
          summary.replace(at, 3, std::to_string(levels.count(unit) ? levels.at(unit) : 1));
      ASSERT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", summary}})->isError()) << c.what;
    }
    // The battle's end, at the last summary's tick: every unit of the team, at its level, fallen
    // or standing with some of its health, and the stage's enemies fallen (but one a case names).
    if (c.fallenAtEnd && !c.summaries.empty()) {
      const nlohmann::json last = nlohmann::json::parse(c.summaries.back(), nullptr, false);
      const int64_t tick = last.is_object() && last.value("tick", nlohmann::json()).is_number_integer() ? last["tick"].get<int64_t>() : 0;
      nlohmann::json units = nlohmann::json::array();
      for (const char* unit : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael"}) {
        const auto& fallen = *c.fallenAtEnd;
        if (std::find(fallen.begin(), fallen.end(), std::string("-") + unit) != fallen.end()) continue;
        const bool alive = std::find(fallen.begin(), fallen.end(), unit) == fallen.end();
        units.push_back({{"unitId", unit}, {"team", "Player1"}, {"unitLevel", levels.count(unit) ? levels.at(unit) : 1},
                         {"alive", alive}, {"hp", alive ? 1 : 0}});
      }
      for (const auto& foe : foes) {
        const bool standing = c.foeStanding == foe;
        units.push_back({{"unitId", foe.first}, {"team", "Enemy"}, {"unitLevel", foe.second}, {"alive", standing}, {"hp", standing ? 1 : 0}});
      }
      const nlohmann::json end = {{"tick", tick}, {"lastTick", tick}, {"units", units}};
      ASSERT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", end.dump()}})->isError()) << c.what;
    }
    // The crowns of this stage held before are let go, so what this result grants shows.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_items SET quantity = 0 WHERE player_id = ? AND item_id LIKE '_Stage_C1S1_Star%'").Bind(1, PlayerId()).Run();
    });
    const std::string before = Holdings();
    auto result = WinWithoutReport("_Stage_C1S1", "_Level_C1S1", pass, c.stars);
    if (c.believed) {
      EXPECT_FALSE(result->isError()) << c.what << ": " << result->ToString();
      std::vector<bool> held;
      OnServer([&](server::GameDatabase::Transaction& t) {
        for (int n = 1; n <= 3; ++n)
          if (auto flag = server::PlayerStore::FindItem(t, PlayerId(), "_Stage_C1S1_Star" + std::to_string(n), "flag"))
            held.push_back(flag->quantity > 0);
          else
            held.push_back(false);
      });
      std::vector<bool> granted = c.stars;
      granted.resize(3, false);
      if (c.fallsCrownWithheld) granted[2] = false;
      EXPECT_EQ(held, granted) << c.what << ": " << result->ToString();
      continue;
    }
    EXPECT_EQ(result->err, "ERROR_STAGE_RESULT_INVALID") << c.what;
    EXPECT_EQ(Holdings(), before) << c.what;
    // The attempt stays open: the battle's own report, once it has come, is believed.
    if (c.summaries.empty()) {
      ASSERT_TRUE(ReportBattle()) << c.what;
      EXPECT_FALSE(Win("_Stage_C1S1", "_Level_C1S1", pass)->isError()) << c.what;
    }
  }
  // The crowns granted are those the believed results claimed.
  EXPECT_TRUE(HoldsFlag("_Stage_C1S1_Star2"));
}

// Forgeries made of genuine battles: the recorder's uploads of real battles the client fought
// (captured, and sent again through the client's recorder), claimed for what they do not show.
// Each is refused with nothing gained; the stage's own battle is believed.
TEST_F(StageHandlersTest, AGenuineBattleIsBelievedOnlyForTheStageAndThePassItWasFoughtIn) {
  const auto first = CapturedBattle("_Level_C1S1");
  ASSERT_GT(first.size(), 10u);
  // A report made up by hand: one hit of the team's first unit on the waves' first unit.
  std::vector<CapturedUpload> madeUp = {{10, {}}, {20, {}}, {25, {}}};
  madeUp[0].hits.push_back(CSON::FromJSON(
      R"({"unitId":"_Enemy_Golem","team":"Enemy","damagerId":"_Unit_Aria","damagerTeam":"Player1","damage":120,)"
      R"("damageType":"PHYISCAL_DAMAGE","tick":1})"));
  // The second half of a genuine report, its first upload following the last of the first half
  // (sent for a pass before).
  const size_t half = first.size() / 2;
  // The genuine battle with every blow of the team changed.
  const auto altered = [&first](const std::function<void(CSON&)>& change) {
    auto out = first;
    for (auto& upload : out)
      for (auto& hit : upload.hits)
        if (hit->GetString("damagerTeam", "") == "Player1") {
          hit = CSON::FromJSON(hit->ToJsonString());
          change(*hit);
        }
    return out;
  };
  const auto tenfold = altered([](CSON& hit) { hit.SetInt("damage", 10 * hit.GetInt("damage", 0)); });
  // The genuine battle without its end (its last upload naming no unit), and with an end that
  // names the last wave's golem standing.
  auto withoutEnd = first;
  withoutEnd.back().units = nullptr;
  auto bossStanding = first;
  {
    nlohmann::json units = StageTestEndUnits(first.back().units);
    for (auto& unit : units)
      if (unit.value("unitId", "") == "_Enemy_Golem" && unit.value("unitLevel", 0) == 14) {
        unit["alive"] = true;
        unit["hp"] = 100;
      }
    bossStanding.back().units = StageTestEndOf(units);
  }
  // Every blow of the team listed five times over, as if dealt so often in its stretch.
  auto fivefold = first;
  for (auto& upload : fivefold) {
    std::vector<std::shared_ptr<CSON>> hits;
    for (const auto& hit : upload.hits)
      for (int n = 0; n < (hit->GetString("damagerTeam", "") == "Player1" ? 5 : 1); ++n) hits.push_back(hit);
    upload.hits = std::move(hits);
  }
  // The blows on the last wave's golem left out of every upload before the last.
  auto bossUnhurt = first;
  for (size_t n = 0; n + 1 < bossUnhurt.size(); ++n)
    std::erase_if(bossUnhurt[n].hits, [](const std::shared_ptr<CSON>& hit) {
      return hit->GetString("unitId", "") == "_Enemy_Golem" && hit->GetInt("unitLevel", 0) == 14;
    });
  const auto grazes = altered([](CSON& hit) { hit.SetInt("damage", 1); });
  // Bram's one blow of tick 59 dealt at 53, three ticks after his turn of 50: sooner than his
  // quickest action's delay lets him act again.
  const auto tooSoon = altered([](CSON& hit) {
    if (hit.GetString("damagerId", "") == "_Unit_Bram" && hit.GetInt("tick", 0) == 59) hit.SetInt("tick", 53);
  });
  // The dungeon's run with the blow Aria's single-target skill dealt one of its two wolves listed
  // on both at that tick: two uses of it, whose delays her next turn comes too soon after.
  auto bothWolves = CapturedBattle("_Level_Dungeon1");
  {
    bool copied = false;
    for (auto& upload : bothWolves)
      for (size_t n = 0; n < upload.hits.size() && !copied; ++n) {
        const auto& hit = upload.hits[n];
        if (hit->GetString("damagerId", "") != "_Unit_Aria" || hit->GetString("actionId", "") != "_Action_SlashPlus" ||
            hit->GetString("unitId", "") != "_Enemy_Wolf")
          continue;
        upload.hits.insert(upload.hits.begin() + static_cast<std::ptrdiff_t>(n) + 1, CSON::FromJSON(hit->ToJsonString()));
        copied = true;
      }
    ASSERT_TRUE(copied);
  }
  // The dungeon's run without its end, and with its end naming a room's drake standing.
  const auto dungeonRun = CapturedBattle("_Level_Dungeon1");
  auto dungeonWithoutEnd = dungeonRun;
  dungeonWithoutEnd.back().units = nullptr;
  auto drakeStanding = dungeonRun;
  {
    nlohmann::json units = StageTestEndUnits(dungeonRun.back().units);
    for (auto& unit : units)
      if (unit.value("unitId", "") == "_Enemy_Drake") {
        unit["alive"] = true;
        unit["hp"] = 100;
      }
    drakeStanding.back().units = StageTestEndOf(units);
  }
  // The dungeon's run with its foes, where the team's blows land and at its end, named at other
  // levels than the rooms field them at: every foe at level 1 (weak enough for any blow to fell),
  // at 0, and the middle room's bandit one past the top of that room's span.
  const auto foesAt = [&](const std::function<int64_t(const std::string&, int64_t)>& levelOf) {
    auto run = dungeonRun;
    const auto enemy = [](const std::string& id) { return id.rfind("_Enemy_", 0) == 0; };
    for (auto& upload : run)
      for (auto& hit : upload.hits) {
        hit = CSON::FromJSON(hit->ToJsonString());
        if (enemy(hit->GetString("unitId", "")))
          hit->SetInt("unitLevel", levelOf(hit->GetString("unitId", ""), hit->GetInt("unitLevel", 0)));
      }
    nlohmann::json units = StageTestEndUnits(dungeonRun.back().units);
    for (auto& unit : units)
      if (enemy(unit.value("unitId", ""))) unit["unitLevel"] = levelOf(unit.value("unitId", ""), unit.value("unitLevel", 0));
    run.back().units = StageTestEndOf(units);
    return run;
  };
  const auto foesAtOne = foesAt([](const std::string&, int64_t) { return 1; });
  const auto foesAtZero = foesAt([](const std::string&, int64_t) { return 0; });
  const auto banditPastItsRoom =
      foesAt([](const std::string& id, int64_t level) { return id == "_Enemy_Bandit" ? 16 : level; });
  // The run through the forest with its boss's golem named at 11: a level the middle room fields
  // the plains' golem at, never the boss's room (15 alone), weaker than the boss it claims fell.
  const auto bossGolemAtThePlainsLevel =
      foesAt([](const std::string& id, int64_t level) { return id == "_Enemy_Golem" ? 11 : level; });
  // The dungeon's run as if it had gone from its first room to its boss's: the middle room's
  // foes (the forest's bandit and drake) neither hurt nor named at its end, three rooms claimed.
  auto middleRoomUnmet = dungeonRun;
  {
    const auto middle = [](const std::string& unit) { return unit == "_Enemy_Bandit" || unit == "_Enemy_Drake"; };
    for (auto& upload : middleRoomUnmet)
      std::erase_if(upload.hits, [&](const std::shared_ptr<CSON>& hit) {
        return middle(hit->GetString("unitId", "")) || middle(hit->GetString("damagerId", ""));
      });
    nlohmann::json units = StageTestEndUnits(dungeonRun.back().units);
    units.erase(std::remove_if(units.begin(), units.end(), [&](const nlohmann::json& u) { return middle(u.value("unitId", "")); }),
                units.end());
    middleRoomUnmet.back().units = StageTestEndOf(units);
  }
  const auto unknownAction = altered([](CSON& hit) { hit.SetString("actionId", std::string("_Action_Forged")); });
  // The genuine battle with Aria's blows named as actions that are not hers, each as costly, as
  // quick and as hard as the one it replaces: the blow's bounds are the same, the attacker is not.
  const auto asActions = [](std::vector<CapturedUpload> battle, const std::map<std::string, std::string>& renames) {
    for (auto& upload : battle)
      for (auto& hit : upload.hits)
        if (auto to = renames.find(hit->GetString("actionId", ""));
            to != renames.end() && hit->GetString("damagerId", "") == "_Unit_Aria") {
          hit = CSON::FromJSON(hit->ToJsonString());
          hit->SetString("actionId", to->second);
        }
    return battle;
  };
  struct Claim {
    const char* what;
    const char* stage;
    const char* level;
    std::vector<CapturedUpload> report;
    bool believed;
    const char* battleStatus = nullptr;  // a dungeon's section
    size_t sendFrom = 0;                 // the uploads sent: from this one on
    bool asCaptured = false;             // the team's levels as the captured battle had them
  };
  const char* kDungeonClear = R"({"Dungeon":{"RoomBeaten":3}})";
  const Claim claims[] = {
      {"a report made up by hand", "_Stage_C1S1", "_Level_C1S1", madeUp, false},
      {"the second half of a genuine report", "_Stage_C1S1", "_Level_C1S1", first, false, nullptr, half},
      {"the first stage's battle with every blow ten times as hard", "_Stage_C1S1", "_Level_C1S1", tenfold, false},
      {"the first stage's battle with every blow a graze", "_Stage_C1S1", "_Level_C1S1", grazes, false},
      {"the first stage's battle with its blows by an action the design lacks", "_Stage_C1S1", "_Level_C1S1",
       unknownAction, false},
      // Each blow is by an action its unit may use: its classes' cards and its own.
      {"the first stage's battle with Aria's cut named as a spear's", "_Stage_C1S1", "_Level_C1S1",
       asActions(first, {{"_Action_Slash", "_Action_Thrust"}}), false},
      {"the first stage's battle with Aria's cut named as an enemy's action", "_Stage_C1S1", "_Level_C1S1",
       asActions(first, {{"_Action_Slash", "_Action_Enemy_08"}}), false},
      // Each unit's blows are held to its turns.
      {"the first stage's battle with a unit's blow sooner than its quickest action allows", "_Stage_C1S1", "_Level_C1S1",
       tooSoon, false},
      {"the first stage's own battle", "_Stage_C1S1", "_Level_C1S1", first, true},
      {"the first stage's battle without its end", "_Stage_C1S1", "_Level_C1S1", withoutEnd, false},
      {"the first stage's battle with an end naming its last golem standing", "_Stage_C1S1", "_Level_C1S1", bossStanding, false},
      {"the first stage's battle with every blow of the team listed five times", "_Stage_C1S1", "_Level_C1S1", fivefold, false},
      {"the first stage's battle with its last golem's blows but those of the end left out", "_Stage_C1S1", "_Level_C1S1",
       bossUnhurt, false},
      {"the first stage's battle sent again once its win had raised the team", "_Stage_C1S1", "_Level_C1S1", first, false,
       nullptr, 0, true},
      {"the first stage's battle claimed for the second", "_Stage_C1S2", "_Level_C1S2", first, false},
      {"the second stage's own battle", "_Stage_C1S2", "_Level_C1S2", CapturedBattle("_Level_C1S2"), true},
      {"the first stage's battle claimed for the third", "_Stage_C1S3", "_Level_C1S3", first, false},
      {"the third stage's own battle", "_Stage_C1S3", "_Level_C1S3", CapturedBattle("_Level_C1S3"), true},
      {"the first stage's battle claimed as a dungeon's full clear", "_Stage_Dungeon1", "_Level_Dungeon1", first, false,
       kDungeonClear},
      // And to the areas of its actions.
      {"the dungeon's run with a single-target skill's blow listed on two wolves at one tick", "_Stage_Dungeon1",
       "_Level_Dungeon1", bothWolves, false, kDungeonClear},
      {"the dungeon's run with Aria's skill named as her teammate's shield skill", "_Stage_Dungeon1", "_Level_Dungeon1",
       asActions(CapturedBattle("_Level_Dungeon1"), {{"_Action_SlashPlus", "_Action_BashPlus"}}), false, kDungeonClear},
      // And to the rooms of its map, one after another.
      {"the dungeon's run without its middle room's foes", "_Stage_Dungeon1", "_Level_Dungeon1", middleRoomUnmet, false,
       kDungeonClear},
      {"the dungeon's run without its end", "_Stage_Dungeon1", "_Level_Dungeon1", dungeonWithoutEnd, false, kDungeonClear},
      {"the dungeon's run with an end naming a room's drake standing", "_Stage_Dungeon1", "_Level_Dungeon1", drakeStanding,
       false, kDungeonClear},
      // And to the levels its rooms field their foes at.
      {"the dungeon's run with every foe named at level 1", "_Stage_Dungeon1", "_Level_Dungeon1", foesAtOne, false,
       kDungeonClear},
      {"the dungeon's run with every foe named at level 0", "_Stage_Dungeon1", "_Level_Dungeon1", foesAtZero, false,
       kDungeonClear},
      {"the dungeon's run with the middle room's bandit above its room's levels", "_Stage_Dungeon1", "_Level_Dungeon1",
       banditPastItsRoom, false, kDungeonClear},
      {"the dungeon's forest run with its boss's golem at the middle room's level", "_Stage_Dungeon1", "_Level_Dungeon1",
       bossGolemAtThePlainsLevel, false, kDungeonClear},
      // Last: its clear keeps the dungeon's flag, which the refused claims above must not hold.
      {"the dungeon's own run", "_Stage_Dungeon1", "_Level_Dungeon1", dungeonRun, true, kDungeonClear},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.what);
    // Stamina enough for every entry.
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_accounts SET stamina = 100000 WHERE player_id = ?").Bind(1, PlayerId()).Run();
    });
    auto enter = Enter(c.stage, c.level);
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    ASSERT_TRUE(UploadBattle(c.report, "Wave", c.sendFrom, c.asCaptured));
    const std::string before = Holdings();
    std::shared_ptr<CGameServer::ServerRespond> result;
    if (c.battleStatus) {
      result = Send("UserStage/API_result", {{"chapterStageId", c.stage}, {"levelId", c.level}, {"stagePass", PassOf(enter)},
                                             {"gameClear", "TRUE"}, {"star", "[]"}, {"battleStatus", c.battleStatus}});
      // A run's result settles its attempt either way; a clear not shown grants nothing.
      ASSERT_FALSE(result->isError()) << result->ToString();
      EXPECT_EQ(HoldsFlag(c.stage), c.believed);
      const auto mess = nlohmann::json::parse(result->mess.value_or("{}"), nullptr, false);
      ASSERT_TRUE(mess.is_object());
      EXPECT_EQ(mess["items"].empty(), !c.believed) << mess.dump();
      continue;
    }
    auto won = WinWithoutReport(c.stage, c.level, PassOf(enter));
    if (c.believed) {
      EXPECT_FALSE(won->isError()) << won->ToString();
      EXPECT_TRUE(HoldsFlag(c.stage));
    } else {
      EXPECT_EQ(won->err, "ERROR_STAGE_RESULT_INVALID");
      EXPECT_EQ(Holdings(), before);
    }
  }
}

TEST_F(StageHandlersTest, TheWantedBossIsEnteredFreelyTheDaysFreeTimesThenWithAPaidTicketEach) {
  auto enter = [this] { return Enter(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel); };
  auto paid = [this] {
    int64_t n = 0;
    OnServer([&](server::GameDatabase::Transaction& t) {
      n = server::PlayerStore::FindItem(t, PlayerId(), "_Item_WantedBossTicketPaid", "item").value_or(server::PlayerStore::Item{}).quantity;
    });
    return n;
  };
  const int32_t free = server::StageDesign::Get()->dailyFreeBossEntries;
  ASSERT_GE(free, 1);
  for (int32_t i = 0; i < free; ++i) ASSERT_FALSE(enter()->isError()) << i;
  const std::string before = Holdings();
  EXPECT_EQ(enter()->err, "ERROR_MATERIAL_NOT_ENOUGH");
  EXPECT_EQ(Holdings(), before);
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, PlayerId(), "_Item_WantedBossTicketPaid", "item", 1, nullptr);
  });
  EXPECT_FALSE(enter()->isError());
  EXPECT_EQ(paid(), 0);
  EXPECT_EQ(enter()->err, "ERROR_MATERIAL_NOT_ENOUGH");
}

// Before the wanted boss the support unit is a guildmate's, and no one else's: a friend outside
// the guild, a member of another guild or a player without a guild are refused there; elsewhere a
// friend lends as before and a guildmate who is no friend does not.
TEST_F(StageHandlersTest, TheWantedBossTakesTheSupportOfAGuildmateAloneAndOtherStagesAFriends) {
  const std::string me = player_;
  const std::string mate = LogIn(account_ + "_mate");
  const std::string pal = LogIn(account_ + "_pal");
  const std::string outsider = LogIn(account_ + "_outsider");
  ASSERT_FALSE(mate.empty() || pal.empty() || outsider.empty());
  ASSERT_EQ(LogIn(account_), me);
  auto guild = [&](server::GameDatabase::Transaction& t, const std::string& name) {
    t.Prepare("INSERT INTO guilds (name, message, notice, auto_accept, public, type, icon, member_limit, created_ms, updated_ms) "
              "VALUES (?, '', '', 0, 1, '', '{}', 30, 0, 0)")
        .Bind(1, account_ + name)
        .Run();
    return t.LastInsertId();
  };
  auto join = [&](server::GameDatabase::Transaction& t, int64_t id, const std::string& player) {
    t.Prepare("INSERT INTO guild_members (player_id, guild_id, role, joined_ms) VALUES (?, ?, 'member', 0)")
        .Bind(1, std::stoll(player))
        .Bind(2, id)
        .Run();
  };
  int64_t ours = 0;
  OnServer([&](server::GameDatabase::Transaction& t) {
    ours = guild(t, "_ours");
    join(t, ours, mate);
    join(t, guild(t, "_theirs"), outsider);
    server::FriendStore::Put(t, PlayerId(), std::stoll(pal), server::FriendStore::Relation::Friend, 1);
    server::FriendStore::Put(t, std::stoll(pal), PlayerId(), server::FriendStore::Relation::Friend, 1);
  });
  auto boss = [&](const std::string& support) {
    return Enter(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel, support)->err;
  };
  // Without a guild of his own, the player borrows from nobody before the boss.
  EXPECT_EQ(boss(mate), "ERROR_FRIEND_NOT_FOUND");
  OnServer([&](server::GameDatabase::Transaction& t) { join(t, ours, me); });
  struct Case {
    const char* who;
    std::string support, err;
  } cases[] = {
      {"oneself", me, "ERROR_FRIEND_NOT_FOUND"},
      {"a friend outside the guild", pal, "ERROR_FRIEND_NOT_FOUND"},
      {"a member of another guild", outsider, "ERROR_FRIEND_NOT_FOUND"},
      {"no id", "x" + mate, "ERROR_FRIEND_NOT_FOUND"},
  };
  const std::string before = Holdings();
  for (const Case& c : cases) {
    EXPECT_EQ(boss(c.support), c.err) << c.who;
    EXPECT_EQ(Holdings(), before) << c.who;
  }
  EXPECT_EQ(boss(mate), "") << "a guildmate lends before the boss";
  EXPECT_EQ(Enter("_Stage_C1S1", "_Level_C1S1", pal)->err, "") << "a friend lends elsewhere";
}

TEST_F(StageHandlersTest, TheWantedBossIsEnteredOnlyWhileItsEventRuns) {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  constexpr int64_t kHourMs = 3600LL * 1000;
  auto window = [&](int64_t start, int64_t end) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("INSERT OR REPLACE INTO wanted_boss_event (id, time_start, time_end) VALUES (?, ?, ?)")
          .Bind(1, server::StageDesign::kRunningWantedBoss)
          .Bind(2, start)
          .Bind(3, end)
          .Run();
    });
  };
  auto enter = [this] { return Enter(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel); };
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, PlayerId(), "_Item_WantedBossTicketPaid", "item", 5, nullptr);
  });
  const std::string before = Holdings();
  struct Case {
    const char* name;
    int64_t start, end;
  };
  for (const Case& c : {Case{"starting in an hour", now + kHourMs, now + 7 * 24 * kHourMs},
                        Case{"ended an hour ago", now - 7 * 24 * kHourMs, now - kHourMs},
                        Case{"ended a moment ago", now - 24 * kHourMs, now - 1}}) {
    SCOPED_TRACE(c.name);
    window(c.start, c.end);
    EXPECT_EQ(enter()->err, "ERROR_WANTED_BOSS_NOT_FOUND");
    EXPECT_EQ(Holdings(), before) << "neither a free entry nor a paid ticket is spent";
  }
  // The event list says what the entry does.
  auto status = [this] {
    auto list = Send("WantedBoss/API_fetchWantedBoss", {});
    const auto bosses = nlohmann::json::parse(list->mess.value_or("{}")).value("bossData", nlohmann::json::array());
    return bosses.size() == 2 ? bosses[1].at("status").get<std::string>() : std::string("<no list>");
  };
  EXPECT_EQ(status(), "ended");
  window(now - kHourMs, now + kHourMs);
  EXPECT_FALSE(enter()->isError()) << "the same entry while the event runs";
  EXPECT_NE(Holdings(), before);
  EXPECT_EQ(status(), "running");
}

TEST_F(StageHandlersTest, AWantedBossFightCountsOnlyAScoreItsTeamCanReachAndTheRecorderReported) {
  // The boss's own captured fight, and the score the client added up of it: every blow of the
  // team on the level's units.
  const auto captured = CapturedBattle(server::StageDesign::kWantedBossLevel);
  ASSERT_FALSE(captured.empty());
  int64_t genuine = 0;
  for (const auto& upload : captured)
    for (const auto& hit : upload.hits)
      if (hit->GetString("damagerTeam", "") == "Player1" && hit->GetString("team", "") == "Enemy") genuine += hit->GetInt("damage", 0);
  ASSERT_GT(genuine, 0);
  // The same fight with every blow of the team raised to the most a 32-bit battle adds up.
  auto forged = captured;
  for (auto& upload : forged)
    for (auto& hit : upload.hits)
      if (hit->GetString("damagerTeam", "") == "Player1") {
        hit = CSON::FromJSON(hit->ToJsonString());
        hit->SetInt("damage", 2000000000);
      }
  // The same fight with every blow of the team listed five times over in its upload.
  auto listedFivefold = captured;
  for (auto& upload : listedFivefold) {
    std::vector<std::shared_ptr<CSON>> hits;
    for (const auto& hit : upload.hits)
      for (int k = 0; k < (hit->GetString("damagerTeam", "") == "Player1" ? 5 : 1); ++k) hits.push_back(hit);
    upload.hits = std::move(hits);
  }
  // Its first uploads alone: a fight that ended after its first blows.
  std::vector<CapturedUpload> early;
  for (const auto& upload : captured) {
    early.push_back(upload);
    if (!upload.hits.empty()) break;
  }
  // The fight with its last summary claiming ticks far past the level's tick limit, where the
  // battle is over.
  auto stretched = captured;
  stretched.back().tick = 10000000;
  // A summary of a blow by the team on a unit the level does not field, and one of no blow.
  const std::string elsewhere =
      R"({"tick":10,"lastTick":0,"unitDamage":{"maxDamage":[{"unitId":"_Enemy_Wolf","unitLevel":11,"team":"Enemy",)"
      R"("damagerId":"_Unit_Aria","damagerTeam":"Player1","damage":40,"tick":6}]}})";
  const std::string quiet = R"({"tick":10,"lastTick":0})";
  const auto n = [](int64_t v) { return std::to_string(v); };
  // The boss as the level fields it, its most health there, and the largest blow each unit of the
  // team deals on it with a card it used in the captured fight, at the levels the server keeps.
  const auto* stage = server::StageDesign::Get()->Find(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel);
  ASSERT_TRUE(stage != nullptr);
  ASSERT_EQ(stage->waveUnits.size(), 1u);
  const auto& bossUnit = stage->waveUnits.front();
  const server::HitBounds::Fighter bossFighter{
      bossUnit.unitId, CUnitLevel(bossUnit.level, 1, 1, 1, bossUnit.breakLevel, bossUnit.extraStar, 1, 1), true};
  const auto bounds = server::HitBounds::Get();
  ASSERT_FALSE(bounds->MayHeal({bossFighter}));
  const int64_t bossHealth = bounds->MostHealth(bossFighter).value_or(0);
  ASSERT_GT(bossHealth, 0);
  std::map<std::string, CUnitLevel> keptLevels;
  OnServer([&](server::GameDatabase::Transaction& t) {
    for (const auto& unit : server::UnitStore::Units(t, PlayerId()))
      if (const auto* row = server::RaisingDesign::Get()->Unit(unit.unitId))
        keptLevels[unit.unitId] = CUnitLevel(
            server::RaisingDesign::UnitLevel(*row, {unit.totalExp, unit.skillLevel, unit.passive1Level, unit.passive2Level,
                                                    unit.defenseLevel, unit.breakLevel, unit.extraStarLevel}),
            unit.skillLevel, unit.passive1Level, unit.passive2Level, unit.breakLevel, unit.extraStarLevel, 1, unit.defenseLevel);
  });
  // A summary of a whole fight's ticks naming each unit of the team once, with a card blow at the
  // largest its unit deals on the boss; it lists such blows, one every eight ticks by each unit in
  // turn (no sooner than its action's delay lets it act again), until they add up to the boss's
  // health and one blow.
  int64_t largestBlow = 0;
  std::vector<std::string> largestBlows;
  for (const auto& [unit, action, type] : {std::tuple{"_Unit_Aria", "_Action_SlashPlus", "PHYISCAL_DAMAGE"},
                                           std::tuple{"_Unit_Bram", "_Action_Bash", "MAGICAL_DAMAGE"},
                                           std::tuple{"_Unit_Cael", "_Action_ShotPlus", "PHYISCAL_DAMAGE"}}) {
    ASSERT_TRUE(keptLevels.count(unit)) << unit;
    const auto range = bounds->Hit({unit, keptLevels.at(unit), true}, action, type, bossFighter);
    ASSERT_TRUE(range && range->high < server::HitBounds::kUnbounded) << unit;
    largestBlow = std::max(largestBlow, range->high);
    largestBlows.push_back(R"({"unitId":")" + bossUnit.unitId + R"(","unitLevel":)" + n(bossUnit.level) +
                           R"(,"team":"Enemy","damagerId":")" + unit + R"(","damagerLevel":)" +
                           n(keptLevels.at(unit).UnitLevel()) + R"(,"damagerTeam":"Player1","actionId":")" + action +
                           R"(","damageType":")" + type + R"(","damageSource":"CARD","damage":)" + n(range->high) +
                           R"(,"tick":@T@})");
  }
  auto atTick = [](std::string blow, int64_t tick) { return blow.replace(blow.find("@T@"), 3, std::to_string(tick)); };
  std::string atLargest = R"({"lastTick":0,"tick":2001,"unitDamage":{"maxDamage":[)";
  for (const auto& blow : largestBlows) atLargest += std::string(atLargest.back() == '[' ? "" : ",") + atTick(blow, 2000);
  atLargest += R"(],"blows":[)";
  int64_t listed = 0;
  for (int64_t tick = 1; listed < bossHealth + largestBlow; ++tick) {
    const std::string& blow = largestBlows[static_cast<size_t>(tick) % largestBlows.size()];
    atLargest += std::string(atLargest.back() == '[' ? "" : ",") + atTick(blow, 8 * tick);
    listed += nlohmann::json::parse(atTick(blow, 8 * tick)).at("damage").get<int64_t>();
  }
  atLargest += "]}}";
  // A fight ends as the boss falls: what it scores is no more than the boss's health, and the
  // overkill of the killing blow.
  const int64_t pastFelled = bossHealth + largestBlow + 1;
  // Two summaries of a short fight, the second listing a blow of the tick the first was sent at
  // (dealt after that upload, in the same tick): the score is both blows.
  const std::vector<std::string> sameTick = {
      R"({"lastTick":0,"tick":10,"unitDamage":{"maxDamage":[)" + atTick(largestBlows[0], 10) + R"(],"blows":[)" +
          atTick(largestBlows[0], 10) + "]}}",
      R"({"lastTick":10,"tick":20,"unitDamage":{"maxDamage":[)" + atTick(largestBlows[1], 10) + R"(],"blows":[)" +
          atTick(largestBlows[1], 10) + "]}}"};
  const int64_t sameTickScore = nlohmann::json::parse(atTick(largestBlows[0], 10)).at("damage").get<int64_t>() +
                                nlohmann::json::parse(atTick(largestBlows[1], 10)).at("damage").get<int64_t>();
  // The fight's summaries as the recorder sends them, with the list of every blow taken out: the
  // largest and sampled blows alone.
  std::vector<std::string> unlisted;
  // Beside the fight's own report, summaries of stretches that reach back over those it sent, from
  // each upload's tick (and from the first) to its end, each listing again every genuine blow
  // within it: the genuine blows up to as many times over as the fight has uploads.
  std::vector<std::string> reachingBack, reachingBackWhole;
  {
    std::vector<std::shared_ptr<CSON>> uploads = playertest::RecorderUploads(captured, [&] {
      std::map<std::string, int32_t> levels;
      for (const auto& [unit, level] : keptLevels) levels[unit] = level.UnitLevel();
      return levels;
    }());
    nlohmann::json blows = nlohmann::json::array();
    for (const auto& upload : uploads) {
      nlohmann::json summary = nlohmann::json::parse(upload->ToJsonString());
      if (summary.contains("unitDamage")) {
        for (const auto& blow : summary["unitDamage"].value("blows", nlohmann::json::array())) blows.push_back(blow);
        summary["unitDamage"].erase("blows");
      }
      unlisted.push_back(summary.dump());
    }
    const int64_t end = captured.back().tick;
    std::vector<int64_t> starts = {0};
    for (size_t at = 0; at + 1 < captured.size(); ++at) starts.push_back(captured[at].tick);
    for (int64_t from : starts) {
      nlohmann::json within = nlohmann::json::array();
      for (const auto& blow : blows)
        if (blow.value("tick", -1) >= from) within.push_back(blow);
      reachingBack.push_back(nlohmann::json{{"lastTick", from}, {"tick", end}, {"unitDamage", {{"blows", within}}}}.dump());
      // And each listing every blow of the fight, those before its stretch too.
      reachingBackWhole.push_back(nlohmann::json{{"lastTick", from}, {"tick", end}, {"unitDamage", {{"blows", blows}}}}.dump());
    }
  }
  ASSERT_GT(reachingBack.size(), 2u);
  struct Case {
    const char* name;
    std::vector<CapturedUpload> fight;  // uploaded through the recorder, when not empty
    std::string summary;                // sent as it stands, when not empty
    std::string score;
    std::string valid;
    int64_t kept;
    int sends = 1;  // how often the fight's uploads are sent, each time in full
    std::vector<std::string> summaries = {};  // sent as they stand, after the summary
  };
  // Entries past the day's free ones take a paid ticket each.
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, PlayerId(), "_Item_WantedBossTicketPaid", "item", 40, nullptr);
  });
  const std::string tooMuch = std::to_string(server::StageDesign::kWantedBossMaxScore + 1);
  for (const Case& c : {Case{"the fight's own score", captured, "", n(genuine), "valid", genuine},
                        // The score is held to the blows the summaries list on the boss.
                        Case{"the fight's own score and one more", captured, "", n(genuine + 1), "invalid", 0},
                        Case{"twice the fight's own score", captured, "", n(2 * genuine), "invalid", 0},
                        Case{"three times the fight's own score", captured, "", n(3 * genuine), "invalid", 0},
                        // No more blows are listed in a summary than the team deals over its ticks.
                        Case{"the fight's own score, every blow of the team listed five times", listedFivefold, "",
                             n(genuine), "invalid", 0},
                        // Each blow counts once, in the one stretch of ticks that lists it.
                        Case{"half again the fight's own score, its blows listed again in stretches reaching back over its own",
                             captured, "", n(3 * genuine / 2), "invalid", 0, 1, reachingBack},
                        Case{"the fight's own score beside stretches reaching back over its own", captured, "", n(genuine),
                             "invalid", 0, 1, reachingBack},
                        Case{"half again the fight's own score, its blows listed again from its first tick", captured, "",
                             n(3 * genuine / 2), "invalid", 0, 1, {reachingBack.front()}},
                        Case{"half again the fight's own score, every blow listed again in stretches reaching back over its own",
                             captured, "", n(3 * genuine / 2), "invalid", 0, 1, reachingBackWhole},
                        Case{"the fight's own score from summaries that list no blows", {}, "", n(genuine), "invalid", 0, 1,
                             unlisted},
                        Case{"two summaries' blows of one tick", {}, "", n(sameTickScore), "valid", sameTickScore, 1, sameTick},
                        Case{"two summaries' blows of one tick and one more", {}, "", n(sameTickScore + 1), "invalid", 0, 1,
                             sameTick},
                        Case{"a long score as the client writes it", captured, "", "\"" + n(genuine) + "\"", "valid", genuine},
                        Case{"ten times the fight's own score", captured, "", n(10 * genuine), "invalid", 0},
                        Case{"six times the fight's own score, past what its reported blows add up to", captured, "",
                             n(6 * genuine), "invalid", 0},
                        // A turn's SP pays for one burst of actions, however many summaries the
                        // fight sends, and the team acts with the cards it entered with.
                        Case{"four times the fight's own score", captured, "", n(4 * genuine), "invalid", 0},
                        Case{"ten times the fight's score from the report of its first blows alone", early, "",
                             n(10 * genuine), "invalid", 0},
                        // A report sent again tells of the same ticks: the fight is no longer.
                        Case{"the fight's own score, its report sent five times", captured, "", n(genuine), "valid", genuine, 5},
                        Case{"four times the fight's own score, its report sent five times", captured, "", n(4 * genuine),
                             "invalid", 0, 5},
                        // A battle is over past its level's tick limit, whatever a summary claims.
                        Case{"the fight's own score from a summary stretched past the tick limit", stretched, "", n(genuine),
                             "valid", genuine},
                        Case{"a thousand times the fight's score from a summary stretched past the tick limit", stretched,
                             "", n(1000 * genuine), "invalid", 0},
                        Case{"blows no unit of the team deals", forged, "", n(genuine), "invalid", 0},
                        Case{"the most a battle adds up", captured, "", n(server::StageDesign::kWantedBossMaxScore),
                             "invalid", 0},
                        Case{"a score from blows on a unit the level does not field", {}, elsewhere, "40", "invalid", 0},
                        Case{"the team's largest blows over a whole fight's ticks, far past the boss's health", {}, atLargest,
                             n(40 * bossHealth), "invalid", 0},
                        Case{"the team's largest blows, a score just past the boss's health and one blow", {}, atLargest,
                             n(pastFelled), "invalid", 0},
                        Case{"the team's largest blows, the boss's health and one blow", {}, atLargest,
                             n(bossHealth + largestBlow), "valid", bossHealth + largestBlow},
                        Case{"the fight's own score, just past the boss's health and one blow", captured, "", n(pastFelled),
                             "invalid", 0},
                        Case{"an empty upload with the largest score", {}, quiet, "9999999999", "invalid", 0},
                        Case{"a score text that is no number", captured, "", "\"12x\"", "invalid", 0},
                        Case{"no recorder report", {}, "", "12345", "invalid", 0},
                        Case{"a score from a fight that hurt no enemy", {}, quiet, "12345", "invalid", 0},
                        Case{"no score from a fight that hurt no enemy", {}, quiet, "0", "valid", 0},
                        Case{"more than any battle adds up", captured, "", tooMuch, "invalid", 0},
                        Case{"a negative score", captured, "", "-1", "invalid", 0},
                        Case{"no whole number", captured, "", "12.5", "invalid", 0}}) {
    SCOPED_TRACE(c.name);
    auto enter = Enter(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel);
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    for (int sent = 0; sent < c.sends && !c.fight.empty(); ++sent) EXPECT_TRUE(UploadBattle(c.fight, "WantedBoss"));
    if (!c.summary.empty()) {
      EXPECT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "WantedBoss"}, {"param", c.summary}})->isError());
    }
    for (const std::string& summary : c.summaries)
      EXPECT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "WantedBoss"}, {"param", summary}})->isError());
    auto result = Send("UserStage/API_result", {{"chapterStageId", server::StageDesign::kWantedBossStage},
                                                {"levelId", server::StageDesign::kWantedBossLevel},
                                                {"stagePass", PassOf(enter)},
                                                {"gameClear", "TRUE"},
                                                {"star", "[]"},
                                                {"battleStatus", R"({"WantedBoss":{"Score":)" + c.score + "}}"}});
    ASSERT_FALSE(result->isError()) << result->ToString();
    std::string valid;
    int64_t kept = -1;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT valid, score FROM wanted_boss_fight WHERE player_id = ? ORDER BY id DESC LIMIT 1");
      q.Bind(1, PlayerId());
      if (q.Step()) {
        valid = q.Text(0);
        kept = q.Int(1);
      }
    });
    EXPECT_EQ(valid, c.valid);
    EXPECT_EQ(kept, c.kept);
  }
}

}  // namespace

namespace {

// The rooms field their foes at their own levels: the first room's at its waves' levels, the
// middle room's (level 13, spread 2) from 11 to 15, the boss's room's (15, no spread) at 15. A
// hit is taken on a foe at any level some room fields it at; which room it stood in is for the
// run's clear to tell.
TEST_F(StageHandlersTest, ADungeonsFoesAreFieldedAtTheLevelsOfTheRoomsThatOpenTheirWaves) {
  const auto design = server::StageDesign::Get();
  const server::StageDesign::Stage* stage = design->Find("_Stage_Dungeon1", "");
  ASSERT_NE(stage, nullptr);
  struct Case {
    const char* unit;
    int32_t level;
    bool fielded;
  };
  for (const Case& c : {Case{"_Enemy_Slime", 10, true}, Case{"_Enemy_Slime", 11, false}, Case{"_Enemy_Slime", 1, false},
                        Case{"_Enemy_Bandit", 11, true}, Case{"_Enemy_Bandit", 15, true}, Case{"_Enemy_Bandit", 10, false},
                        Case{"_Enemy_Bandit", 16, false}, Case{"_Enemy_Bandit", 0, false}, Case{"_Enemy_Wolf", 10, true},
                        Case{"_Enemy_Wolf", 14, true}, Case{"_Enemy_Wolf", 16, false}, Case{"_Enemy_Golem", 15, true},
                        Case{"_Enemy_Golem", 11, true}, Case{"_Enemy_Golem", 16, false}, Case{"_Enemy_Golem", -3, false}}) {
    SCOPED_TRACE(std::string(c.unit) + " at " + std::to_string(c.level));
    EXPECT_EQ(stage->Fields(c.unit, c.level), c.fielded);
  }
  // Other stages field their waves' units at the waves' own levels alone.
  const server::StageDesign::Stage* first = design->Find("_Stage_C1S1", "");
  ASSERT_NE(first, nullptr);
  ASSERT_FALSE(first->waveUnits.empty());
  const auto& unit = first->waveUnits.front();
  EXPECT_TRUE(first->Fields(unit.unitId, unit.level));
  EXPECT_FALSE(first->Fields(unit.unitId, unit.level + 1));
  EXPECT_FALSE(first->Fields(unit.unitId, 1 == unit.level ? 2 : 1));
}

// A fallen foe counts for a room of the sample dungeon only at a level that room fields it at: the
// first room's wolf and slime at 10, the middle room's forest or plains foes from 11 to 15, the
// boss's golem at 15.
TEST_F(StageHandlersTest, ADungeonsFallenFoesCountOnlyForTheRoomsThatFieldThemAtTheirLevels) {
  const auto design = server::StageDesign::Get();
  const server::StageDesign::Stage* stage = design->Find("_Stage_Dungeon1", "");
  ASSERT_NE(stage, nullptr);
  using Fallen = server::StageDesign::Stage::FallenFoes;
  struct Case {
    const char* name;
    Fallen fallen;
    int32_t rooms;
    bool met;
  };
  const Fallen entry{{{"_Enemy_Wolf", 10}, 1}, {{"_Enemy_Slime", 10}, 1}};
  const auto with = [&entry](std::initializer_list<Fallen::value_type> more) {
    Fallen out = entry;
    for (const auto& [foe, count] : more) out[foe] += count;
    return out;
  };
  for (const Case& c : {
           Case{"the forest's run", with({{{"_Enemy_Bandit", 12}, 1}, {{"_Enemy_Drake", 14}, 1}, {{"_Enemy_Golem", 15}, 1}}), 3, true},
           Case{"the plains' run", with({{{"_Enemy_Golem", 11}, 1}, {{"_Enemy_Wolf", 13}, 1}, {{"_Enemy_Golem", 15}, 1}}), 3, true},
           Case{"the plains' run with both golems at the boss's level", with({{{"_Enemy_Golem", 15}, 2}, {{"_Enemy_Wolf", 11}, 1}}), 3, true},
           Case{"the forest's run with the boss's golem at 11",
                with({{{"_Enemy_Bandit", 12}, 1}, {{"_Enemy_Drake", 14}, 1}, {{"_Enemy_Golem", 11}, 1}}), 3, false},
           Case{"the plains' run with both golems below the boss's level",
                with({{{"_Enemy_Golem", 13}, 2}, {{"_Enemy_Wolf", 11}, 1}}), 3, false},
           Case{"the forest's run with its bandit past its room's span",
                with({{{"_Enemy_Bandit", 16}, 1}, {{"_Enemy_Drake", 14}, 1}, {{"_Enemy_Golem", 15}, 1}}), 3, false},
           Case{"the plains' wolf at the first room's level",
                with({{{"_Enemy_Golem", 12}, 1}, {{"_Enemy_Wolf", 10}, 1}, {{"_Enemy_Golem", 15}, 1}}), 3, false},
           Case{"the first room's wolf at the middle room's level",
                Fallen{{{"_Enemy_Wolf", 12}, 1}, {{"_Enemy_Slime", 10}, 1}, {{"_Enemy_Bandit", 12}, 1}, {{"_Enemy_Drake", 12}, 1}},
                2, false},
           Case{"two rooms of the forest", with({{{"_Enemy_Bandit", 11}, 1}, {{"_Enemy_Drake", 15}, 1}}), 2, true},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stage->DungeonRoomsFell(c.fallen, c.rooms), c.met);
  }
}

// The sample dungeon's clear claimed by a forged result: granted only for a run that the result's
// rooms and the battle's recorder show.
TEST_F(StageHandlersTest, ADungeonClearIsGrantedOnlyForTheRoomsItsResultShows) {
  OnServer([&](server::GameDatabase::Transaction& t) {
    server::PlayerStore::AddItem(t, PlayerId(), "_Stage_C1S3", "flag", 1, nullptr);
  });
  // The run's summaries as the wave mode's recorder sends them.
  const std::string fought =
      R"({"tick":10,"lastTick":0,"unitDamage":{"maxDamage":[{"unitId":"_Enemy_Slime","team":"Enemy","damagerId":"_Unit_Aria",)"
      R"("damagerTeam":"Player1","damage":90,"tick":4},{"unitId":"_Enemy_Wolf","team":"Enemy","damagerId":"_Unit_Bram",)"
      R"("damagerTeam":"Player1","damage":80,"tick":5},{"unitId":"_Enemy_Golem","team":"Enemy","damagerId":"_Unit_Cael",)"
      R"("damagerTeam":"Player1","damage":70,"tick":6}]}})";
  std::vector<std::string> flood;
  for (int tick = 1; tick <= 12; ++tick) flood.push_back(R"({"tick":)" + std::to_string(tick) + R"(,"lastTick":0})");
  struct Case {
    const char* name;
    std::vector<std::string> summaries;
    std::string status;
    bool granted;
  };
  const std::string three = R"({"Dungeon":{"RoomBeaten":3}})";
  for (const Case& c : {Case{"fewer rooms than the target asks", {fought}, R"({"Dungeon":{"RoomBeaten":2}})", false},
                        Case{"more rooms than the level has", {fought}, R"({"Dungeon":{"RoomBeaten":4}})", false},
                        Case{"no recorder report", {}, three, false},
                        Case{"no dungeon section", {fought}, R"({"Wave":{}})", false},
                        Case{"a room count that is no number", {fought}, R"({"Dungeon":{"RoomBeaten":"3"}})", false},
                        Case{"a summary that names no tick it follows", {R"({"tick":10})"}, three, false},
                        Case{"more summaries than the run's ticks give", flood, three, false},
                        Case{"a run whose summaries show no hit on its enemies", {R"({"tick":10,"lastTick":0})"}, three, false},
                        // Hits within range on three foes are no run's end: nothing names its rooms' foes fallen.
                        Case{"three rooms claimed on hits with no battle's end", {fought}, three, false}}) {
    SCOPED_TRACE(c.name);
    auto enter = Enter("_Stage_Dungeon1", "_Level_Dungeon1");
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    for (const auto& summary : c.summaries)
      EXPECT_FALSE(Send("UserStage/API_battleStatus", {{"fieldBuffName", "Wave"}, {"param", summary}})->isError());
    auto result = Send("UserStage/API_result", {{"chapterStageId", "_Stage_Dungeon1"},
                                                {"levelId", "_Level_Dungeon1"},
                                                {"stagePass", PassOf(enter)},
                                                {"gameClear", "TRUE"},
                                                {"star", "[]"},
                                                {"battleStatus", c.status}});
    ASSERT_FALSE(result->isError()) << result->ToString();
    EXPECT_EQ(HoldsFlag("_Stage_Dungeon1"), c.granted);
    auto mess = nlohmann::json::parse(result->mess.value_or("{}"), nullptr, false);
    ASSERT_TRUE(mess.is_object());
    EXPECT_EQ(mess["items"].empty(), !c.granted) << mess.dump();
  }
}

TEST_F(StageHandlersTest, ADungeonsCrownsAreGrantedAsItsRunsReportShowsThem) {
  // The stages before it won as the captured run's team won them, which opens the dungeon and
  // raises the team to the levels it fought the run at.
  for (const char* stage : {"C1S1", "C1S2", "C1S3"}) {
    auto enter = Enter(std::string("_Stage_") + stage, std::string("_Level_") + stage);
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    ASSERT_TRUE(UploadBattle(CapturedBattle(std::string("_Level_") + stage)));
    auto won = WinWithoutReport(std::string("_Stage_") + stage, std::string("_Level_") + stage, PassOf(enter));
    ASSERT_FALSE(won->isError()) << won->ToString();
  }
  // The dungeon's crowns: its clear, a run in which none of the team fell, and one in which no
  // more than two did. Its genuine run ends with the whole team standing; the same run with an
  // end naming the whole team fallen still shows the rooms beaten.
  const auto run = CapturedBattle("_Level_Dungeon1");
  auto teamFallen = run;
  {
    nlohmann::json units = StageTestEndUnits(run.back().units);
    for (auto& unit : units)
      if (unit.value("team", "") == "Player1") {
        unit["alive"] = false;
        unit["hp"] = 0;
      }
    teamFallen.back().units = StageTestEndOf(units);
  }
  struct Case {
    const char* what;
    std::vector<CapturedUpload> report;
    bool fallsCrown;
  };
  // A crown granted stays: the claim that must not get it goes first.
  for (const Case& c : {Case{"a run whose end names the whole team fallen", teamFallen, false},
                        Case{"the dungeon's own run", run, true}}) {
    SCOPED_TRACE(c.what);
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_accounts SET stamina = 100000 WHERE player_id = ?").Bind(1, PlayerId()).Run();
    });
    auto enter = Enter("_Stage_Dungeon1", "_Level_Dungeon1");
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    ASSERT_TRUE(UploadBattle(c.report));
    auto result = Send("UserStage/API_result", {{"chapterStageId", "_Stage_Dungeon1"},
                                                {"levelId", "_Level_Dungeon1"},
                                                {"stagePass", PassOf(enter)},
                                                {"gameClear", "TRUE"},
                                                {"star", "[1,2,3]"},
                                                {"battleStatus", R"({"Dungeon":{"RoomBeaten":3}})"}});
    ASSERT_FALSE(result->isError()) << result->ToString();
    EXPECT_TRUE(HoldsFlag("_Stage_Dungeon1"));
    EXPECT_TRUE(HoldsFlag("_Stage_Dungeon1_Star1"));
    EXPECT_EQ(HoldsFlag("_Stage_Dungeon1_Star2"), c.fallsCrown);
    EXPECT_EQ(HoldsFlag("_Stage_Dungeon1_Star3"), c.fallsCrown);
  }
}

}  // namespace

// What a won stage teaches: the player's experience and its own team units' experience and
// favourability, kept on the server and sent back so the client's state shows the rise; a lost
// result teaches nothing, and a favourability level passed grants that level's rewards.
class StageExperienceTest : public StageHandlersTest {
 protected:
  struct Raised {
    int64_t playerExp = 0;
    std::map<std::string, std::pair<int64_t, int64_t>> units;  // inventory id: experience, favourability
    bool operator==(const Raised&) const = default;
  };
  Raised OnServer() const {
    Raised out;
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Read([&](server::GameDatabase::Transaction& t) {
      auto a = t.Prepare("SELECT exp FROM user_accounts WHERE player_id = ?");
      a.Bind(1, PlayerId());
      if (a.Step()) out.playerExp = a.Int(0);
      auto u = t.Prepare("SELECT inv_id, total_exp, favorability FROM user_units WHERE player_id = ?");
      u.Bind(1, PlayerId());
      while (u.Step()) out.units[u.Text(0)] = {u.Int(1), u.Int(2)};
    });
    return out;
  }
  void SetFavorability(int64_t points) const {
    server::GameDatabase db(Data().path() + "/server.sqlite");
    db.Write([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_units SET favorability = ? WHERE player_id = ?").Bind(1, points).Bind(2, PlayerId()).Run();
    });
  }
};

TEST_F(StageExperienceTest, AWonStageRaisesThePlayerAndTheTeamsOwnUnits) {
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  const Raised before = OnServer();
  ASSERT_FALSE(before.units.empty());
  auto won = Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter));
  ASSERT_FALSE(won->isError()) << won->ToString();
  ASSERT_TRUE(won->Respond);
  // The stage costs 6 stamina: 10 experience a point for the player, 100 for each unit, 50
  // favourability.
  EXPECT_EQ(won->Respond->exp, 60);
  EXPECT_EQ(won->Respond->favorability, 300);
  const Raised after = OnServer();
  EXPECT_EQ(after.playerExp, before.playerExp + 60);
  int raisedUnits = 0;
  for (const auto& [invId, values] : after.units) {
    const auto& was = before.units.at(invId);
    if (values == was) continue;
    ++raisedUnits;
    EXPECT_EQ(values, std::make_pair(was.first + 600, was.second + 300)) << invId;
    // The client's own state follows the reply.
    auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId(invId);
    ASSERT_TRUE(unit) << invId;
    EXPECT_EQ(unit->TotalExp(), values.first) << invId;
    EXPECT_EQ(unit->Favorability(), values.second) << invId;
  }
  EXPECT_GE(raisedUnits, 1) << "the team's units";
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->PlayerExp(), after.playerExp);

  // A lost result teaches nothing.
  auto lost = Enter("_Stage_C1S1", "_Level_C1S1");
  auto result = CGlobalManager::GameServer()->Stage()->API_Result();
  Run(result->Request("_Stage_C1S1", "_Level_C1S1", PassOf(lost), {}, false, nullptr));
  ASSERT_FALSE(result->isError()) << result->ToString();
  EXPECT_EQ(result->Respond->exp, 0);
  EXPECT_EQ(OnServer(), after);
}

TEST_F(StageExperienceTest, AStagesStaminaIsOneUnitChargedTaughtAndRestoredByALevelUp) {
  auto account = [this] {
    std::pair<int64_t, int64_t> expAndStamina;
    playertest::LocalServerFixture::OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT exp, stamina FROM user_accounts WHERE player_id = ?");
      q.Bind(1, PlayerId());
      if (q.Step()) expAndStamina = {q.Int(0), q.Int(1)};
    });
    return expAndStamina;
  };
  using Self = CPlayerInfo::CAccountInfo_Self;
  const auto [exp, full] = account();
  const int32_t level = CPlayerInfo::GetAccountLevelFromTotalExp(static_cast<int32_t>(exp));
  ASSERT_EQ(full, Self::StaminaMaxFromUserLevel(level)) << "a new player";
  // Stage 1-1's table cost is 600 hundredths: six points, as its detail page shows (less while an
  // event lowers it), and never six hundredths.
  const auto design = server::StageDesign::Get();
  const server::StageDesign::Stage* stage = design->Find("_Stage_C1S1", "_Level_C1S1");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->stamina, 600);
  const int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const int32_t cost = design->StaminaCost(*stage, nowMs);
  EXPECT_GE(cost, 100);
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  EXPECT_EQ(account().second, full - cost);
  // Its win teaches ten experience a point of the table's cost; each level it passes restores
  // that level's maximum, as the level-up announcement tells the player.
  auto won = Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter));
  ASSERT_FALSE(won->isError()) << won->ToString();
  const auto [expAfter, staminaAfter] = account();
  EXPECT_EQ(expAfter, exp + 60);
  const int32_t levelAfter = CPlayerInfo::GetAccountLevelFromTotalExp(static_cast<int32_t>(expAfter));
  ASSERT_GT(levelAfter, level) << "the first win passes a level";
  int64_t restored = full - cost;
  for (int32_t l = level + 1; l <= levelAfter; ++l) restored += Self::StaminaMaxFromUserLevel(l);
  // A few hundredths come back with time while the test runs.
  EXPECT_GE(staminaAfter, restored);
  EXPECT_LT(staminaAfter, restored + 100);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->AccountInfo()->Stamina(), staminaAfter) << "the reply told the client";
}

TEST_F(StageExperienceTest, AFavorabilityLevelPassedGrantsItsRewards) {
  // Just below level 2 (4267 points): one win passes it, and level 2 gives 10 magic bars per unit.
  SetFavorability(4000);
  using Inv = CPlayerInfo::CInventory;
  auto bars = [] {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Item_Bar_MagicFree", Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  };
  const int32_t barsBefore = bars();
  auto enter = Enter("_Stage_C1S1", "_Level_C1S1");
  auto won = Win("_Stage_C1S1", "_Level_C1S1", PassOf(enter));
  ASSERT_FALSE(won->isError()) << won->ToString();
  for (const auto& item : won->Respond->items)
    EXPECT_NE(item.itemId, "_Item_Bar_MagicFree") << "the favourability rewards are not stage rewards";
  int raised = 0;
  for (const auto& [invId, values] : OnServer().units) raised += values.second == 4300;
  ASSERT_GE(raised, 1);
  EXPECT_EQ(bars(), barsBefore + 10 * raised);
}

TEST(StageDesignTest, FavorabilityRewardsFollowTheLevelsPassed) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  const auto design = server::StageDesign::Get();
  using Drops = std::vector<std::pair<std::string, int32_t>>;
  auto items = [&](const std::string& unit, int32_t from, int32_t to) {
    Drops out;
    for (const auto& d : design->FavorabilityItems(unit, from, to)) out.emplace_back(d.itemId, d.count);
    return out;
  };
  EXPECT_EQ(items("_Unit_Aria", 1, 1), Drops{});
  EXPECT_EQ(items("_Unit_Aria", 1, 2), (Drops{{"_Item_Bar_MagicFree", 10}}));
  // Level 3's first entry has no reward, so its blueprint entry gives the unit's own blueprint.
  EXPECT_EQ(items("_Unit_Aria", 1, 5),
            (Drops{{"_Item_Bar_MagicFree", 10}, {"_Item_Blueprint_Aria", 1}, {"_Item_Bar_MagicFree", 20}}));
  EXPECT_EQ(items("_Unit_NoSuchUnit", 2, 3), Drops{}) << "a unit without a blueprint gets none for it";
  engine::Resources::SetRoot("");
}

#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"

namespace {

// A wanted-boss fight is shown on the boards with the team that made it: the units the attempt
// entered with, at their own levels, in the team's order; none of another player's.
TEST_F(StageHandlersTest, AWantedBossBoardShowsEachFightWithTheTeamThatMadeIt) {
  std::vector<std::string> unitIds;
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("DELETE FROM wanted_boss_fight").Step();
    server::TeamStore::EnsureStarting(t, PlayerId());
    for (const auto& team : server::TeamStore::Teams(t, PlayerId(), false))
      if (team.teamIndex == 0)
        for (const auto& place : team.units)
          if (auto unit = server::UnitStore::FindUnit(t, PlayerId(), place.unitInvId)) unitIds.push_back(unit->unitId);
  });
  ASSERT_FALSE(unitIds.empty());
  auto enter = Enter(server::StageDesign::kWantedBossStage, server::StageDesign::kWantedBossLevel);
  ASSERT_FALSE(enter->isError()) << enter->ToString();
  ASSERT_TRUE(ReportBattle());
  auto result = Send("UserStage/API_result", {{"chapterStageId", server::StageDesign::kWantedBossStage},
                                              {"levelId", server::StageDesign::kWantedBossLevel},
                                              {"stagePass", PassOf(enter)},
                                              {"gameClear", "TRUE"},
                                              {"star", "[]"},
                                              {"battleStatus", R"({"WantedBoss":{"Score":400}})"}});
  ASSERT_FALSE(result->isError()) << result->ToString();
  // Another player's fight without a kept team shows no units.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO wanted_boss_fight (boss_id, player_id, guild_id, score, time, valid) VALUES (?, 990007, 0, 900, 1, 'valid')")
        .Bind(1, server::StageDesign::kRunningWantedBoss)
        .Step();
  });
  auto top = Send("UserWantedBossLeaderboard/API_fetchScore",
                  {{"wantedBossId", std::to_string(server::StageDesign::kRunningWantedBoss)},
                   {"query", "top"},
                   {"count", "10"},
                   {"fetchData", "true"}});
  ASSERT_FALSE(top->isError()) << top->err;
  const auto reply = nlohmann::json::parse(top->mess.value_or("{}"));
  ASSERT_EQ(reply.at("data").size(), 2u);
  EXPECT_TRUE(reply.at("data")[0].at("team").at("units").empty());
  const auto& mine = reply.at("data")[1];
  EXPECT_EQ(mine.at("userId"), PlayerId());
  std::vector<std::string> shown;
  for (const auto& unit : mine.at("team").at("units")) {
    shown.push_back(unit.at("unitId").get<std::string>());
    EXPECT_GE(unit.at("unitLevel").get<int32_t>(), 1);
    EXPECT_EQ(unit.at("owner"), "self");
  }
  EXPECT_EQ(shown, unitIds);
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "data/CB_Database_Level.h"
#include "data/ReadProto.h"
#include "engine/testing/TempDir.h"

namespace {

// The shipped resources with a level table of the test's own, made from the shipped one through
// the game's reader: the first stage's level typed as no wave battle, and the second stage's level
// left out of the table. Neither battle reports itself to the server.
class UnreportedLevelStageTest : public StageHandlersTest {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
    auto data = engine::Resources::LoadData(CB_Database_Level::kAssetId, CB_Database_Level::kMaxResourceSize);
    ASSERT_TRUE(data);
    auto table = CB_Database_Level::FromDataAsset(*data);
    ASSERT_TRUE(table);
    table->Load();
    ASSERT_FALSE(table->LoadFailed());
    CB_LevelList list;
    bool typed = false;
    for (const auto& row : table->AllRows) {
      if (!row || row->m_id == "_Level_C1S2") continue;
      if (row->m_id == "_Level_C1S1") {
        row->m_type = {CompactString("Story")};
        typed = true;
      }
      list.levelList.push_back(row);
    }
    ASSERT_TRUE(typed);
    for (const auto& entry : std::filesystem::directory_iterator(CLIENT_RESOURCES_DIR))
      if (entry.path().filename() != std::string(CB_Database_Level::kAssetId) + ".asset")
        std::filesystem::create_symlink(entry.path(), std::filesystem::path(root_.path()) / entry.path().filename());
    engine::DataAsset asset;
    asset.name = CB_Database_Level::kAssetId;
    const std::string part = std::string(CB_Database_Level::kAssetId) + "_0";
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{part, WriteProto(list, part)}));
    std::ofstream(std::filesystem::path(root_.path()) / (asset.name + ".asset"), std::ios::binary)
        << engine::Resources::Encode(asset);
    engine::Resources::SetRoot(root_.path());
    engine::Resources::ClearCache();
    playertest::LocalServerFixture::SetUp();
    static int runs = 0;
    account_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(++runs);
    player_ = LogIn(account_);
    ASSERT_FALSE(player_.empty());
  }
  void TearDown() override {
    StageHandlersTest::TearDown();
    engine::Resources::ClearCache();
  }

  engine::TempDir root_;
};

// A battle stage whose level reports nothing has no report to show its win by: the win is
// refused and changes nothing, even with a genuine battle's hits uploaded for its pass, and the
// attempt stays open for its loss.
TEST_F(UnreportedLevelStageTest, AWinOfABattleStageWhoseLevelReportsNothingIsRefused) {
  const auto design = server::StageDesign::Get();
  struct Case {
    const char* what;
    const char* stage;
    const char* level;
    const char* opensAfter;  // the clear the stage's lock asks for, granted first
  };
  for (const Case& c : {Case{"a level typed as no wave battle", "_Stage_C1S1", "_Level_C1S1", nullptr},
                        Case{"a level the level table lacks", "_Stage_C1S2", "_Level_C1S2", "_Stage_C1S1"}}) {
    SCOPED_TRACE(c.what);
    if (c.opensAfter)
      OnServer([&](server::GameDatabase::Transaction& t) {
        server::PlayerStore::AddItem(t, PlayerId(), c.opensAfter, "flag", 1, nullptr);
      });
    const server::StageDesign::Stage* stage = design->Find(c.stage, "");
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(stage->reported);
    OnServer([&](server::GameDatabase::Transaction& t) {
      t.Prepare("UPDATE user_accounts SET stamina = 100000 WHERE player_id = ?").Bind(1, PlayerId()).Run();
    });
    auto enter = Enter(c.stage, c.level);
    ASSERT_FALSE(enter->isError()) << enter->ToString();
    ASSERT_TRUE(UploadBattle(CapturedBattle(c.level), "Wave"));
    const std::string before = Holdings();
    auto won = WinWithoutReport(c.stage, c.level, PassOf(enter), {true, true, true});
    EXPECT_EQ(won->err, "ERROR_STAGE_RESULT_INVALID");
    EXPECT_EQ(Holdings(), before);
    EXPECT_FALSE(HoldsFlag(c.stage));
    auto lost = CGlobalManager::GameServer()->Stage()->API_Result();
    Run(lost->Request(c.stage, c.level, PassOf(enter), {}, false, nullptr));
    EXPECT_FALSE(lost->isError()) << "the attempt stayed open for its loss";
  }
}

}  // namespace
