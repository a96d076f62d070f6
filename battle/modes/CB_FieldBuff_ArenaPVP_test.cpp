// The arena mode: what it takes of a defender's units, how it follows both sides, what it
// reports at the end, and what survives a save and resume.
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"

#include <gtest/gtest.h>

#include "battle/modes/CB_FieldBuffView_ArenaPVP.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/modes/ModesTestSupport.h"

namespace {

constexpr const char* kArena = R"({ArenaPVP: {
    UnitTemplate: {LocationId: Enemy, Team: Enemy, Behaviour: AI_SIMPLE},
    StrongHold: {Id: _Enemy_Golem, Level: 30, LocationId: Player, Team: Player1},
    Units: [{Id: _Enemy_Wolf, Level: 25, XOffset: 1, YOffset: 2, ExtraBuff: [_Buff_Guard], Dropped: [{itemId: _Item_Crystal}],
             Param: {HpMax: 99999}, LocationId: Player, Team: Player1, Cards: [{Type: 0, ActionId: _Action_Slash, Quality: 1}]},
            {Id: _Enemy_Bandit}],
    OpponentId: "1234", IsNpc: false}})";
constexpr const char* kTimeEnd = "4102444800000";

void Drain(engine::IEnumerator task) {
  while (task.MoveNext()) {
  }
}

class ArenaModeTest : public modestest::WaveBattleFixture {
 protected:
  std::shared_ptr<CB_FieldBuffData> Record(const std::string& yaml = kArena) {
    auto record = std::make_shared<CB_FieldBuffData>();
    record->m_fieldBuffTypeName = CB_FieldBuff_ArenaPVP::BuffClassName;
    record->m_param = CSON::LoadCSONByYaml(YAML::Load(yaml));
    // The end time comes as text, as the arena's server sends it.
    if (record->m_param->ContainsKey("ArenaPVP")) record->m_param->GetObject("ArenaPVP")->SetString("TimeEnd", kTimeEnd);
    return record;
  }
  static CB_FieldBuff_ArenaPVP* Arena(const std::shared_ptr<CB_FieldBuffData>& record) {
    return dynamic_cast<CB_FieldBuff_ArenaPVP*>(record->m_buff().get());
  }
  modestest::UnitPtr Unit(int32_t id, EB_Team team, bool teamMember) {
    auto param = CSON::New();
    if (teamMember) param->SetBoolean("TeamMember", true);
    auto unit = std::make_shared<CB_UnitObject>(CDatabase::Unit().GetUnitDataWithLevel("_Unit_Aria", nullptr), param);
    unit->m_id = id;
    unit->m_team = team;
    return unit;
  }
};

TEST_F(ArenaModeTest, DefenceUnitsKeepOnlyTheKeysADefenceNeedsOverTheLevelTemplate) {
  auto record = Record();
  auto* arena = Arena(record);
  ASSERT_NE(arena, nullptr);
  const auto& data = arena->LevelInfo.ArenaPVP;
  ASSERT_EQ(data.UnitsUnitInfo.size(), 2u);
  const auto& wolf = data.UnitsUnitInfo[0];
  EXPECT_EQ(wolf.info.Id, "_Enemy_Wolf");
  EXPECT_EQ(wolf.info.Level, 25);
  ASSERT_TRUE(wolf.Offset);
  // The owner cannot move its unit to another side or area, give it buffs, drops or parameters.
  EXPECT_EQ(wolf.info.LocationId, "Enemy");
  EXPECT_EQ(wolf.info.Team, EB_Team::Enemy);
  EXPECT_TRUE(wolf.info.Dropped.empty());
  for (const char* key : {"ExtraBuff", "Dropped", "Param"}) EXPECT_FALSE(wolf.Param->ContainsKey(key)) << key;
  EXPECT_TRUE(wolf.Param->ContainsKey("Cards"));
  EXPECT_EQ(data.UnitsUnitInfo[1].info.Behaviour, data.UnitsUnitInfo[0].info.Behaviour);
  EXPECT_EQ(data.StrongHoldUnitInfo.info.Id, "_Enemy_Golem");
  // The stronghold stands where the template puts the defence, whatever place its owner names.
  EXPECT_EQ(data.StrongHoldUnitInfo.info.LocationId, "Enemy");
  EXPECT_EQ(data.StrongHoldUnitInfo.info.Team, EB_Team::Enemy);
  EXPECT_EQ(data.OpponentId, "1234");

  auto rows = arena->GetSubDatabaseRowIds();
  ASSERT_TRUE(rows);
  for (const CDatabaseRow& row : {CDatabaseRow{EDatabaseType::UNIT, "_Enemy_Wolf"}, CDatabaseRow{EDatabaseType::UNIT, "_Enemy_Golem"},
                                  CDatabaseRow{EDatabaseType::ACTION, "_Action_Slash"}})
    EXPECT_NE(std::find(rows->begin(), rows->end(), row), rows->end()) << row.ToString();
}

TEST_F(ArenaModeTest, LevelCheckRefusesAnArenaWithoutItsDefence) {
  struct Case {
    std::string param;
    bool ok;
  };
  for (const Case& c : {Case{kArena, true}, Case{"{}", false}, Case{"{ArenaPVP: {StrongHold: {}}}", false},
                        Case{"{ArenaPVP: {StrongHold: {Id: _Enemy_Golem}, Units: [{Id: _Enemy_Wolf}]}}", false},
                        Case{"{ArenaPVP: {StrongHold: {Id: _Enemy_Golem}}}", true}}) {
    SCOPED_TRACE(c.param);
    std::string error;
    EXPECT_EQ(CB_FieldBuff::CheckLevel("_Level_Test", {"ArenaPVP"}, *CSON::LoadCSONByYaml(YAML::Load(c.param)), error), c.ok)
        << error;
  }
}

TEST_F(ArenaModeTest, EndStatusFollowsTheStrongholdTheTimeLimitAndGivingUp) {
  struct Case {
    const char* name;
    bool strongholdDies;
    bool allyDies;
    bool timesUp;
    bool giveUp;
    std::string status;
    int32_t surviveAlly;
    int32_t surviveEnemy;
  };
  for (const Case& c : {Case{"win, a member lost", true, true, false, false, "Win", 1, 1},
                        Case{"stronghold stands", false, false, false, false, "Lose", 2, 1},
                        Case{"time up as it falls", true, false, true, false, "Lose", 2, 1},
                        Case{"given up", false, false, false, true, "Lose", 0, 1}}) {
    SCOPED_TRACE(c.name);
    auto record = Record();
    auto* arena = Arena(record);
    arena->HomeUnitId = {10, true};
    arena->EnemyId = {{11, true}, {12, true}};
    arena->OnUnitSpawn(Unit(1, EB_Team::Player1, true));
    arena->OnUnitSpawn(Unit(2, EB_Team::Player1, true));
    // A summoned unit of the player's side is no team member and never counts.
    arena->OnUnitSpawn(Unit(3, EB_Team::Player1, false));
    arena->OnUnitSpawn(Unit(4, EB_Team::Enemy, true));
    ASSERT_EQ(arena->AllyId.size(), 2u);
    arena->OnUnitDead(Unit(12, EB_Team::Enemy, false));
    if (c.strongholdDies) arena->OnUnitDead(Unit(10, EB_Team::Enemy, false));
    if (c.allyDies) arena->OnUnitDead(Unit(2, EB_Team::Player1, true));
    arena->pvpTimesUp = c.timesUp;
    arena->giveup = c.giveUp;
    auto status = arena->EndGameBattleStatus();
    EXPECT_EQ(status->GetString("Status", ""), c.status);
    EXPECT_EQ(status->GetInt("SurviveAlly", -1), c.surviveAlly);
    EXPECT_EQ(status->GetInt("SurviveEnemy", -1), c.surviveEnemy);
    if (c.giveUp) {
      EXPECT_EQ(status->GetInt("EndTick", -1), CB_FieldBuff_ArenaPVP::GIVE_UP_TICK);
    }
  }
}

TEST_F(ArenaModeTest, TheTimeLimitEndsTheBattleAtTheEndOfTheActionInPlay) {
  for (bool duringAction : {true, false}) {
    SCOPED_TRACE(duringAction ? "during an action" : "between actions");
    manager->ResetGamePhase();
    manager->SetGamePhase(CB_Manager::EGamePhase::ON_TICK);
    auto record = Record();
    auto* arena = Arena(record);
    ASSERT_NE(arena, nullptr);
    auto unit = Unit(1, EB_Team::Player1, true);
    auto node = std::make_shared<CB_ActionNode>();
    if (duringAction) Drain(arena->OnBeforeAnyUnitAction(unit, node));
    Drain(arena->OnCustomEvent(CB_FieldBuff_ArenaPVP::EVENT_PVP_TIME_END, CSON::New()));
    EXPECT_TRUE(arena->pvpTimesUp);
    EXPECT_EQ(manager->gamePhase() == CB_Manager::EGamePhase::ENDED, !duringAction)
        << "the action under way is never cut short";
    if (duringAction) {
      Drain(arena->OnAfterAnyUnitAction(unit, node));
      EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
      EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
    }
  }
}

TEST_F(ArenaModeTest, ResumedAttackKeepsItsUnitsAndItsTimeLimit) {
  auto record = Record();
  auto* arena = Arena(record);
  arena->HomeUnitId = {10, false};
  arena->EnemyId = {{11, true}, {-1, true}};
  arena->AllyId = {{1, false}, {2, true}};
  const auto state = record->GetCurrentState();
  // The resumed battle's parameters lose the end time; the saved state still has it.
  state.m_param->GetObject("ArenaPVP")->RemoveKey("TimeEnd");
  auto resumed = std::make_shared<CB_FieldBuffData>();
  resumed->ResumeState(state);
  auto* again = Arena(resumed);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->HomeUnitId, (CB_FieldBuff_ArenaPVP::Tracked{10, false}));
  EXPECT_EQ(again->EnemyId, arena->EnemyId);
  EXPECT_EQ(again->AllyId, arena->AllyId);
  EXPECT_EQ(again->LevelInfo.ArenaPVP.TimeEnd, kTimeEnd);
}

TEST_F(ArenaModeTest, CountdownTextRevealAndPulse) {
  using namespace std::chrono;
  struct Case {
    milliseconds left;
    std::string text;
    bool reveal;
    bool blink;
  };
  for (const Case& c : {Case{minutes(25), "25:00", false, false}, Case{minutes(19) + seconds(59), "19:59", true, false},
                        Case{minutes(5), "05:00", true, false}, Case{minutes(4) + seconds(59), "04:59", true, true},
                        // A limit of more than an hour shows its hours and is not revealed early.
                        Case{hours(1) + minutes(10) + seconds(5), "1:10:05", false, false},
                        Case{hours(2), "2:00:00", false, false}}) {
    SCOPED_TRACE(c.text);
    const auto countdown = CB_FieldBuffView_ArenaPVP_TimePanel::CountdownFor(c.left);
    EXPECT_EQ(countdown.text, c.text);
    EXPECT_EQ(countdown.reveal, c.reveal);
    EXPECT_EQ(countdown.blink, c.blink);
  }
  for (auto [timer, phase] : {std::pair{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 0.5f}, {3.0f, 1.0f}})
    EXPECT_FLOAT_EQ(CB_FieldBuffView_ArenaPVP_TimePanel::BlinkPhase(timer), phase) << timer;
}

}  // namespace
