// Missions and the survey reward against the local game server: a finished mission gives its
// reward and its flag once; an unfinished, rewarded or unknown mission refuses the whole submit
// and changes nothing; the survey reward is given once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "lobby/events/CMissionManager.h"
#include "net/CGameServer_CMission.h"
#include "net/CGameServer_CPromotionEvent.h"
#include "net/CGameServer_LoginEvent.h"
#include "net/CGameServer_Stage.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "server/game/BranchStore.h"
#include "server/game/ForgeDesign.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"

namespace {

using EItemType = CPlayerInfo::CInventory::EItemType;
using EInventoryType = CPlayerInfo::CInventory::EInventoryType;

class MissionServerTest : public playertest::LocalServerFixture {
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
  std::shared_ptr<CGameServer::CMission::CAPI_Submit> Submit(std::vector<std::string> ids) {
    auto r = CGlobalManager::GameServer()->Mission()->API_Submit();
    Run(r->Request(std::move(ids)));
    return r;
  }
  int32_t Held(const char* itemId, EInventoryType period = EInventoryType::REGULAR) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(itemId, EItemType::item, period);
  }
  void GiveFlags(std::vector<std::string> ids) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      for (const auto& id : ids) server::PlayerStore::AddItem(t, pid_, id, "flag", 1);
    });
  }
  int64_t pid_ = 0;
};

TEST_F(MissionServerTest, FinishedMissionsAreRewardedOnceAndBadSubmitsChangeNothing) {
  const int32_t coins = Held("_Item_GCoin_001");
  const int32_t potions = Held("_Item_StaminaPotion_001");
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Welcome"));

  struct Refusal {
    std::vector<std::string> ids;
    const char* err;
  };
  const Refusal refusals[] = {
      {{"_Mission_Welcome", "_Mission_None"}, "ERROR_MISSION_NOT_FOUND"},
      {{"_Mission_Welcome", "_Mission_Daily_Login"}, "ERROR_MISSION_NOT_FINISHED"},  // no login bonus yet
      {{}, "ERROR_BAD_FIELD"},
  };
  for (const auto& r : refusals) {
    auto submit = Submit(r.ids);
    EXPECT_EQ(submit->err, r.err);
    EXPECT_FALSE(submit->Respond);
  }
  EXPECT_EQ(Held("_Item_GCoin_001"), coins);
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Welcome"));

  auto welcome = Submit({"_Mission_Welcome"});
  ASSERT_FALSE(welcome->isError()) << welcome->err;
  ASSERT_TRUE(welcome->Respond);
  ASSERT_EQ(welcome->Respond->itemGets.size(), 1u);
  EXPECT_EQ(welcome->Respond->itemGets[0].itemId, "_Item_GCoin_001");
  EXPECT_EQ(Held("_Item_GCoin_001"), coins + welcome->Respond->itemGets[0].quantity);
  EXPECT_TRUE(CMissionManager::IsMissionDone("_Mission_Welcome"));
  EXPECT_EQ(Submit({"_Mission_Welcome"})->err, "ERROR_MISSION_DONE");

  // The day's login bonus finishes the daily mission, once a game day.
  auto bonus = CGlobalManager::GameServer()->LoginEvent()->API_Submit();
  Run(bonus->Request());
  ASSERT_FALSE(bonus->isError()) << bonus->err;
  auto daily = Submit({"_Mission_Daily_Login"});
  ASSERT_FALSE(daily->isError()) << daily->err;
  EXPECT_EQ(Held("_Item_StaminaPotion_001"), potions + 1);
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Mission_Daily_Login", EItemType::flag, EInventoryType::DAILY), 1);
  EXPECT_EQ(Submit({"_Mission_Daily_Login"})->err, "ERROR_MISSION_DONE");
}

// A book page picked up on the field is sent as a mission of the page's id, the moment the foe
// that carries it falls, while the battle goes on. The server takes it only from the player's
// attempt of a stage whose foes carry it, and grants it (a flag, as the bookshelf reads it) once
// that attempt's result comes with a battle report that shows the carrier fallen, won or lost;
// asked again, or first asked once the attempt is settled, it is answered by what that report
// showed. A page asked for outside such an attempt, or of one whose report does not show the fall,
// is refused. The book's own mission is granted only once every page is held.
TEST_F(MissionServerTest, BookPagesAreGrantedOnlyForTheirCarriersReportedFallAndTheBookOnceEveryPageIsHeld) {
  auto page = [](const char* id) {
    return CGlobalManager::PlayerInfo()->Inventory()->ItemCount(id, EItemType::flag, EInventoryType::REGULAR);
  };
  auto enter = [&](const char* stage, const char* level) {
    auto e = CGlobalManager::GameServer()->Stage()->API_Enter();
    Run(e->Request({stage, level, "0", "", 0, nullptr, std::nullopt}));
    EXPECT_FALSE(e->isError()) << e->ToString();
    return e->Respond ? e->Respond->stagePass : std::string();
  };
  auto result = [&](const char* stage, const char* level, const std::string& pass, bool won) {
    auto r = CGlobalManager::GameServer()->Stage()->API_Result();
    Run(r->Request(stage, level, pass, {}, won, nullptr));
    EXPECT_FALSE(r->isError()) << r->ToString();
  };
  auto pending = [&](const char* id) {
    auto asked = Submit({id});
    EXPECT_FALSE(asked->isError()) << id << ": " << asked->err;
    EXPECT_TRUE(asked->Respond && asked->Respond->itemGets.empty()) << id << " is granted only once the battle is over";
  };
  ASSERT_EQ(page("_Item_Book_Legends_P1"), 0);
  EXPECT_EQ(Submit({"_Item_Book_Legends_P1"})->err, "ERROR_MISSION_NOT_AVAILABLE") << "no battle entered";
  std::string pass = enter("_Stage_C1S1", "_Level_C1S1");
  EXPECT_EQ(Submit({"_Item_Book_Legends_P2"})->err, "ERROR_MISSION_NOT_AVAILABLE") << "a page another stage's foe carries";
  EXPECT_EQ(Submit({"_Item_Book_Legends_P1", "_Item_Book_Legends_P2"})->err, "ERROR_MISSION_NOT_AVAILABLE");
  // Asked the moment the wolf falls: nothing yet, as nothing the battle uploaded shows the fall.
  pending("_Item_Book_Legends_P1");
  EXPECT_EQ(page("_Item_Book_Legends_P1"), 0);
  // The battle's own report, then its won result: the page is the player's, in the reply's inventory.
  ASSERT_TRUE(ReportBattle());
  result("_Stage_C1S1", "_Level_C1S1", pass, true);
  EXPECT_EQ(page("_Item_Book_Legends_P1"), 1);
  auto again = Submit({"_Item_Book_Legends_P1"});
  ASSERT_FALSE(again->isError()) << again->err;
  ASSERT_TRUE(again->Respond);
  EXPECT_TRUE(again->Respond->itemGets.empty());
  EXPECT_EQ(page("_Item_Book_Legends_P1"), 1);

  // The second page's stage, as a player who has come that far fights it.
  GiveFlags({"_Stage_C1S1"});
  // The foe that carries the page in an attempt, as its entry drew it: its id and level.
  auto carrierOf = [&](const std::string& attempt) {
    std::pair<std::string, int64_t> out;
    OnServer([&](server::GameDatabase::Transaction& t) {
      auto q = t.Prepare("SELECT unit_id, unit_level FROM user_stage_pages WHERE player_id = ? AND pass = ?");
      q.Bind(1, pid_).Bind(2, attempt);
      if (q.Step()) out = {q.Text(0), q.Int(1)};
    });
    return out;
  };
  using Carrier = std::pair<std::string, int64_t>;
  using Change = std::function<void(std::vector<CapturedUpload>&, const Carrier&)>;
  auto isCarrier = [](const CSON& unit, const Carrier& carrier) {
    return unit.GetString("team", "") != "Player1" && unit.GetString("unitId", "") == carrier.first &&
           unit.GetInt("unitLevel", 1) == carrier.second;
  };
  // The battle's end names the carrier standing, with some of its health, though it was hurt.
  const Change carrierStands = [&](std::vector<CapturedUpload>& battle, const Carrier& carrier) {
    for (auto& upload : battle)
      if (upload.units) {
        auto units = CSON::New();
        for (const auto& element : upload.units->Elements())
          if (auto unit = element ? element->Object() : nullptr) {
            auto copy = CSON::FromJSON(unit->ToJsonString());
            if (isCarrier(*copy, carrier)) {
              copy->SetBoolean("alive", true);
              copy->SetInt("hp", 1);
            }
            units->PushObject(copy);
          }
        upload.units = units;
      }
  };
  // The carrier named fallen, but only the first of the team's blows on it reported.
  const Change oneBlowOnCarrier = [&](std::vector<CapturedUpload>& battle, const Carrier& carrier) {
    bool first = true;
    for (auto& upload : battle)
      upload.hits.erase(std::remove_if(upload.hits.begin(), upload.hits.end(),
                                       [&](const std::shared_ptr<CSON>& hit) {
                                         if (hit->GetString("damagerTeam", "") != "Player1" || !isCarrier(*hit, carrier))
                                           return false;
                                         const bool drop = !first;
                                         first = false;
                                         return drop;
                                       }),
                        upload.hits.end());
  };
  // Every blow of the team listed five times over, more than it can deal over its uploads' ticks.
  const Change fivefold = [](std::vector<CapturedUpload>& battle, const Carrier&) {
    for (auto& upload : battle) {
      std::vector<std::shared_ptr<CSON>> hits;
      for (const auto& hit : upload.hits)
        for (int n = 0; n < (hit->GetString("damagerTeam", "") == "Player1" ? 5 : 1); ++n) hits.push_back(hit);
      upload.hits = std::move(hits);
    }
  };
  struct Play {
    const char* what;
    bool reported;  // the battle's own report uploaded before its result
    bool won;
    bool granted;
    Change change = nullptr;  // made to the battle's own report before it is uploaded
  };
  for (const Play& p : {Play{"a lost result without any report", false, false, false},
                        Play{"a won result without any report", false, true, false},
                        Play{"a lost battle whose end names the carrier hurt but standing", true, false, false, carrierStands},
                        Play{"a lost battle whose blows on the carrier fall short of its health", true, false, false,
                             oneBlowOnCarrier},
                        Play{"a lost battle whose report lists every blow of the team five times over", true, false, false,
                             fivefold},
                        Play{"a lost battle whose report shows the carrier felled", true, false, true}}) {
    SCOPED_TRACE(p.what);
    pass = enter("_Stage_C1S2", "_Level_C1S2");
    pending("_Item_Book_Legends_P2");
    if (p.reported && p.change) {
      auto battle = CapturedBattle("_Level_C1S2");
      const Carrier carrier = carrierOf(pass);
      ASSERT_FALSE(carrier.first.empty());
      p.change(battle, carrier);
      ASSERT_TRUE(UploadBattle(battle));
    } else if (p.reported) {
      ASSERT_TRUE(ReportBattle());
    }
    auto r = CGlobalManager::GameServer()->Stage()->API_Result();
    Run(r->Request("_Stage_C1S2", "_Level_C1S2", pass, {}, p.won, nullptr));
    EXPECT_EQ(page("_Item_Book_Legends_P2"), p.granted ? 1 : 0);
    // A won result the report does not show is refused and leaves the attempt open, its page
    // still waiting; a settled attempt whose report showed no fall refuses it.
    EXPECT_EQ(r->isError(), p.won && !p.reported);
    if (p.won && !p.reported) {
      pending("_Item_Book_Legends_P2");
    } else if (!p.granted) {
      EXPECT_EQ(Submit({"_Item_Book_Legends_P2"})->err, "ERROR_MISSION_NOT_AVAILABLE") << "asked again once settled";
    }
    EXPECT_EQ(page("_Item_Book_Legends_P2"), p.granted ? 1 : 0);
  }
  // A page first asked for once its attempt is settled is granted by what its report showed.
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("UPDATE user_items SET quantity = 0 WHERE player_id = ? AND item_id = '_Item_Book_Legends_P2'").Bind(1, pid_).Run();
  });
  pass = enter("_Stage_C1S2", "_Level_C1S2");
  ASSERT_TRUE(ReportBattle());
  result("_Stage_C1S2", "_Level_C1S2", pass, true);
  auto late = Submit({"_Item_Book_Legends_P2"});
  ASSERT_FALSE(late->isError()) << late->err;
  ASSERT_TRUE(late->Respond);
  ASSERT_EQ(late->Respond->itemGets.size(), 1u);
  EXPECT_EQ(late->Respond->itemGets[0].itemId, "_Item_Book_Legends_P2");
  EXPECT_EQ(page("_Item_Book_Legends_P2"), 1);
  EXPECT_EQ(Submit({"_Item_Book_Legends_P3"})->err, "ERROR_MISSION_NOT_AVAILABLE") << "a page of no attempt of the player's";

  // The book's mission waits for its last page, which pages sent in the same request do not count.
  const int32_t coins = Held("_Item_GCoin_001");
  EXPECT_EQ(Submit({"_Item_Book_Legends"})->err, "ERROR_MISSION_NOT_FINISHED");
  EXPECT_EQ(Submit({"_Item_Book_Legends_P2", "_Item_Book_Legends"})->err, "ERROR_MISSION_NOT_FINISHED");
  EXPECT_EQ(Held("_Item_GCoin_001"), coins);
  GiveFlags({"_Item_Book_Legends_P3"});
  auto book = Submit({"_Item_Book_Legends"});
  ASSERT_FALSE(book->isError()) << book->err;
  ASSERT_TRUE(book->Respond);
  ASSERT_EQ(book->Respond->itemGets.size(), 1u);
  EXPECT_EQ(Held("_Item_GCoin_001"), coins + book->Respond->itemGets[0].quantity);
  EXPECT_TRUE(CMissionManager::IsMissionDone("_Item_Book_Legends"));
  EXPECT_EQ(Submit({"_Item_Book_Legends"})->err, "ERROR_MISSION_DONE");
  EXPECT_EQ(Held("_Item_GCoin_001"), coins + book->Respond->itemGets[0].quantity);
}

// The server counts each mission's kind over its own stores, from the same definitions the client
// lists: a locked mission, one not finished by its count and a mixed request are refused whole.
TEST_F(MissionServerTest, MissionsAreJudgedByTheirKindsCountsOnTheServer) {
  const int32_t potions = Held("_Item_StaminaPotion_001");
  struct Refusal {
    std::vector<std::string> ids;
    const char* err;
  };
  const Refusal refusals[] = {
      {{"_Mission_Level_3"}, "ERROR_MISSION_NOT_AVAILABLE"},              // opened by the welcome reward
      {{"_Mission_Achievement_Weapons"}, "ERROR_MISSION_NOT_FINISHED"},   // 30 weapons; a new player has a few
      {{"_Mission_Weekly_Units", "_Mission_Achievement_Weapons"}, "ERROR_MISSION_NOT_FINISHED"},
  };
  for (const auto& r : refusals) {
    auto submit = Submit(r.ids);
    EXPECT_EQ(submit->err, r.err) << r.ids[0];
    EXPECT_FALSE(submit->Respond);
  }
  EXPECT_EQ(Held("_Item_StaminaPotion_001"), potions);
  EXPECT_FALSE(CMissionManager::IsMissionDone("_Mission_Weekly_Units"));

  // Three different starting units finish the weekly mission; its flag is a weekly one.
  auto weekly = Submit({"_Mission_Weekly_Units", "_Mission_Weekly_Units"});
  ASSERT_FALSE(weekly->isError()) << weekly->err;
  EXPECT_EQ(Held("_Item_StaminaPotion_001"), potions + 2) << "a repeated id is rewarded once";
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Mission_Weekly_Units", EItemType::flag, EInventoryType::WEEKLY), 1);
  EXPECT_EQ(Submit({"_Mission_Weekly_Units"})->err, "ERROR_MISSION_DONE");

  ASSERT_FALSE(Submit({"_Mission_Welcome"})->isError());
  EXPECT_EQ(Submit({"_Mission_Level_3"})->err, "ERROR_MISSION_NOT_FINISHED") << "open now, but the player is below level 3";
  EXPECT_EQ(Held("_Item_StaminaPotion_001"), potions + 2);
}

// The stage kinds count the stage flags the server holds: cleared normal stages of the main
// chapters (an event chapter's stage is no main one), and the star flags of the listed stages.
TEST_F(MissionServerTest, StageKindsCountTheServersStageAndStarFlags) {
  struct Step {
    std::vector<std::string> flags;  // given before the submit
    const char* mission;
    const char* err;  // nullptr: rewarded
  };
  const Step steps[] = {
      {{"_Stage_C1S1", "_Stage_C1S2", "_Stage_EV1"}, "_Mission_Achievement_Stages", "ERROR_MISSION_NOT_FINISHED"},
      {{"_Stage_C1S3"}, "_Mission_Achievement_Stages", nullptr},
      {{"_Stage_C1S1_Star1", "_Stage_C1S1_Star2", "_Stage_C1S1_Star3", "_Stage_C1S2_Star1", "_Stage_C1S2_Star2"},
       "_Mission_Stars_C1", "ERROR_MISSION_NOT_FINISHED"},
      {{"_Stage_C1S2_Star3"}, "_Mission_Stars_C1", nullptr},
  };
  for (const Step& step : steps) {
    GiveFlags(step.flags);
    auto submit = Submit({step.mission});
    if (step.err) {
      EXPECT_EQ(submit->err, step.err) << step.mission;
      EXPECT_FALSE(CMissionManager::IsMissionDone(step.mission));
    } else {
      EXPECT_FALSE(submit->isError()) << step.mission << ": " << submit->err;
      EXPECT_TRUE(CMissionManager::IsMissionDone(step.mission));
    }
  }
}

// The level kinds count the levels the server keeps: a unit's skill, the forge's from its
// experience, a branch's from its stored level (a level-up whose time has passed counts).
TEST_F(MissionServerTest, LevelKindsCountTheServersLevels) {
  EXPECT_EQ(Submit({"_Mission_Forge_Level_2"})->err, "ERROR_MISSION_NOT_FINISHED");
  EXPECT_EQ(Submit({"_Mission_Weekly_Branch"})->err, "ERROR_MISSION_NOT_FINISHED");
  int32_t exp = 0;
  while (server::ForgeDesign::Get()->Level(exp) < 2 && exp < 10000000) exp += 10;
  ASSERT_EQ(server::ForgeDesign::Get()->Level(exp), 2);
  OnServer([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT OR REPLACE INTO user_forge (player_id, exp, next_id) VALUES (?, ?, 1)").Bind(1, pid_).Bind(2, int64_t{exp}).Run();
    // Level 1, and a level-up to 2 that ended a second ago.
    server::BranchStore::StoreBranch(t, pid_, {"_Branch_01", 1, 1000, 1000});
  });
  EXPECT_EQ(Submit({"_Mission_Skill_Level_3"})->err, "ERROR_MISSION_NOT_FINISHED");
  OnServer([&](server::GameDatabase::Transaction& t) {
    auto units = server::UnitStore::Units(t, pid_);
    ASSERT_FALSE(units.empty());
    units[0].skillLevel = 3;
    server::UnitStore::StoreUnit(t, pid_, units[0]);
  });
  auto skill = Submit({"_Mission_Skill_Level_3"});
  EXPECT_FALSE(skill->isError()) << skill->err;
  auto forge = Submit({"_Mission_Forge_Level_2"});
  EXPECT_FALSE(forge->isError()) << forge->err;
  auto branch = Submit({"_Mission_Weekly_Branch"});
  EXPECT_FALSE(branch->isError()) << branch->err;
  EXPECT_EQ(CGlobalManager::PlayerInfo()->Inventory()->ItemCount("_Mission_Weekly_Branch", EItemType::flag, EInventoryType::WEEKLY), 1);
}

// Forged weapons count by the server's forge summaries, only those of the goal's quality or better.
TEST_F(MissionServerTest, ForgedWeaponsCountByTheServersSummariesAndTheirQualities) {
  auto summary = [&](const char* recipe, const char* product, std::array<int64_t, 5> q) {
    OnServer([&](server::GameDatabase::Transaction& t) {
      int64_t all = 0;
      for (int64_t n : q) all += n;
      t.Prepare("INSERT OR REPLACE INTO user_forge_summaries (player_id, recipe_id, product, count, q0, q1, q2, q3, q4) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .Bind(1, pid_).Bind(2, recipe).Bind(3, product).Bind(4, all)
          .Bind(5, q[0]).Bind(6, q[1]).Bind(7, q[2]).Bind(8, q[3]).Bind(9, q[4])
          .Run();
    });
  };
  // Five weapons, but only two of good quality or better.
  summary("_Recipe_Slash", "_Action_SlashGuard", {1, 2, 1, 1, 0});
  EXPECT_EQ(Submit({"_Mission_Achievement_Forge"})->err, "ERROR_MISSION_NOT_FINISHED");
  // A weapon the action table does not know counts for nothing.
  summary("_Recipe_Nowhere", "_Action_Nowhere", {0, 0, 5, 0, 0});
  EXPECT_EQ(Submit({"_Mission_Achievement_Forge"})->err, "ERROR_MISSION_NOT_FINISHED");
  summary("_Recipe_Bash", "_Action_BashGuard", {0, 0, 0, 0, 1});
  auto done = Submit({"_Mission_Achievement_Forge"});
  EXPECT_FALSE(done->isError()) << done->err;
}

TEST_F(MissionServerTest, SurveyRewardIsGivenOnce) {
  const int32_t coins = Held("_Item_GCoin_001");
  auto first = CGlobalManager::GameServer()->PromotionEvent()->API_surveyRedeem001();
  Run(first->Request());
  ASSERT_FALSE(first->isError()) << first->err;
  ASSERT_TRUE(first->Respond);
  ASSERT_EQ(first->Respond->product.size(), 1u);
  EXPECT_EQ(first->Respond->product[0].type, "item");
  EXPECT_EQ(Held("_Item_GCoin_001"), coins + first->Respond->product[0].quantity);

  auto second = CGlobalManager::GameServer()->PromotionEvent()->API_surveyRedeem001();
  Run(second->Request());
  EXPECT_EQ(second->err, "ERROR_SURVEY_REDEEMED");
  EXPECT_FALSE(second->Respond);
  EXPECT_EQ(Held("_Item_GCoin_001"), coins + first->Respond->product[0].quantity);
}

}  // namespace
