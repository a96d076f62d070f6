// The arena mode: what it takes of a defender's units, how it follows both sides, what it
// reports at the end, and what survives a save and resume.
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle/modes/CB_BattleRecorder.h"
#include "battle/modes/CB_FieldBuffView_ArenaPVP.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/modes/IB_ArenaSeason.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/modes/ModesTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/YieldInstruction.h"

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

// The shipped arena levels with the defence laid over them as it comes (the match as the server
// builds it, the own stronghold as the defence field builds it): every key is one the mode takes,
// and the stronghold stands on the unit template's area and side.
TEST_F(ArenaModeTest, TheShippedArenaLevelsWithTheirDefenceGiveOnlyKeysTheModeTakes) {
  struct Case {
    const char* level;
    const char* defence;
    const char* location;
    EB_Team team;
    bool offset;
  };
  const char* match = R"({ArenaPVP: {MatchId: 7, PracticeMode: false, OpponentId: "42", IsNpc: false, TimeEnd: "4102444800000",
      StrongHold: {Id: _EnUnit_ArenaStrongHold001, Level: 1},
      Units: [{Id: _Enemy_Wolf, Level: 5, SkillLevel: 1, Passive1Level: 1, Passive2Level: 1, LevelBreak: 0, ExtraStarLevel: 0,
               DefenseLevel: 1, XOffset: 1, YOffset: 0, AccessoryIds: [], Cards: [{Type: 0, ActionId: _Action_Slash, Quality: NORMAL}]}]}})";
  const char* ownField = "{ArenaPVP: {StrongHold: {Id: _EnUnit_ArenaStrongHold002, Level: 3}}}";
  for (const Case& c : {Case{"_Level_Arena_01", match, "Enemy", EB_Team::Enemy, false},
                        Case{"_level_FieldFormation", ownField, "spawnpoint_arena", EB_Team::Player1, true}}) {
    SCOPED_TRACE(c.level);
    auto level = CDatabase::Level().GetData(c.level);
    ASSERT_TRUE(level && level->m_param());
    auto param = level->m_param()->Clone();
    param->RepaceElement(*CSON::LoadCSONByYaml(YAML::Load(c.defence)));
    engine::LogCapture log;
    const auto info = CB_FieldBuff_ArenaPVP::LoadData(*param);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "[ArenaPVP] a defence unit's key is not taken"), 0u);
    const auto& hold = info.ArenaPVP.StrongHoldUnitInfo;
    EXPECT_FALSE(hold.info.Id.empty());
    EXPECT_EQ(hold.info.LocationId, c.location);
    EXPECT_EQ(hold.info.Team, c.team);
    EXPECT_EQ(hold.Offset.has_value(), c.offset);
    for (const auto& unit : info.ArenaPVP.UnitsUnitInfo) {
      EXPECT_EQ(unit.info.LocationId, c.location);
      EXPECT_EQ(unit.info.Team, c.team);
    }
  }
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

// The recorder's last upload names how each unit ended the battle: every member of the team and
// every unit of the other side, fallen or standing with its hit points, at its level; a unit the
// player's side summoned is no member and is left out.
TEST_F(ArenaModeTest, TheRecordersEndNamesEachMemberAndEachEnemyFallenOrStanding) {
  auto world = manager->TrueWorldData();
  struct Case {
    const char* unit;
    EB_Team team;
    bool member, alive;
    int32_t hp;
    bool named;
  } cases[] = {
      {"_Unit_Aria", EB_Team::Player1, true, true, 37, true},  {"_Unit_Cael", EB_Team::Player1, true, false, 0, true},
      {"_Unit_Bram", EB_Team::Player1, false, true, 50, false}, {"_Enemy_Wolf", EB_Team::Enemy, false, true, 12, true},
      {"_Enemy_Golem", EB_Team::Enemy, false, false, 0, true},
  };
  int32_t x = 0;
  for (const auto& c : cases) {
    auto param = CSON::New();
    if (c.member) param->SetBoolean("TeamMember", true);
    auto unit = world->SpawnUnit(CDatabase::Unit().GetUnitDataWithLevel(c.unit, nullptr), param, CGridVector(x++, 0),
                                 CRotation(), c.team, -1, c.unit);
    ASSERT_TRUE(unit) << c.unit;
    unit->m_hp = c.hp;
    if (!c.alive) unit->m_status->SetString("Health", "Dead");
  }
  auto states = CB_BattleRecorder::EndStates();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    std::shared_ptr<CSON> found;
    for (int32_t i = 0; i < states->Count(); ++i)
      if (auto state = states->Item(i)->Object(); state && state->GetString("unitId", "") == c.unit) found = state;
    ASSERT_EQ(found != nullptr, c.named);
    if (!found) continue;
    EXPECT_EQ(found->GetString("team", ""), c.team == EB_Team::Player1 ? "Player1" : "Enemy");
    EXPECT_EQ(found->GetBoolean("alive", !c.alive), c.alive);
    EXPECT_EQ(found->GetInt("hp", -1), c.hp);
    EXPECT_EQ(found->GetInt("unitLevel", -1), CDatabase::Unit().GetUnitDataWithLevel(c.unit, nullptr)->m_level.m_UnitLevel);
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

namespace {

// The arena's screens as the battle HUD shows them, with the order of what was shown.
class ArenaScreens : public IB_ModePresentation {
 public:
  explicit ArenaScreens(std::vector<std::string>& order) : order_(order) {}
  void ShowAllUI(bool) override {}
  void BlockAllScreenInput(bool block) override { blocked = block; }
  void ViewControlEnabled(bool) override {}
  void BattleInputEnabled(bool) override {}
  void RegisterOverlayItem(engine::GameObject*) override {}
  void UnregisterOverlayItem(engine::GameObject*) override {}
  engine::IEnumerator OpenPvPResult(const CB_FieldBuff_ArenaPVP& arena) override {
    order_.push_back(std::string("result page: ") + CB_FieldBuff_ArenaPVP::BuffClassName + (arena.HomeUnitId.second ? " stands" : " fell"));
    return nullptr;
  }
  bool PvPResultClosed() const override { return true; }
  engine::IEnumerator PlayPvPReward(const CB_FieldBuff_ArenaPVP&) override {
    order_.push_back("reward page");
    return nullptr;
  }
  bool blocked = false;

 private:
  std::vector<std::string>& order_;
};

// The last blow's display, as the action that struck queued it.
engine::IEnumerator ShowTheBlow(std::vector<std::string>* order) {
  co_yield engine::WaitForSecondsRealtime(0.5f);
  order->push_back("the last blow shown");
}

// The season records the lobby holds, as the arena mode reads and writes them.
class ArenaSeasonRecords : public IB_ArenaSeason {
 public:
  engine::IEnumerator LoadCurrentRanks(std::vector<std::string>) override { return nullptr; }
  engine::IEnumerator LoadMyCurrentRank() override { return nullptr; }
  std::optional<PVP::PvpMedal> MedalOf(const std::string&) override { return std::nullopt; }
  std::shared_ptr<PVP::PvpPlayerData> MyRank() const override { return rank; }
  void MyRank(std::shared_ptr<PVP::PvpPlayerData> value) override { rank = std::move(value); }
  std::shared_ptr<PVP::PvpPlayerData> rank;
};

// The match's result page waits behind every step of the action that ended the battle, so the
// player sees the last blow land first; the screen takes no taps meanwhile.
TEST_F(ArenaModeTest, TheResultPageComesAfterTheActionThatEndedTheBattleHasPlayed) {
  if (!CB_Coroutine::Instance()) engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
  std::vector<std::string> order;
  ArenaScreens screens(order);
  IB_ModePresentation::Install(&screens);
  const auto installed = IB_ArenaSeason::Installed();
  IB_ArenaSeason::Install(std::make_shared<ArenaSeasonRecords>());
  auto record = Record();
  auto* arena = Arena(record);
  ASSERT_NE(arena, nullptr);
  arena->HomeUnitId = {10, false};
  CB_Coroutine_Utility::Next(ShowTheBlow(&order));
  auto param = CSON::New();
  param->SetBoolean("OverrideDefaultAction", false);
  Drain(arena->OnCustomEvent(CB_Manager::EVENT_GAME_WIN, param));
  EXPECT_TRUE(param->GetBoolean("OverrideDefaultAction", false)) << "the mode takes the ending over";
  EXPECT_TRUE(order.empty()) << "nothing of the result before the blow has played";
  EXPECT_TRUE(screens.blocked);
  for (int frame = 0; frame < 200 && order.size() < 2; ++frame) Step(0.05f);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "the last blow shown");
  EXPECT_EQ(order[1], "result page: ArenaPVP fell");
  // No server in this test: the result is refused and no reward page follows (the player is
  // asked whether to send it again).
  for (int frame = 0; frame < 100; ++frame) Step(0.05f);
  EXPECT_EQ(std::count(order.begin(), order.end(), "reward page"), 0);
  IB_ModePresentation::Install(nullptr);
  IB_ArenaSeason::Install(installed);
}

// What the server granted becomes the reward page: the score change and streak of the arena's
// section, the own record it carries (which becomes the own rank and gives the medal after), and
// the items and units in that order, first-time rewards marked.
TEST_F(ArenaModeTest, TheServersReplyGivesTheRewardPageAndTheOwnRank) {
  const auto installed = IB_ArenaSeason::Installed();
  auto season = std::make_shared<ArenaSeasonRecords>();
  season->rank = std::make_shared<PVP::PvpPlayerData>();
  season->rank->Score = 1000;
  season->rank->Medal.Medal = "Bronze";
  IB_ArenaSeason::Install(season);
  CB_FieldBuff_ArenaPVP::CPvpReward reward = CB_FieldBuff_ArenaPVP::RewardBefore();
  ASSERT_TRUE(reward.medalBefore);
  EXPECT_EQ(reward.medalBefore->Medal, "Bronze");
  CGameServer::CStage::FieldBuffResult result;
  result.ArenaPVP = CGameServer::CStage::FieldBuffResult::CArenaPvP{
      1000, 1030, 2, R"({"userId":"9","score":1030,"attackWinStreak":2,"seasonId":"pvp_s1","medal":{"medal":"Silver","medalLevel":1}})"};
  std::vector<CGameServer::CStage::CAPI_Result::RewardItem> items(2);
  items[0].itemId = "_Item_Coin";
  items[0].quantity = 300;
  items[1].itemId = "_Item_PVPMedalPiece";
  items[1].quantity = 1;
  items[1].rewardType = "firstTime";
  items[1].newItem = true;
  std::vector<CGameServer::CStage::CAPI_Result::Unit> units(1);
  units[0].unitId = "_Unit_Bram";
  units[0].fromBreakLevel = 1;
  units[0].toBreakLevel = 2;
  CB_FieldBuff_ArenaPVP::RewardAfter(reward, result, items, units);
  EXPECT_EQ(reward.oldScore, 1000);
  EXPECT_EQ(reward.newScore, 1030);
  EXPECT_EQ(reward.attackWinStreak, 2);
  ASSERT_TRUE(season->rank);
  EXPECT_EQ(season->rank->Score, 1030) << "the reply's own record is the own rank now";
  ASSERT_TRUE(reward.medalAfter);
  EXPECT_EQ(reward.medalAfter->Medal, "Silver");
  ASSERT_EQ(reward.rewardList.size(), 3u);
  EXPECT_EQ(reward.rewardList[0].itemId, "_Item_Coin");
  EXPECT_EQ(reward.rewardList[0].count, 300);
  EXPECT_FALSE(reward.rewardList[0].firstTimeReward);
  EXPECT_TRUE(reward.rewardList[1].firstTimeReward);
  EXPECT_TRUE(reward.rewardList[1].newItem);
  EXPECT_EQ(reward.rewardList[2].unitId, "_Unit_Bram");
  EXPECT_EQ(reward.rewardList[2].count, 1);
  EXPECT_EQ(reward.rewardList[2].toBreakLevel, 2);

  // A reply whose own record cannot be read keeps the own rank as it was.
  result.ArenaPVP->selfPvpData = "{not json";
  CB_FieldBuff_ArenaPVP::RewardAfter(reward, result, {}, {});
  EXPECT_EQ(season->rank->Score, 1030);
  EXPECT_TRUE(reward.rewardList.empty());
  IB_ArenaSeason::Install(installed);
}

}  // namespace
