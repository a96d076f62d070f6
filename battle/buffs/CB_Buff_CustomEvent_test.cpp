// Custom-event senders and timers.
#include "battle/buffs/CB_Buff_CustomEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_Buff_Timer.h"
#include "battle/core/BattleTestSupport.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::BuffOf;
using unittest::Params;
using unittest::RunToEnd;

// The listener's parameters. A heard "Ping" hands its owner a marker buff with the Id "heard", and
// the marker's own ReplaceType "None" lets markers pile up, so their number on a unit equals the
// number of events it heard.
constexpr const char* kHeard =
    R"({"Event":["Ping"],"Buff":[{"Type":"LiveEmpty","Id":"heard","ReplaceType":"None"}],"ReplaceType":"None"})";

// Reads the marker count off the unit. It takes no snapshot, so a caller that wants the events of
// one step has to compare two counts or clear the markers first.
int Heard(const CB_UnitObject& unit) { return static_cast<int>(CB_Buff::GetBuffOnUnitByBuffId(unit, "heard").size()); }

// Five listening units on two sides: the sender, an ally, an enemy, and one summon for the sender
// and one for the enemy.
class CustomEventTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn(EB_Team::Player1);
    ally = Spawn(EB_Team::Player1);
    enemy = Spawn(EB_Team::Enemy);
    summon = Spawn(EB_Team::Player1);
    // The "Spawner" status is what makes this unit a summon: it holds the id of the unit that
    // spawned it.
    summon->m_status->SetInt("Spawner", owner->m_id);
    enemySummon = Spawn(EB_Team::Enemy);
    enemySummon->m_status->SetInt("Spawner", enemy->m_id);
    for (const auto& u : {owner, ally, enemy, summon, enemySummon}) u->AttachBuff(u, "OnCustomEvent", Params(kHeard));
  }
  // Sends one event from the owner and returns the marker counts in the fixed order owner, ally,
  // enemy, summon, enemy's summon. The settings are spliced in after a comma, so they must hold at
  // least one member.
  std::vector<int> Send(const std::string& settings) {
    auto record = owner->AttachBuff(owner, "CustomEvent", Params("{\"Event\":\"Ping\"," + settings + "}"));
    // The sender is gone by the time AttachBuff returns: its record is dead and the owner no
    // longer lists a buff of that class.
    EXPECT_TRUE(record->IsBuffDead());
    EXPECT_TRUE(CB_Buff::GetBuffOnUnit(*owner, "CustomEvent").empty());
    std::vector<int> heard;
    for (const auto& u : {owner, ally, enemy, summon, enemySummon}) heard.push_back(Heard(*u));
    return heard;
  }
  CB_UnitObject::UnitPtr owner, ally, enemy, summon, enemySummon;
};

// ALLY covers the owner itself and its summon, since they share its team. The number 6 is read as
// SUMMONS_OF_ALLY, while 9 matches no enumerator and reaches nobody.
TEST_F(CustomEventTest, ReachesTheUnitsOfItsTarget) {
  struct Case {
    const char* settings;
    std::vector<int> heard;  // owner, ally, enemy, summon, enemy's summon
  };
  for (const Case& c : {Case{R"("EventTarget":"SELF")", {1, 0, 0, 0, 0}},
                        Case{R"("EventTarget":"ALLY")", {1, 1, 0, 1, 0}},
                        Case{R"("EventTarget":"ENEMY")", {0, 0, 1, 0, 1}},
                        Case{R"("EventTarget":"SUMMONS_OF_SELF")", {0, 0, 0, 1, 0}},
                        Case{R"("EventTarget":6)", {0, 0, 0, 1, 0}},
                        Case{R"("EventTarget":"WORLD")", {1, 1, 1, 1, 1}},
                        Case{R"("EventTarget":"CASTER")", {1, 0, 0, 0, 0}},
                        Case{R"("EventTarget":9)", {0, 0, 0, 0, 0}},
                        Case{R"("EventTarget":"SELF","Event":"Pong")", {0, 0, 0, 0, 0}}}) {
    // Markers never replace one another, so those of the previous case have to go or they would be
    // counted again.
    for (const auto& u : {owner, ally, enemy, summon, enemySummon})
      for (const auto& r : CB_Buff::GetBuffOnUnitByBuffId(*u, "heard")) u->DetachBuff(r);
    EXPECT_EQ(Send(c.settings), c.heard) << c.settings;
  }
}

TEST_F(CustomEventTest, AWorldEventReachesTheFieldBuffsAfterEveryUnit) {
  manager->TrueWorldData()->AttachFieldBuff("TestTeams", nullptr);
  // Drops whatever was traced up to here, so the comparison below sees the lines of this event
  // alone.
  battletest::SharedTrace().lines.clear();
  EXPECT_EQ(Send(R"("EventTarget":"WORLD")"), (std::vector<int>{1, 1, 1, 1, 1}));
  // The units' markers are already there when Send returns; the field buff's line is looked for
  // after a few frames.
  StepFrames(3);
  EXPECT_EQ(battletest::SharedTrace().lines, (std::vector<std::string>{"event Ping"}));
  battletest::SharedTrace().lines.clear();
  Send(R"("EventTarget":"ALLY")");
  StepFrames(3);
  EXPECT_TRUE(battletest::SharedTrace().lines.empty()) << "only the whole battle's events reach the field";
}

TEST_F(CustomEventTest, APreviewWorldSendsNothingAndTheSenderStillGoes) {
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  // A preview works on its own copies of the units.
  const CB_UnitObject::UnitPtr trueOwner = owner;
  // Ids are shared between the real world and the preview, so the same id now finds the preview's
  // copy.
  owner = manager->WorldData()->GetUnitObject(trueOwner->m_id);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(owner, trueOwner);
  // With owner swapped, the first number is the copy's count and the other four belong to the real
  // units.
  EXPECT_EQ(Send(R"("EventTarget":"SELF")"), (std::vector<int>{0, 0, 0, 0, 0}));
  owner = trueOwner;
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  EXPECT_EQ(Heard(*owner), 0);
  EXPECT_FALSE(CB_Buff::Create("CustomEvent")->IsCloneOnUnit(EUnitCloneMode::ANIMATION));
}

// ---- Timers ----

class TimerTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    owner = Spawn(EB_Team::Player1);
  }
  // The ticks (1-based) on which the timer fired, and "_Timer" after each tick.
  std::pair<std::vector<int>, std::vector<int>> Run(const CB_Buff::BuffDataPtr& record, int ticks) {
    std::vector<int> fired, left;
    // A tick counts as a firing when the marker count rose during it, so two markers in one tick
    // would still give one entry. A missing "_Timer" shows as -1.
    for (int t = 1; t <= ticks; ++t) {
      const int before = Heard(*owner);
      RunToEnd(owner->OnTick());
      if (Heard(*owner) > before) fired.push_back(t);
      left.push_back(record->m_param->GetInt("_Timer", -1));
    }
    return {fired, left};
  }
  // The settings open the object and are followed by a comma, so they must not be empty.
  CB_Buff::BuffDataPtr Timer(const std::string& settings) {
    return owner->AttachBuff(
        owner, "Timer",
        Params("{" + settings + R"(,"Buff":[{"Type":"LiveEmpty","Id":"heard","ReplaceType":"None"}]})"));
  }
  CB_UnitObject::UnitPtr owner;
};

// A period of 3 counts 2, 1 and is back at 3 in the tick that fires, so the first firing is on
// tick 3 and not at the attach.
TEST_F(TimerTest, FiresEveryPeriodOfTicks) {
  auto three = Timer(R"("TimerTick":3)");
  auto [fired, left] = Run(three, 9);
  EXPECT_EQ(fired, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(left, (std::vector<int>{2, 1, 3, 2, 1, 3, 2, 1, 3}));
  // The old timer must go before the next one runs, since both would add markers to the same
  // owner.
  owner->DetachBuff(three);

  // A period of 0 fires on each tick, as a period of 1 would.
  auto zero = Timer(R"("TimerTick":0,"Id":"z")");
  EXPECT_EQ(Run(zero, 3).first, (std::vector<int>{1, 2, 3}));
  owner->DetachBuff(zero);

  // Its times end it at the second firing.
  auto limited = Timer(R"("TimerTick":1,"Times":2,"Id":"t")");
  EXPECT_EQ(Run(limited, 4).first, (std::vector<int>{1, 2}));
  EXPECT_TRUE(limited->IsBuffDead());
}

// One tick of three leaves "_Timer" at 2. The record rebuilt from that state fires on its second
// tick; a restarted count would fire on the third.
TEST_F(TimerTest, AResumedTimerGoesOnCountingWhereItStopped) {
  auto record = Timer(R"("TimerTick":3)");
  Run(record, 1);
  CB_BuffData::State state = record->GetCurrentState();
  EXPECT_EQ(state.m_param->GetInt("_Timer", -1), 2);
  auto resumed = std::make_shared<CB_BuffData>();
  resumed->ResumeState(state);
  // Replaces the whole buff list, so the original timer no longer ticks and a marker can come from
  // the resumed one alone.
  owner->m_buff = {resumed};
  EXPECT_EQ(Run(resumed, 2).first, (std::vector<int>{2}));
}

}  // namespace
