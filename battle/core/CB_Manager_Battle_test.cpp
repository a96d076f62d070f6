// Whole battles over the sample game: set up from a stage, a level and two teams with a fixed
// card seed, run through the formation and the turn loop with scripted turns, to a win and to a
// loss. Each writes its turns, delays, hands and events into a trace kept beside this test;
// set CLIENT_UPDATE_GOLDEN=1 to write the traces anew when a change of them is meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"

namespace {

using battletest::Member;
using battletest::SharedTrace;
using battletest::Team;
using battletest::UnitLabel;
using UnitPtr = CB_UnitObject::UnitPtr;

const std::filesystem::path kGolden = std::filesystem::path(CLIENT_SOURCE_DIR) / "battle" / "core" / "testdata";

class BattleTest : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    // The sample level's own modes come with the battle modes; here a test field buff spawns the
    // teams in their place.
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    level->m_type = {"TestTeams"};
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
    manager->ResetCardRandom(20260101);
  }

  std::shared_ptr<CB_Manager::CBattleParam> Param(const std::string& stage = "_Stage_C1S1") {
    auto param = std::make_shared<CB_Manager::CBattleParam>();
    param->levelId = "_Level_C1S1";
    param->chapterStageId = stage;
    param->teamData = {Team(EB_Team::Player1, {{"_Unit_Aria", {"_Action_Slash", "_Action_SlashPlus", "_Action_Slash"}, CGridVector(0, -2)},
                                               {"_Unit_Cael", {"_Action_Shot", "_Action_ShotPlus", "_Action_Shot"}, CGridVector(0, 2)}}),
                       Team(EB_Team::Enemy, {{"_Enemy_Wolf", {}, CGridVector(6, -2)}, {"_Enemy_Wolf", {}, CGridVector(6, 2)}})};
    return param;
  }

  std::string Hand(EB_Team team) {
    std::string out = "[";
    for (const auto& card : manager->GetCardsInHand(team)) {
      if (out.size() > 1) out += " ";
      out += card && card->m_actionData ? card->m_actionData->RowId() : std::string("-");
    }
    return out + "]";
  }

  // Every unit's turn writes a line; the attacking side strikes down the first foe standing.
  void Script(EB_Team winner, int32_t hitsToKill) {
    views.configure = [this, winner, hitsToKill](battletest::ScriptedView& view, int32_t) {
      view.actionDelay = 0;
      view.script = [this, winner, hitsToKill](CB_Manager& m, const UnitPtr& unit) {
        auto* world = m.TrueWorldData();
        std::string line = "turn " + std::to_string(m.m_currentTurnData()->m_turnNumber()) + " tick " +
                           std::to_string(world->TimeTick()) + " " + UnitLabel(unit) + " hand " + Hand(EB_Team::Player1) +
                           " gauge " + std::to_string(world->GetTeamStatus(EB_Team::Player1)->m_cardGauge);
        CB_WorldData::UnitList queue;
        for (const auto& queued : world->GetUnitQueue(queue))
          line += " " + UnitLabel(queued) + "=" + std::to_string(queued->m_delay.m_fineDelay);
        SharedTrace().Add(line);
        // Play the first card of the hand.
        if (unit->m_team == EB_Team::Player1)
          if (auto hand = m.GetCardsInHand(EB_Team::Player1); !hand.empty() && hand.front())
            m.RemoveCardInHand(hand.front()->m_id);
        if (unit->m_team == winner) {
          const EB_Team foe = winner == EB_Team::Player1 ? EB_Team::Enemy : EB_Team::Player1;
          for (int32_t id : std::vector<int32_t>(world->GetTeamStatus(foe)->m_units)) {
            auto target = world->GetUnitObject(id);
            if (!target || !target->IsAlive()) continue;
            const int32_t damage = target->GetStatusInt("HpMax") / hitsToKill + 1;
            target->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(unit->m_id, damage, EB_DamageType::REAL_DAMAGE, false),
                                                           nullptr, EB_EffectSource::CARD));
            SharedTrace().Add("  hit " + UnitLabel(target) + (target->IsAlive() ? "" : " dead"));
            break;
          }
        }
        unit->m_delay.AtlerDelayToTail(unit->GetStatusInt("BaseDelay", 100));
      };
    };
  }

  void RunBattle(const std::shared_ptr<CB_Manager::CBattleParam>& param) {
    manager->StartCoroutine(manager->Setup(param));
    for (int frame = 0; frame < 2000 && manager->gamePhase() != CB_Manager::EGamePhase::ENDED; ++frame) Step();
    StepFrames(3);
  }

  void ExpectGolden(const std::string& name) {
    const auto path = kGolden / name;
    const std::string text = SharedTrace().Text();
    if (std::getenv("CLIENT_UPDATE_GOLDEN")) {
      std::ofstream(path) << text;
      return;
    }
    EXPECT_EQ(text, battletest::ReadFile(path.string())) << "trace differs from " << path;
  }
};

TEST_F(BattleTest, AFreshTwoVersusTwoReachesTheLoopWithTheStartingHand) {
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(Param()));
  for (int frame = 0; frame < 200 && !manager->setupEnded(); ++frame) Step();
  ASSERT_TRUE(manager->setupEnded());
  ASSERT_FALSE(manager->setupFailed());
  auto* world = manager->TrueWorldData();
  auto system = manager->SystemUnit();
  ASSERT_TRUE(system);
  EXPECT_EQ(system->unitData->m_id, "_Unit_SystemUnit");
  EXPECT_NE(manager->SystemUnitEventSubscriber(), nullptr);
  EXPECT_EQ(world->GetTeamStatus(EB_Team::Player1)->m_units.size(), 2u);
  EXPECT_EQ(world->GetTeamStatus(EB_Team::Enemy)->m_units.size(), 2u);
  // Two first classes (Sword, Bow): a hand of 7 + 2 - 4 = 5; 300 points drew 3 cards.
  EXPECT_EQ(world->GetTeamStatus(EB_Team::Player1)->m_teamDiversity, 2);
  EXPECT_EQ(world->GetTeamStatus(EB_Team::Player1)->m_cardInHand.size(), 3u);
  EXPECT_EQ(world->GetTeamStatus(EB_Team::Player1)->m_cardGauge, 0);
  EXPECT_EQ(manager->StageTarget->Win.size(), 1u);
  EXPECT_EQ(manager->StageTarget->Lose.size(), 1u);
  EXPECT_FALSE(manager->StageTarget->Win[0]->Finished());
  // The system unit takes no turn: the queue holds the four fighters.
  EXPECT_EQ(world->m_unitQueueId().size(), 4u);
  EXPECT_EQ(SharedTrace().lines.front(), "event UnitSpawned " + std::to_string(system->m_id));
}

TEST_F(BattleTest, AScriptedBattleIsWon) {
  Script(EB_Team::Player1, 2);
  RunBattle(Param());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  EXPECT_EQ(manager->leftTo, "BattleResult");
  ExpectGolden("battle_win.txt");
}

TEST_F(BattleTest, AScriptedBattleIsLost) {
  Script(EB_Team::Enemy, 2);
  RunBattle(Param());
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
  // No revival is offered without the battle UI's boxes: the player goes back to the lobby.
  EXPECT_EQ(manager->leftTo, "Lobby");
  ExpectGolden("battle_lose.txt");
}

TEST_F(BattleTest, TheSameSeedFightsTheSameBattle) {
  Script(EB_Team::Player1, 3);
  RunBattle(Param());
  const std::string first = SharedTrace().Text();
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  // A second battle on a fresh manager with the same seed.
  engine::Object::Destroy(manager->gameObject());
  Step();
  SharedTrace().lines.clear();
  manager = engine::GameObject::Create("Battle2")->AddComponent<CB_Manager>();
  manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  manager->ResetCardRandom(20260101);
  RunBattle(Param());
  // Unit ids come from the battle's own counter, so the two traces match line for line.
  EXPECT_EQ(SharedTrace().Text(), first);
}

TEST_F(BattleTest, ABadStageRowIsRefusedBeforeTheBattleStarts) {
  struct Case {
    const char* name;
    bool unknownEnemy;
    std::vector<std::string> levelTypes;
    const char* logged;
  };
  const std::vector<Case> cases{
      {"a team names an unknown unit", true, {"TestTeams"}, "The team of Enemy names an unknown unit: _Enemy_Nobody"},
      // The stage is won by killing every enemy, and nothing on the level counts them.
      {"no field buff counts the enemies", false, {}, "The stage row _Stage_C1S1 is won by killing every enemy, but no field buff of its level _Level_C1S1 counts the enemies"},
  };
  auto level = CDatabase::Level().GetData("_Level_C1S1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_type = engine::SlimList<CompactString>();
    for (const auto& type : c.levelTypes) level->m_type.push_back(type);
    engine::Object::Destroy(manager->gameObject());
    Step();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    engine::LogCapture log;
    auto param = Param();
    if (c.unknownEnemy) param->teamData[1]->m_unit[0].m_unitId = "_Enemy_Nobody";
    manager->StartCoroutine(manager->Setup(param));
    StepFrames(10);
    EXPECT_TRUE(manager->setupFailed());
    EXPECT_FALSE(manager->setupEnded());
    EXPECT_EQ(manager->leftTo, "Lobby");
    EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 1u);
    EXPECT_TRUE(manager->TrueWorldData()->m_unitQueueId().empty());
  }
}

}  // namespace
