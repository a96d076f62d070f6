/*
 * Plays stage targets inside a test battle and checks when they count as finished and which
 * counters they save. A table of scripts pairs a parameter object with a series of actions and the
 * answer and counters expected after each one; a parameterised test plays a script, then stores
 * its state and resumes a second target set from it. Actions reach the targets through the system
 * unit's callbacks or through real damage, so the fixture prepares that unit and its subscriber
 * before targets are set. The tests after the table cover choosing a target by key, checking rows
 * and saved states, clear and class conditions, and use without a battle.
 */
#include "battle/core/targets/CStageTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff_EventSubscriber.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/UnitTestSupport.h"
#include "engine/base/Debug.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;
using Targets = CB_Manager::CB_Manager_StageTarget;
using UnitPtr = CB_UnitObject::UnitPtr;

// A field buff that counts the enemies still standing, as the wave mode counts its waves.
class StageTargetEnemyCounter : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "StageTargetEnemyCounter"; }
  void GetStatus(const std::string& key, CSON& object) override {
    // A query for a named key leaves the object untouched; the living count is given only for the
    // empty key.
    if (!key.empty()) return;
    CB_WorldData::UnitList healthy;
    int32_t living = 0;
    for (const auto& unit : CB_Manager::Instance()->TrueWorldData()->GetHealthyUnits(healthy))
      if (unit && unit->m_team == EB_Team::Enemy && unit->IsAlive()) ++living;
    // Adds to the value already in the object, so several field buffs can contribute to one total.
    // Overwriting it would lose what an earlier buff counted.
    object.SetInt("Any", object.GetInt("Any", 0) + living);
  }
};
CLIENT_REGISTER_FIELD_BUFF(StageTargetEnemyCounter, "StageTargetEnemyCounter");

// A battle with a system unit carrying the event subscriber, units named by the script, and the
// events the battle would raise on the system unit.
class StageTargetTest : public unittest::BattleFixture {
 public:
  CB_Manager* Manager() const { return manager; }

 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The order matters: the unit must exist before the buff can go on it, and its id must be set
    // before the manager can find the subscriber through it.
    system = Spawn(EB_Team::World);
    system->AttachBuff(system, "EventSubscriber", nullptr);
    manager->SystemUnitId = system->m_id;
    ASSERT_NE(manager->SystemUnitEventSubscriber(), nullptr);
    // Created last, because targets register their listeners on the subscriber while they are
    // being set up.
    manager->StageTarget = std::make_shared<Targets>(manager);
  }

 public:
  // An aggregate with defaults, so the constants below fill it by position and may stop early.
  // Reordering the fields would change what those constants mean.
  struct UnitKind {
    EB_Team team = EB_Team::Enemy;
    std::string tag;
    bool teamMember = false;
    CPlayerInfo::EOwnership owner = CPlayerInfo::EOwnership::NPC;
    std::string row = "TestUnit";
  };

  // Spawns a unit and tells the battle of it, as unit spawning does.
  void Arrive(const std::string& name, const UnitKind& kind) {
    auto record = unittest::Record(100000);
    record->m_id = kind.row;
    auto unit = Spawn(kind.team, 100000, record);
    // Ownership, tag and member flag are set before the spawn event goes out, since listeners
    // judge the unit when they hear it.
    unit->Ownership = kind.owner;
    if (!kind.tag.empty()) unit->m_status->SetString("UnitTag", kind.tag);
    if (kind.teamMember) unit->m_status->SetBoolean("TeamMember", true);
    // Drops cached status values, so that reads after this see the tag and the flag just written.
    unit->CleanAllCachedStatus();
    units[name] = unit;
    // The event carries just the id, so a listener has to look the unit up in the battle.
    auto event = std::make_shared<CSON>();
    event->SetInt("UnitId", unit->m_id);
    Custom("UnitSpawned", event);
  }
  void Kill(const std::string& name) {
    auto& unit = units.at(name);
    // The damage of 1000000 is ten times the 100000 that Arrive gives its units. The damager id -1
    // belongs to no unit, so the death is not credited to a player's hit.
    unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(-1, 1000000, EB_DamageType::REAL_DAMAGE, false), nullptr,
                                                 EB_EffectSource::CARD));
    // A fatal assertion in a helper leaves the helper alone, and the calling test goes on; the
    // unit's name in the message tells which kill failed.
    ASSERT_FALSE(unit->IsAlive()) << name;
  }
  void Custom(const std::string& name, std::shared_ptr<CSON> param) { RunToEnd(system->OnCustomEvent(name, param)); }
  // Just the wave number varies: Wave(2) sends {"Wave":2,"MaxWave":5}.
  void Wave(int32_t wave) { Custom("WaveChange", Params("{\"Wave\":" + std::to_string(wave) + ",\"MaxWave\":5}")); }
  void TickAt(float tick) {
    // The world clock is moved before the tick is raised, so that whoever handles the tick reads
    // the new time.
    manager->TrueWorldData()->m_timeTick(tick);
    RunToEnd(system->OnTick());
  }
  // Raises the after-action callback with a bare node that holds a category and nothing else. No
  // card is played, so world state does not change apart from what listeners do.
  void Act(const std::string& name, EActionCategory category) {
    auto node = std::make_shared<CB_ActionNode>();
    node->actionContainer = std::make_shared<CB_ActionContainer>();
    node->actionContainer->m_actionData = std::make_shared<CB_ActionData>();
    node->actionContainer->m_actionData->m_category = category;
    RunToEnd(system->OnAfterAnyUnitAction(units.at(name), node));
  }
  void Hit(const std::string& damager, int32_t damage) {
    // The right side of an assignment is evaluated first in C++17, so count runs before operator[]
    // on the left creates the entry. The first hit therefore spawns the target and later hits
    // reuse it. It starts with 1000000, far above the 2000 that the hits in the script add up to.
    units["_target"] = units.count("_target") ? units["_target"] : Spawn(EB_Team::Enemy, 1000000);
    // The damage carries the damager's id, which is how a listener can tell a player's hit from an
    // enemy's. The damager must have arrived earlier, as at() throws for an unknown name.
    units["_target"]->Damage(std::make_shared<CB_DamageInfo>(
        CB_Damage(units.at(damager)->m_id, damage, EB_DamageType::REAL_DAMAGE, false), nullptr, EB_EffectSource::CARD));
  }

  UnitPtr system;
  std::map<std::string, UnitPtr> units;
};

using Counters = std::map<std::string, int32_t>;
// The counters map also decides which keys are read back. An empty map checks the finished answer
// alone.
struct ScriptStep {
  std::string what;
  std::function<void(StageTargetTest&)> act;
  bool finished;
  Counters counters;
};
struct Script {
  // Becomes part of the test's name in GoogleTest, so it must be unique in the table and hold just
  // letters, digits and underscores.
  std::string name;
  std::string param;
  std::vector<ScriptStep> steps;  // the first step is the game start (its act may be empty)
};

const StageTargetTest::UnitKind Enemy{};
// The tag is the sole difference from Enemy, so a counter that moves for one and not the other
// must be looking at the tag.
const StageTargetTest::UnitKind Boss{EB_Team::Enemy, "Boss"};
const StageTargetTest::UnitKind Elite{EB_Team::Enemy, "Elite"};
const StageTargetTest::UnitKind Member{EB_Team::Player1, "", true, CPlayerInfo::EOwnership::SELF};
// On the same side as Member but without the flag, which separates being a team member from merely
// fighting for Player1.
const StageTargetTest::UnitKind Guest{EB_Team::Player1, "", false, CPlayerInfo::EOwnership::FRIEND};
const StageTargetTest::UnitKind Ally{EB_Team::Player2, "", false, CPlayerInfo::EOwnership::STRANGER};
const StageTargetTest::UnitKind Neutral{EB_Team::World};
const StageTargetTest::UnitKind Hero{EB_Team::Player1, "", true, CPlayerInfo::EOwnership::SELF, "Hero"};
// Shares the row "Hero" with the player's Hero but stands on the enemy side, to show whether a
// target matches by row or by team.
const StageTargetTest::UnitKind EnemyHero{EB_Team::Enemy, "", false, CPlayerInfo::EOwnership::NPC, "Hero"};

// These helpers return the action instead of running it. They capture by copy because Scripts has
// long returned when the step runs, and a reference would dangle. Inside a test body the same name
// finds the fixture's method, which acts at once.
auto Arrive(std::string name, StageTargetTest::UnitKind kind) {
  return [=](StageTargetTest& t) { t.Arrive(name, kind); };
}
auto Kill(std::string name) {
  return [=](StageTargetTest& t) { t.Kill(name); };
}
auto Wave(int32_t wave) {
  return [=](StageTargetTest& t) { t.Wave(wave); };
}
auto TickAt(float tick) {
  return [=](StageTargetTest& t) { t.TickAt(tick); };
}
auto Act(std::string name, EActionCategory category) {
  return [=](StageTargetTest& t) { t.Act(name, category); };
}
auto Hit(std::string name, int32_t damage) {
  return [=](StageTargetTest& t) { t.Hit(name, damage); };
}
// The JSON is parsed when the step runs, so each run of the step sends a new object.
auto Send(std::string event, std::string json) {
  return [=](StageTargetTest& t) { t.Custom(event, Params(json)); };
}
// Attached after the start step, so one script shows the target both without a counting buff and
// with one.
auto CountTheEnemy() {
  return [](StageTargetTest& t) { t.Manager()->TrueWorldData()->AttachFieldBuff("StageTargetEnemyCounter", nullptr); };
}
// An empty function, which the test skips; the step then checks the state right after GameStart.
const std::function<void(StageTargetTest&)> Start;

// The largest hit before a player has hit at all. It lies below any real damage, so the first
// player hit replaces it: 300 follows INT32_MIN in the script.
constexpr int32_t NoHit = INT32_MIN;

// Some rows put an old counter into the parameter, such as _enemyCount 7, _teamUnitCount 4,
// _casualty 3 or _currentTick 50, and expect 0 after the start. A new game must not go on from
// numbers found in the row.
std::vector<Script> Scripts() {
  // Tag counters start at -1, meaning none seen yet, because 0 means finished; starting at 0 would
  // win the stage before a boss appeared. The first spawn sets 1 and not 0. With two bosses the
  // count runs -1, 1, 2, then 1 and 0 as they die, and only the last value finishes the target.
  return {
      // No field buff counts the enemy: nothing is left to kill, whoever comes and goes.
      {"KillAllEnemyWithoutACountingFieldBuffIsReachedAtOnce", R"({"KillAllEnemy":{},"_enemyCount":7})",
       {{"start", Start, true, {{"_enemyCount", 0}}},
        {"enemy spawns", Arrive("e", Enemy), true, {{"_enemyCount", 0}}},
        {"boss spawns", Arrive("b", Boss), true, {{"_enemyCount", 0}}},
        {"enemy dies", Kill("e"), true, {{"_enemyCount", 0}}}}},
      {"KillAllEnemyTakesWhatTheFieldBuffsCount", R"({"KillAllEnemy":{}})",
       {{"start", Start, true, {{"_enemyCount", 0}}},
        {"a field buff counts", CountTheEnemy(), true, {{"_enemyCount", 0}}},
        {"enemy spawns", Arrive("e", Enemy), false, {{"_enemyCount", 1}}},
        {"boss spawns", Arrive("b", Boss), false, {{"_enemyCount", 2}}},
        {"others are no enemies", Arrive("n", Neutral), false, {{"_enemyCount", 2}}},
        {"member", Arrive("m", Member), false, {{"_enemyCount", 2}}},
        {"enemy dies", Kill("e"), false, {{"_enemyCount", 1}}},
        {"member dies", Kill("m"), false, {{"_enemyCount", 1}}},
        {"boss dies", Kill("b"), true, {{"_enemyCount", 0}}}}},
      {"KillBossCountsBossSpawnsAgainstBossDeaths", R"({"KillBoss":{}})",
       {{"start", Start, false, {{"_bossCount", -1}}},
        {"boss a", Arrive("a", Boss), false, {{"_bossCount", 1}}},
        {"boss b", Arrive("b", Boss), false, {{"_bossCount", 2}}},
        {"untagged", Arrive("m", Enemy), false, {{"_bossCount", 2}}},
        {"a dies", Kill("a"), false, {{"_bossCount", 1}}},
        {"untagged dies", Kill("m"), false, {{"_bossCount", 1}}},
        {"b dies", Kill("b"), true, {{"_bossCount", 0}}}}},
      {"KillAllUnitWithTagCountsItsTagAndDropsBelowZeroOnAnUncountedDeath",
       R"({"KillAllUnitWithTag":{"UnitTag":"Elite"}})",
       {{"start", Start, false, {{"_unitCount", -1}}},
        {"boss", Arrive("b", Boss), false, {{"_unitCount", -1}}},
        {"elite", Arrive("e", Elite), false, {{"_unitCount", 1}}},
        {"boss dies", Kill("b"), false, {{"_unitCount", 1}}},
        {"elite dies", Kill("e"), true, {{"_unitCount", 0}}},
        {"elite spawned unheard dies",
         [](StageTargetTest& t) {
           // Spawned through the world data without the UnitSpawned event, so the target has not
           // counted this unit.
           auto record = unittest::Record(10);
           auto unit = t.Manager()->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(), CRotation(),
                                                              EB_Team::Enemy, -1, "");
           // The tag makes the death match, so the count drops from 0 to -1 and the target is no
           // longer finished.
           unit->m_status->SetString("UnitTag", "Elite");
           unit->CleanAllCachedStatus();
           // Kill finds its unit by name in this map, so the unit has to be entered by hand.
           t.units["x"] = unit;
           t.Kill("x");
         },
         false,
         {{"_unitCount", -1}}}}},
      {"AllTeammateDeadRecountsTheLivingTeamMembers", R"({"AllTeammateDead":{},"_teamUnitCount":4})",
       {{"start", Start, true, {{"_teamUnitCount", 0}}},
        {"member a", Arrive("a", Member), false, {{"_teamUnitCount", 1}}},
        {"guest", Arrive("g", Guest), false, {{"_teamUnitCount", 1}}},
        {"member b", Arrive("b", Member), false, {{"_teamUnitCount", 2}}},
        {"a dies", Kill("a"), false, {{"_teamUnitCount", 1}}},
        {"b dies", Kill("b"), true, {{"_teamUnitCount", 0}}}}},
      {"AllTeammateDeadByWaveNeedsBothTheWipeAndTheWave",
       R"({"AllTeammateDeadByWave":{"CompareType":"GreaterEqual","Value":2}})",
       {{"start", Start, false, {{"_teamUnitCount", 0}, {"_waveCount", 0}}},
        {"member", Arrive("a", Member), false, {{"_teamUnitCount", 1}, {"_waveCount", 0}}},
        {"wave 1", Wave(1), false, {{"_teamUnitCount", 1}, {"_waveCount", 1}}},
        {"member dies", Kill("a"), false, {{"_teamUnitCount", 0}, {"_waveCount", 1}}},
        {"wave 2", Wave(2), true, {{"_teamUnitCount", 0}, {"_waveCount", 2}}}}},
      {"WaveReachedComparesTheLatestWave", R"({"WaveReached":{"CompareType":"Equal","Value":3}})",
       {{"start", Start, false, {{"_waveCount", 0}}},
        {"wave 2", Wave(2), false, {{"_waveCount", 2}}},
        {"wave 3", Wave(3), true, {{"_waveCount", 3}}},
        {"another event", Send("Other", R"({"Wave":9})"), true, {{"_waveCount", 3}}},
        {"wave 4", Wave(4), false, {{"_waveCount", 4}}},
        {"wave without number", Send("WaveChange", "{}"), false, {{"_waveCount", 0}}}}},
      {"WaveReachedDefaultsToGreaterThanZero", R"({"WaveReached":{}})",
       {{"start", Start, false, {{"_waveCount", 0}}}, {"wave 1", Wave(1), true, {{"_waveCount", 1}}}}},
      {"RoomBeatenOfZeroRoomsHoldsWithTheParameterUnset", R"({"RoomBeaten":0})", {{"start", Start, true, {}}}},
      {"RoomBeatenDefaultsToTenRooms", R"({"RoomBeaten":"many"})", {{"start", Start, false, {}}}},
      {"NoTeammateDeadFailsOnATeamMembersDeathOnly", R"({"NoTeammateDead":{},"_casualty":3})",
       {{"start", Start, true, {{"_casualty", 0}}},
        {"units", [](StageTargetTest& t) {
           // One unit of each sort, so the three deaths that follow show that the flag decides:
           // the enemy and the guest leave _casualty at 0, and the member raises it to 1.
           t.Arrive("a", Member);
           t.Arrive("g", Guest);
           t.Arrive("e", Enemy);
         }, true, {{"_casualty", 0}}},
        {"enemy dies", Kill("e"), true, {{"_casualty", 0}}},
        {"guest dies", Kill("g"), true, {{"_casualty", 0}}},
        {"member dies", Kill("a"), false, {{"_casualty", 1}}}}},
      {"TickLimitUnderHoldsWhileTheTickIsBelow", R"({"TickLimit":{"Under":10},"_currentTick":50})",
       {{"start", Start, true, {{"_currentTick", 0}}},
        {"tick 9.9", TickAt(9.9f), true, {{"_currentTick", 9}}},
        {"tick 10", TickAt(10.0f), false, {{"_currentTick", 10}}}}},
      {"TickLimitOverHoldsOnceTheTickIsAbove", R"({"TickLimit":{"Over":10}})",
       {{"start", Start, false, {{"_currentTick", 0}}},
        {"tick 10.5", TickAt(10.5f), false, {{"_currentTick", 10}}},
        {"tick 11", TickAt(11.0f), true, {{"_currentTick", 11}}}}},
      {"TickLimitWithoutBoundsNeverHolds", R"({"TickLimit":{"Under":"soon"}})",
       {{"start", Start, false, {{"_currentTick", 0}}}, {"tick 3", TickAt(3.0f), false, {{"_currentTick", 3}}}}},
      {"WeaponLimitCountsCardsOfPlayersUnits", R"({"WeaponLimit":1})",
       {{"start", Start, true, {{"_useCount", 0}}},
        {"units", [](StageTargetTest& t) {
           // With a limit of 1 the player's first card still holds. The enemy's card and the
           // player's move leave the count at 1, and the second player card makes it 2 and breaks
           // the limit.
           t.Arrive("p", Member);
           t.Arrive("n", Enemy);
         }, true, {{"_useCount", 0}}},
        {"player card", Act("p", EActionCategory::CARD), true, {{"_useCount", 1}}},
        {"npc card", Act("n", EActionCategory::CARD), true, {{"_useCount", 1}}},
        {"player move", Act("p", EActionCategory::MOVE), true, {{"_useCount", 1}}},
        {"player card again", Act("p", EActionCategory::CARD), false, {{"_useCount", 2}}}}},
      {"WeaponLimitWithoutLimitNeverHolds", R"({"WeaponLimit":"x"})", {{"start", Start, false, {{"_useCount", 0}}}}},
      {"DeathLimitAllowsTheConfiguredCasualties", R"({"DeathLimit":1})",
       {{"start", Start, true, {{"_casualty", 0}}},
        {"units", [](StageTargetTest& t) {
           // The limit itself is still allowed: with 1 configured, the first death holds and the
           // second one fails.
           t.Arrive("a", Member);
           t.Arrive("b", Member);
         }, true, {{"_casualty", 0}}},
        {"a dies", Kill("a"), true, {{"_casualty", 1}}},
        {"b dies", Kill("b"), false, {{"_casualty", 2}}}}},
      {"KillLimitCountsKillsOfUnitsOfNeitherPlayer", R"({"KillLimit":1})",
       {{"start", Start, true, {{"_killCount", 0}}},
        {"units", [](StageTargetTest& t) {
           // Covers three sides. The enemy and the neutral unit count as kills and the Player2
           // ally does not, so _killCount goes 1, 1, 2 and passes the limit of 1 on the last
           // death.
           t.Arrive("e", Enemy);
           t.Arrive("a", Ally);
           t.Arrive("w", Neutral);
         }, true, {{"_killCount", 0}}},
        {"enemy dies", Kill("e"), true, {{"_killCount", 1}}},
        {"ally dies", Kill("a"), true, {{"_killCount", 1}}},
        {"neutral dies", Kill("w"), false, {{"_killCount", 2}}}}},
      {"UnitIdNotDeadFailsForGoodOnAnyDeathOfThatUnitRow", R"({"UnitIdNotDead":"Hero"})",
       {{"start", Start, true, {{"_casualty", 0}}},
        {"units", [](StageTargetTest& t) {
           // The member uses the row "TestUnit" and its death is ignored, while both heroes share
           // the row "Hero". Their deaths bring _casualty to 1 and then 2, whichever side they
           // fought on.
           t.Arrive("m", Member);
           t.Arrive("h", EnemyHero);
           t.Arrive("p", Hero);
         }, true, {{"_casualty", 0}}},
        {"other member dies", Kill("m"), true, {{"_casualty", 0}}},
        {"enemy's hero dies", Kill("h"), false, {{"_casualty", 1}}},
        {"own hero dies", Kill("p"), false, {{"_casualty", 2}}}}},
      {"MinDamageInSingleAttackKeepsThePlayersLargestHit", R"({"MinDamageInSingleAttack":500})",
       {{"start", Start, false, {{"_maxDamageInSingleAttack", NoHit}}},
        {"units", [](StageTargetTest& t) {
           // The enemy's 1000 is ignored although it exceeds the required 500. The player's 300 is
           // recorded but too small, 600 reaches the goal, and a later 100 does not lower the
           // maximum.
           t.Arrive("p", Member);
           t.Arrive("n", Enemy);
         }, false, {{"_maxDamageInSingleAttack", NoHit}}},
        {"npc hits 1000", Hit("n", 1000), false, {{"_maxDamageInSingleAttack", NoHit}}},
        {"player hits 300", Hit("p", 300), false, {{"_maxDamageInSingleAttack", 300}}},
        {"player hits 600", Hit("p", 600), true, {{"_maxDamageInSingleAttack", 600}}},
        {"player hits 100", Hit("p", 100), true, {{"_maxDamageInSingleAttack", 600}}}}},
      {"TextIsNeverReached", R"({"Text":{},"LzId":""})",
       {{"start", Start, false, {}}, {"units die", [](StageTargetTest& t) {
           // This target has no counters to compare, so the step shows just that a member's death
           // does not finish it.
           t.Arrive("a", Member);
           t.Kill("a");
         }, false, {}}}},
  };
}

class StageTargetScript : public StageTargetTest, public ::testing::WithParamInterface<Script> {
 protected:
  static Counters Read(const std::shared_ptr<IStageTarget>& target, const Counters& like) {
    Counters read;
    auto state = target->GetState();
    // The odd fallback makes a missing counter fail the comparison; a fallback of 0 would pass
    // wherever 0 is expected.
    for (const auto& [key, value] : like) read[key] = state->GetInt(key, -12345);
    return read;
  }
};

// Each script raises its events on the battle's system unit and checks the target after each step;
// the captured state, stored and read back as a saved battle would, gives a target that goes on
// from the same counters.
TEST_P(StageTargetScript, FollowsItsEventsAndResumesWithItsCounters) {
  const Script& script = GetParam();
  auto row = Params(script.param);
  // Targets write counters into the object they hold, so the battle has to give them one separate
  // from the stage row. Comparing the text before and after shows that nothing leaked into the
  // row.
  const std::string rowBefore = row->ToJsonString();
  manager->StageTarget->SetTarget({row}, {}, {}, {});
  ASSERT_EQ(manager->StageTarget->Win.size(), 1u);
  auto target = manager->StageTarget->Win[0];
  // Runs before the loop, so the first step already sees counters as the start left them.
  manager->StageTarget->GameStart();
  for (const ScriptStep& step : script.steps) {
    SCOPED_TRACE(step.what);
    // Calling an empty std::function would throw, so the start step's empty action is tested
    // first.
    if (step.act) step.act(*this);
    EXPECT_EQ(target->Finished(), step.finished);
    EXPECT_EQ(Read(target, step.counters), step.counters);
  }
  EXPECT_EQ(row->ToJsonString(), rowBefore) << "the stage row's object stays as it was";

  Targets::State state = manager->StageTarget->GetCurrentState();
  ASSERT_EQ(state.win.size(), 1u);
  // The trip through the stored form makes a new object. The resumed target thus shares nothing
  // with the one still running, and a value that cannot be stored would show up as a difference.
  auto stored = CSON::FromStored(state.win[0]->ToStored());
  ASSERT_NE(stored, nullptr);
  Targets::State saved;
  saved.win = {stored};
  EXPECT_TRUE(Targets::CheckState("stage", saved));
  // A second set on the same manager, resumed without GameStart. It must match the script's last
  // step: the DeathLimit script, for example, resumes with _casualty 2 and is still unfinished.
  Targets resumed(manager);
  resumed.ResumeState(saved);
  ASSERT_EQ(resumed.Win.size(), 1u);
  EXPECT_EQ(resumed.Win[0]->Finished(), script.steps.back().finished);
  EXPECT_EQ(Read(resumed.Win[0], script.steps.back().counters), script.steps.back().counters);
}

INSTANTIATE_TEST_SUITE_P(Targets, StageTargetScript, ::testing::ValuesIn(Scripts()),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.name; });

TEST_F(StageTargetTest, TheFactoryTakesTheFirstKnownKeyAndNothingForAnObjectWithout) {
  // TickLimit is written first, yet KillBoss is expected: the order of the factory's own table
  // decides, not the order in the object.
  auto both = IStageTarget::GetStageTarget(Params(R"({"TickLimit":{"Under":3},"KillBoss":{}})"));
  EXPECT_NE(std::dynamic_pointer_cast<KillBoss>(both), nullptr);
  std::vector<std::string> logged;
  const int handler = engine::Debug::AddHandler([&](const engine::LogEntry& e) { logged.push_back(e.message); });
  // Neither key selects a target: "Boss" is not a known key, and "_bossCount" is a counter that
  // says nothing without its target's key.
  EXPECT_EQ(IStageTarget::GetStageTarget(Params(R"({"Boss":1,"_bossCount":2})")), nullptr);
  EXPECT_EQ(IStageTarget::GetStageTarget(nullptr), nullptr);
  // The row without a known key is dropped silently and the other still builds, even though its
  // value is a number and not an object.
  manager->StageTarget->SetTarget({Params(R"({"Nothing":1})"), Params(R"({"StageClear":1})")}, {}, {}, {});
  // Removed before the assertions because the handler refers to a local vector, and a failing
  // ASSERT would return with the handler still registered.
  engine::Debug::RemoveHandler(handler);
  EXPECT_TRUE(logged.empty());
  ASSERT_EQ(manager->StageTarget->Win.size(), 1u);
  EXPECT_NE(std::dynamic_pointer_cast<StageClear>(manager->StageTarget->Win[0]), nullptr);
}

TEST_F(StageTargetTest, AnUnknownWinRowOrASavedTargetWithoutItsCounterIsRefusedAndOtherUnknownRowsAreSkipped) {
  const auto row = [](const char* json) { return Targets::ParamList{Params(json)}; };
  const Targets::ParamList none;
  // One call of CheckTargets: four lists, whether they are accepted, and a piece of text expected
  // in the log line.
  struct Case {
    const char* name;
    Targets::ParamList win, lose, extra, clear;
    bool accepted;
    const char* line;  // the error (refused) or the warning (skipped) it logs, empty for none
  };
  // A stage is refused when no usable win row remains. An unknown win row alone is an error, but
  // beside a KillBoss row it is just a warning, as are unknown lose, extra and clear rows.
  const std::vector<Case> cases{
      {"known rows", row(R"({"KillBoss":{}})"), row(R"({"AllTeammateDead":{}})"), none, none, true, ""},
      {"unknown win row", row(R"({"KillEveryone":{}})"), none, none, none, false, "KillEveryone"},
      {"empty win row", {nullptr}, none, none, none, false, "an empty target"},
      {"unknown win row beside a known one", Targets::ParamList{Params(R"({"KillBoss":{}})"), Params(R"({"KillEveryone":{}})")},
       none, none, none, true, "KillEveryone"},
      {"unknown lose row", row(R"({"KillBoss":{}})"), row(R"({"LoseSlowly":{}})"), none, none, true, "LoseSlowly"},
      {"unknown extra row", row(R"({"KillBoss":{}})"), none, row(R"({"KillEveryone":{}})"), none, true, "KillEveryone"},
      {"unknown clear row", row(R"({"KillBoss":{}})"), none, none, row(R"({"ClearAll":{}})"), true, "ClearAll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture logs;
    EXPECT_EQ(Targets::CheckTargets("Stage_1", c.win, c.lose, c.extra, c.clear), c.accepted);
    // A refusal is logged as an error and a skipped row as a warning, so the same text is looked
    // for under a different type.
    const engine::LogType kind = c.accepted ? engine::LogType::Warning : engine::LogType::Error;
    if (*c.line) {
      EXPECT_EQ(logs.Count(kind, c.line), 1u);
      // Exactly one line may name the stage, so a problem reported twice fails the case.
      EXPECT_EQ(logs.Count(kind, "Stage_1"), 1u);
    } else {
      EXPECT_EQ(logs.Count(engine::LogType::Warning, "Stage_1") + logs.Count(engine::LogType::Error, "Stage_1"), 0u);
    }
    // The battle builds nothing for a skipped row and the rest as they stand.
    if (c.accepted) {
      manager->StageTarget->SetTarget(c.win, c.lose, c.extra, c.clear);
      // Holds for the accepted case with two win rows as well, since the unknown one is left out.
      // The extra and clear lists of accepted cases are empty or hold one unknown row, so both end
      // up empty.
      EXPECT_EQ(manager->StageTarget->Win.size(), 1u);
      EXPECT_TRUE(manager->StageTarget->ExtraTargets.empty());
      EXPECT_TRUE(manager->StageTarget->ClearTargets.empty());
    }
  }

  // A saved state: a known target needs its counters, an unknown lose row is skipped as above.
  std::vector<std::string> errors;
  // Collects errors alone, so the warning for a skipped lose row does not disturb the count of two
  // below.
  const int handler = engine::Debug::AddHandler([&](const engine::LogEntry& e) {
    if (e.type == engine::LogType::Error) errors.push_back(e.message);
  });
  Targets::State state;
  // A known target without its _currentTick cannot be resumed, so the state is refused.
  state.lose = {Params(R"({"TickLimit":{"Over":3}})")};
  EXPECT_FALSE(Targets::CheckState("Stage_3", state));
  // With the counter present the state passes, although an unknown lose row stands beside it.
  state.lose = {Params(R"({"TickLimit":{"Over":3},"_currentTick":2})"), Params(R"({"LoseSlowly":{}})")};
  EXPECT_TRUE(Targets::CheckState("Stage_3", state));
  // The lose list stays valid from the step before, so this refusal comes from the unknown win row
  // alone.
  state.win = {Params(R"({"KillEveryone":{}})")};
  EXPECT_FALSE(Targets::CheckState("Stage_4", state));
  engine::Debug::RemoveHandler(handler);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Stage_3"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("_currentTick"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("KillEveryone"), std::string::npos) << errors[1];

  // A counter that is missing or of the wrong kind reads as its default.
  auto boss = IStageTarget::GetStageTarget(Params(R"({"KillBoss":{},"_bossCount":"zero"})"));
  // The fallback 99 differs from the expected -1, so the check also shows that the default was
  // written back into the state.
  EXPECT_EQ(boss->GetState()->GetInt("_bossCount", 99), -1);
}

TEST_F(StageTargetTest, StageClearFollowsTheClearTargetsAndAnEmptyClearListIsClear) {
  auto& targets = *manager->StageTarget;
  // With no clear targets the stage counts as clear at once, and no GameStart is needed for that.
  targets.SetTarget({Params(R"({"StageClear":{}})")}, {}, {}, {});
  EXPECT_TRUE(manager->IsGameClear());
  EXPECT_TRUE(targets.Win[0]->Finished());
  // Replaces the earlier lists. The KillBoss clear target starts at -1, so StageClear is
  // unfinished until a boss has both arrived and died.
  targets.SetTarget({Params(R"({"StageClear":{}})")}, {}, {Params(R"({"Text":{}})")}, {Params(R"({"KillBoss":{}})")});
  targets.GameStart();
  EXPECT_FALSE(targets.Win[0]->Finished());
  Arrive("b", Boss);
  Kill("b");
  EXPECT_TRUE(manager->IsGameClear());
  EXPECT_TRUE(targets.Win[0]->Finished());
  EXPECT_FALSE(targets.ExtraTargets[0]->CanBeExtraTarget());
  EXPECT_EQ(targets.ExtraTargets[0]->GetText(), "???");
}

TEST_F(StageTargetTest, ClassLimitJudgesThePlayersTeamAtGameStart) {
  auto team = std::make_shared<CB_TeamData>();
  team->m_unit.resize(2);
  // Ids without a table row, so the class of these units cannot be looked up.
  team->m_unit[0].m_unitId = "_Unit_NotInTheTables";
  team->m_unit[1].m_unitId = "_Unit_NorThisOne";
  // Must be in place before GameStart, which is the moment the team is judged.
  manager->TrueWorldData()->GetTeamStatus(EB_Team::Player1)->teamData = team;
  // A unit whose row is missing satisfies All and None but not Include.
  for (auto [json, reached] : std::vector<std::pair<std::string, bool>>{
           {R"({"ClassLimit":{"All":"Sword"}})", true},
           {R"({"ClassLimit":{"None":"Sword"}})", true},
           {R"({"ClassLimit":{"Include":"Sword"}})", false},
           {R"({"ClassLimit":{"Include":"Sword","All":"Bow"}})", true},
           {R"({"ClassLimit":{}})", false}}) {
    // The cases show that one satisfied condition is enough: Include fails for these units, yet
    // Include together with All is reached. With no condition given the target is not reached.
    SCOPED_TRACE(json);
    manager->StageTarget->SetTarget({Params(json)}, {}, {}, {});
    auto target = manager->StageTarget->Win[0];
    EXPECT_FALSE(target->Finished()) << "judged only at game start";
    manager->StageTarget->GameStart();
    EXPECT_EQ(target->Finished(), reached);
    Targets resumed(manager);
    Targets::State state = manager->StageTarget->GetCurrentState();
    // The resumed set is not started again, so its answer comes from the saved flags and not from
    // judging the team a second time.
    resumed.ResumeState(state);
    EXPECT_EQ(resumed.Win[0]->Finished(), reached) << "the flags are saved";
  }
}

// Outside a battle (stage pages) targets are built only for their texts and read their saved
// counters as they stand.
class StageTargetSystemUnit : public unittest::BattleFixture {};

TEST_F(StageTargetSystemUnit, ASystemUnitWithoutSubscriberIsGivenOneThatTheTargetsHear) {
  EXPECT_EQ(manager->SystemUnitEventSubscriber(), nullptr) << "no system unit yet";
  auto system = Spawn(EB_Team::World);
  manager->SystemUnitId = system->m_id;
  auto subscriber = manager->SystemUnitEventSubscriber();
  ASSERT_NE(subscriber, nullptr);
  EXPECT_EQ(manager->SystemUnitEventSubscriber(), subscriber) << "found once, then kept";
  // A limit of 0 holds while nothing has died. The target is built directly, without SetTarget or
  // GameStart, so hearing the death below proves that it subscribed during SetUp.
  auto kills = IStageTarget::GetStageTarget(Params(R"({"KillLimit":0})"));
  EXPECT_TRUE(kills->Finished());
  Spawn(EB_Team::Enemy)->Damage(std::make_shared<CB_DamageInfo>(
      CB_Damage(-1, 1000000, EB_DamageType::REAL_DAMAGE, false), nullptr, EB_EffectSource::CARD));
  EXPECT_EQ(kills->GetState()->GetInt("_killCount", 0), 1);
  // One kill exceeds the limit of 0.
  EXPECT_FALSE(kills->Finished());
}

class StageTargetOutsideBattle : public engine::testing::EngineFixture {};

TEST_F(StageTargetOutsideBattle, TargetsSubscribeToNothingAndKeepTheirSavedCounters) {
  // Precondition of the whole test: with a live manager the targets would subscribe, and a
  // battle's start replaces saved counts.
  ASSERT_FALSE(CB_Manager::IsInstanceExist());
  auto enemy = IStageTarget::GetStageTarget(Params(R"({"KillAllEnemy":{},"_enemyCount":3})"));
  EXPECT_FALSE(enemy->Finished());
  EXPECT_EQ(enemy->GetState()->GetInt("_enemyCount", 0), 3);
  // A missing _enemyCount reads as 10 here; the fallback of 0 in GetInt would show if the target
  // had not written it.
  EXPECT_EQ(IStageTarget::GetStageTarget(Params(R"({"KillAllEnemy":{}})"))->GetState()->GetInt("_enemyCount", 0), 10);
  EXPECT_TRUE(IStageTarget::GetStageTarget(Params(R"({"StageClear":{}})"))->Finished());
  // The same parameter is reached at once in the battle script above, but without a battle it is
  // not.
  EXPECT_FALSE(IStageTarget::GetStageTarget(Params(R"({"RoomBeaten":0})"))->Finished());
  EXPECT_EQ(IStageTarget::GetStageTarget(Params(R"({"TickLimit":{}})"))->GetText(), "");
  EXPECT_EQ(IStageTarget::GetStageTarget(Params(R"({"Text":{},"LzId":"No.Such.Text"})"))->GetText(), "???");
}

}  // namespace
