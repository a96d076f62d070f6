// The true world and its view-only snapshots: side indices at spawn, what a death takes away and
// what it leaves, the filters, the clock, the sharing rules of views, turn records, field-buff
// records across a resume, and the delay bands of the time line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "battle/core/BattleTestSupport.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_UnitDelay.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/CB_WorldData_ViewOnly.h"

namespace {

using unittest::Record;
using UnitPtr = CB_UnitObject::UnitPtr;

// Sets the status "Targetable" to its parameter "Value", whatever its type.
class TestTargetableBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestTargetable"; }
  void OnGetStatus(CSON::Element& output) override {
    // Other statuses pass through untouched, and so does "Targetable" when the buff has no
    // "Value": the output then stays as it came in.
    if (output.Key() != "Targetable") return;
    auto record = buffData();
    if (record && record->m_param && record->m_param->IndexOfKey("Value") >= 0)
      record->m_param->Item(record->m_param->IndexOfKey("Value"))->Clone(output);
  }
};
CLIENT_REGISTER_BUFF(TestTargetableBuff, "TestTargetable");

class WorldDataTest : public unittest::BattleFixture {
 protected:
  CB_WorldData_True& World() { return *manager->TrueWorldData(); }
  UnitPtr SpawnAt(EB_Team team, int32_t index, const std::string& name = "") {
    return World().SpawnUnit(Record(), nullptr, CGridVector(), CRotation(), team, index, name);
  }
  // The order matters: the status is written first, then cached answers are dropped so the next
  // read sees "Dead", and the manager is told last, so that whatever it asks during KillUnit finds
  // the unit dead.
  void Kill(const UnitPtr& unit) {
    unit->m_status->SetString("Health", "Dead");
    unit->CleanAllCachedStatus();
    manager->KillUnit(unit->m_id);
  }
};

// Without a free index asked for, a unit gets max(15, its side's largest) + 1, so Enemy goes 16,
// 17, 18. Player1 with just index 2 taken gets max(15, 2) + 1 = 16 although Enemy has a 16 too:
// sides count separately. A free index such as 2 or 0 is kept as asked.
TEST_F(WorldDataTest, SideIndicesAreChosenAboveFifteenWhenAskedForNoneOrATakenOne) {
  EXPECT_EQ(SpawnAt(EB_Team::Enemy, -1)->m_teamIndex, 16);
  EXPECT_EQ(SpawnAt(EB_Team::Enemy, -1)->m_teamIndex, 17);
  EXPECT_EQ(SpawnAt(EB_Team::Enemy, -1)->m_teamIndex, 18);
  EXPECT_EQ(SpawnAt(EB_Team::Player1, 2)->m_teamIndex, 2);
  EXPECT_EQ(SpawnAt(EB_Team::Player1, 2)->m_teamIndex, 16);
  EXPECT_EQ(SpawnAt(EB_Team::Player1, 0)->m_teamIndex, 0);
  // A side index is looked up by the first unit of the side that has it.
  EXPECT_EQ(World().GetTeamUnit(EB_Team::Player1, 16)->m_teamIndex, 16);
  EXPECT_EQ(World().GetTeamUnit(EB_Team::Player1, 5), nullptr);
}

TEST_F(WorldDataTest, AKilledUnitLeavesTheQueueAndItsSideButStaysInTheWorld) {
  auto a = SpawnAt(EB_Team::Player1, 0, "a");
  auto b = SpawnAt(EB_Team::Enemy, 0, "b");
  Kill(b);
  CB_WorldData::UnitList list;
  EXPECT_EQ(World().GetHealthyUnits(list), (CB_WorldData::UnitList{a}));
  EXPECT_EQ(World().m_unitQueueId(), (std::vector<int32_t>{a->m_id}));
  EXPECT_TRUE(World().GetTeamStatus(EB_Team::Enemy)->m_units.empty());
  EXPECT_EQ(World().GetUnitObject(b->m_id), b);
  EXPECT_EQ(World().GetUnitObject("b"), b);
  // GetAllUnits appends to what the list holds.
  CB_WorldData::UnitList all{a, a};
  World().GetAllUnits(all);
  EXPECT_EQ(all, (CB_WorldData::UnitList{a, a, a, b}));
  // A queue id without a unit reads as none.
  World().SetUnitQueue(std::vector<int32_t>{a->m_id, 999});
  // The id form of SetUnitQueue stores its list unchecked, so 999 keeps its place and comes back
  // as null. The form taking units drops nulls instead.
  World().GetUnitQueue(list);
  EXPECT_EQ(list, (CB_WorldData::UnitList{a, nullptr}));
}

// Three units tell the six filters apart: a plain one that passes each, a ghost that fails
// targetable, projectile block and spawn block, and a field that passes the tickable filter alone.
// The expected lists also fix the order, which is the order of spawning.
TEST_F(WorldDataTest, FiltersTestTheirStatusesInOrder) {
  auto unit = SpawnAt(EB_Team::Player1, 0);
  // A hole on the field: not targetable, blocks walkers only.
  auto ghostRecord = Record();
  ghostRecord->m_targetable = false;
  auto ghost = World().SpawnUnit(ghostRecord, nullptr, CGridVector(), CRotation(), EB_Team::Enemy, 0, "");
  ghost->m_block = false;
  ghost->m_hole = true;
  ghost->m_spawnBlock = false;
  ghost->CleanAllCachedStatus();
  auto field = World().SpawnUnit([] {
    auto r = Record();
    r->m_isUnit = false;
    r->m_tickable = true;
    return r;
  }(), nullptr, CGridVector(), CRotation(), EB_Team::World, -1, "");
  CB_WorldData::UnitList list;
  EXPECT_EQ(World().GetHealthyTargetableUnits(list), (CB_WorldData::UnitList{unit}));
  EXPECT_EQ(World().GetHealthyUnitBlockUnits(list), (CB_WorldData::UnitList{unit, ghost}));
  EXPECT_EQ(World().GetHealthyProjectileBlockUnits(list), (CB_WorldData::UnitList{unit}));
  EXPECT_EQ(World().GetHealthySpawnBlockUnits(list), (CB_WorldData::UnitList{unit}));
  EXPECT_EQ(World().GetHealthyTickable(list), (CB_WorldData::UnitList{unit, ghost, field}));
  EXPECT_EQ(World().GetHealthyUnits(list), (CB_WorldData::UnitList{unit, ghost}));
  // The collision queries see the same units.
  std::vector<ICB_CollisionWorld::Unit> circles;
  static_cast<const ICB_CollisionWorld&>(World()).GetHealthyUnitBlockUnits(circles);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[1].id, ghost->m_id);
  ASSERT_NE(World().FindUnit(unit->m_id), nullptr);
  EXPECT_EQ(World().FindUnit(unit->m_id)->team, EB_Team::Player1);
  EXPECT_EQ(World().FindUnit(12345), nullptr);
}

TEST_F(WorldDataTest, TheTargetableFilterHearsTheUnitsBuffsAndReportsAnAnswerOfTheWrongType) {
  struct Case {
    const char* name;
    bool recordTargetable;
    const char* buffValue;  // the buff's "Value" as JSON; null: no buff
    bool dead;
    bool passes;
    size_t notBooleanLogs;
  };
  const Case cases[] = {
      {"plain", true, nullptr, false, true, 0},
      {"untargetable record", false, nullptr, false, false, 0},
      {"dead", true, nullptr, true, false, 0},
      {"a buff hides it", true, "false", false, false, 0},
      {"a buff shows it", false, "true", false, true, 0},
      {"a buff answers a number", true, "1", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = Record();
    record->m_targetable = c.recordTargetable;
    // Units of earlier cases stay in the world, so index -1 lets each take a free one, and the
    // checks below count this unit rather than compare whole lists.
    auto unit = World().SpawnUnit(record, nullptr, CGridVector(), CRotation(), EB_Team::Enemy, -1, "");
    if (c.buffValue)
      unit->AttachBuff(unit, "TestTargetable", CSON::FromJSON(std::string(R"({"Value": )") + c.buffValue + "}"));
    if (c.dead) {
      unit->m_status->SetString("Health", "Dead");
      unit->CleanAllCachedStatus();
    }
    engine::LogCapture log;
    CB_WorldData::UnitList list;
    World().GetHealthyTargetableUnits(list);
    EXPECT_EQ(std::count(list.begin(), list.end(), unit), c.passes ? 1 : 0);
    // Asked again, the kept answer reads the same.
    World().GetHealthyTargetableUnits(list);
    EXPECT_EQ(std::count(list.begin(), list.end(), unit), c.passes ? 1 : 0);
    // The wrong type is reported at each ask: the number case gives 2 * 1 = 2 messages, the others
    // 0. An answer kept without repeating the report would fail here. The id in the text keeps
    // other units' messages out of the count.
    EXPECT_EQ(log.Count(engine::LogType::Log, "Targetable is not a boolean on unit " + std::to_string(unit->m_id)),
              2 * c.notBooleanLogs);
  }
}

// Each case asks the filters until an answer could be kept, makes one change, and asks again. An
// answer kept past the change shows up as a wrong membership or an old position.
TEST_F(WorldDataTest, FilterAnswersAskedAgainFollowEveryChangeOfWhatTheyRead) {
  // Membership of the changed unit in the targetable, unit block, projectile block, spawn block,
  // tickable and healthy lists, in that order.
  using Member = std::array<bool, 6>;
  struct Case {
    const char* name;
    std::function<UnitPtr(const UnitPtr&)> change;  // returns the unit to look for
    Member member;
  };
  const Case cases[] = {
      {"killed",
       [](const UnitPtr& u) {
         u->m_status->SetString("Health", "Dead");
         u->CleanAllCachedStatus();
         return u;
       },
       {false, false, false, false, false, false}},
      {"its life alone asked afresh",
       [](const UnitPtr& u) {
         u->m_status->SetString("Health", "Dead");
         // Drops one cached status instead of the whole set; since each of the six lists depends
         // on Health, that has to be enough to refresh them.
         u->CleanCachedStatus("Health");
         return u;
       },
       {false, false, false, false, false, false}},
      {"a buff hides it",
       [](const UnitPtr& u) {
         // No cached status is dropped by hand here: attaching the buff has to be enough to change
         // the targetable answer. The other five lists stay as they were.
         u->AttachBuff(u, "TestTargetable", CSON::FromJSON(R"({"Value": false})"));
         return u;
       },
       {false, true, true, true, true, true}},
      {"it stops blocking",
       [](const UnitPtr& u) {
         // Both flags go, because a hole by itself still blocks walkers. m_spawnBlock is left
         // alone, so the spawn block list keeps the unit.
         u->m_block = false;
         u->m_hole = false;
         u->CleanAllCachedStatus();
         return u;
       },
       {true, false, false, true, true, true}},
      {"its record becomes a field's",
       [](const UnitPtr& u) {
         auto field = Record();
         field->m_isUnit = false;
         field->m_tickable = true;
         // Replaces the record of a living unit. A record that is not a unit's but is tickable
         // leaves it in the tickable list alone, and again no cached status is dropped by hand.
         u->ReplaceUnitData(field);
         return u;
       },
       {false, false, false, false, true, false}},
      {"a unit spawns",
       [this](const UnitPtr&) { return SpawnAt(EB_Team::Enemy, -1); },
       {true, true, true, true, true, true}},
      {"it moves",
       [](const UnitPtr& u) {
         // A move changes no membership; what it tests is that the collision forms give the new
         // position and rotation, which collisionCount compares.
         u->m_position = CGridVector(7.0f, -3.0f);
         u->m_rotation = CRotation(90.0f);
         return u;
       },
       {true, true, true, true, true, true}},
  };
  // The collision queries' forms of the unit, projectile and spawn block lists: the same units,
  // standing where they stand now.
  const auto collide = [this](size_t filter) {
    std::vector<ICB_CollisionWorld::Unit> circles;
    const ICB_CollisionWorld& world = World();
    if (filter == 1) world.GetHealthyUnitBlockUnits(circles);
    if (filter == 2) world.GetHealthyProjectileBlockUnits(circles);
    if (filter == 3) world.GetHealthySpawnBlockUnits(circles);
    return circles;
  };
  // Counts the unit in a collision list and, on a match, checks its position and rotation against
  // the unit's present ones. A kept list with old positions therefore fails even when its count is
  // right.
  const auto collisionCount = [&](size_t filter, const UnitPtr& unit) {
    const auto circles = collide(filter);
    return std::count_if(circles.begin(), circles.end(), [&](const ICB_CollisionWorld::Unit& c) {
      if (c.id != unit->m_id) return false;
      EXPECT_EQ(c.m_position, unit->m_position) << filter;
      EXPECT_EQ(c.m_rotation, unit->m_rotation) << filter;
      return true;
    });
  };
  const auto ask = [this](size_t filter, CB_WorldData::UnitList& list) -> CB_WorldData::UnitList& {
    switch (filter) {
      case 0: return World().GetHealthyTargetableUnits(list);
      case 1: return World().GetHealthyUnitBlockUnits(list);
      case 2: return World().GetHealthyProjectileBlockUnits(list);
      case 3: return World().GetHealthySpawnBlockUnits(list);
      case 4: return World().GetHealthyTickable(list);
      default: return World().GetHealthyUnits(list);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit that is left alone: it has to stay in each list through the other's change, which
    // catches a refresh that loses units.
    auto stays = SpawnAt(EB_Team::Player1, -1);
    auto changed = SpawnAt(EB_Team::Enemy, -1);
    CB_WorldData::UnitList list;
    for (size_t filter = 0; filter < 6; ++filter) {
      ask(filter, list);
      ask(filter, list);
      // The changed unit must start in each list, or a false in the expected values would prove
      // nothing.
      ASSERT_EQ(std::count(list.begin(), list.end(), changed), 1) << filter;
      if (filter >= 1 && filter <= 3) {
        collisionCount(filter, changed);
        ASSERT_EQ(collisionCount(filter, changed), 1) << filter;
      }
    }
    auto looked = c.change(changed);
    for (size_t filter = 0; filter < 6; ++filter) {
      ask(filter, list);
      EXPECT_EQ(std::count(list.begin(), list.end(), looked), c.member[filter] ? 1 : 0) << filter;
      EXPECT_EQ(std::count(list.begin(), list.end(), stays), 1) << filter;
      // And once more, where the answer may now be kept.
      ask(filter, list);
      EXPECT_EQ(std::count(list.begin(), list.end(), looked), c.member[filter] ? 1 : 0) << filter;
      if (filter >= 1 && filter <= 3)
        for (int again = 0; again < 2; ++again) {
          EXPECT_EQ(collisionCount(filter, looked), c.member[filter] ? 1 : 0) << filter;
          EXPECT_EQ(collisionCount(filter, stays), 1) << filter;
        }
    }
    // The next case starts from units nobody else looks at.
    Kill(stays);
    Kill(changed);
    // Differs only in the case that spawns a unit; that third unit has to go too, or it would stay
    // alive into the next case.
    if (looked != changed) Kill(looked);
  }
}

TEST_F(WorldDataTest, TheClockIsFlooredButSavedWhole) {
  // 2.9 reads as tick 2, but the saved state keeps 2.9, so the 0.9 already run is not lost in a
  // save.
  World().m_timeTick(2.9f);
  EXPECT_EQ(World().TimeTick(), 2);
  EXPECT_FLOAT_EQ(World().GetCurrentState().TimeTick, 2.9f);
}

TEST_F(WorldDataTest, AViewClonesTheLivingAndSharesTheDeadAndKeepsItsFirstAnswers) {
  auto a = SpawnAt(EB_Team::Player1, 0, "a");
  auto b = SpawnAt(EB_Team::Enemy, 0, "b");
  auto dead = SpawnAt(EB_Team::Enemy, 1, "dead");
  Kill(dead);
  World().m_currentUnitId = a->m_id;
  auto view = std::static_pointer_cast<CB_WorldData_ViewOnly>(World().Clone(CB_WorldData::ECloneMode::MOCK));
  EXPECT_NE(view->GetUnitObject(a->m_id), a);
  EXPECT_EQ(view->m_currentUnit(), view->GetUnitObject(a->m_id));
  EXPECT_NE(view->GetUnitObject("b"), b);
  EXPECT_EQ(view->GetUnitObject(dead->m_id), dead);
  // Side records are the true world's; the queue list is shared until replaced.
  EXPECT_EQ(view->GetTeamStatus(EB_Team::Enemy), World().GetTeamStatus(EB_Team::Enemy));
  EXPECT_EQ(view->m_unitQueueId(), World().m_unitQueueId());

  CB_WorldData::UnitList first, second;
  // This first ask fills the view's cache with the clones of a and b, so the later one gives both
  // even though b's clone has died meanwhile. The unit killed before the view was made is not
  // among the two.
  view->GetHealthyUnits(first);
  view->GetUnitObject(b->m_id)->m_status->SetString("Health", "Dead");
  view->GetUnitObject(b->m_id)->CleanAllCachedStatus();
  view->GetHealthyUnits(second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), 2u);
  // The clone's death never reached the true unit.
  EXPECT_TRUE(b->IsAlive());

  // With an id list only the listed units are clones.
  std::vector<int32_t> ids{b->m_id};
  auto some = World().Clone(&ids, CB_WorldData::ECloneMode::ANIMATION);
  EXPECT_NE(some->GetUnitObject(b->m_id), b);
  EXPECT_EQ(some->GetUnitObject("dead"), dead);
}

TEST_F(WorldDataTest, APreviewLeavesTheTrueWorldAsItWas) {
  auto a = SpawnAt(EB_Team::Player1, 0, "a");
  auto b = SpawnAt(EB_Team::Enemy, 0, "b");
  World().m_currentUnitId = a->m_id;
  // A copy, since a reference to the world's list could not show a change made in place and could
  // dangle once SetUnitQueue replaces the list.
  const auto queueBefore = World().m_unitQueueId();
  const int32_t hpBefore = b->m_hp;
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  auto* mock = manager->WorldData();
  ASSERT_NE(mock, manager->TrueWorldData());
  mock->GetUnitObject(b->m_id)->m_hp = 1;
  CB_WorldData::UnitList reordered{mock->GetUnitObject(b->m_id), mock->GetUnitObject(a->m_id)};
  mock->SetUnitQueue(reordered);
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  EXPECT_EQ(b->m_hp, hpBefore);
  EXPECT_EQ(World().m_unitQueueId(), queueBefore);
  // A second MOCK switch in a row clones only once.
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  auto* first = manager->WorldData();
  manager->WorldMode(CB_Manager::EWorldMode::MOCK);
  EXPECT_EQ(manager->WorldData(), first);
}

TEST_F(WorldDataTest, AViewKeepsTheQueueItSawWhileTheTrueWorldSetsItsQueueAgainAndAgain) {
  auto a = SpawnAt(EB_Team::Player1, 0);
  auto b = SpawnAt(EB_Team::Enemy, 0);
  const std::vector<int32_t> ab{a->m_id, b->m_id}, ba{b->m_id, a->m_id};
  World().SetUnitQueue(CB_WorldData::UnitList{a, b});
  auto view = World().Clone(CB_WorldData::ECloneMode::MOCK);
  ASSERT_EQ(view->m_unitQueueId(), ab);
  // The turn loop sets the queue at every step; the view's snapshot stays as it was.
  World().SetUnitQueue(CB_WorldData::UnitList{b, a});
  // The view made above shares the list object it saw. Its queue holds because setting the queue
  // puts a new list in place; clearing and refilling the old one would change the view's queue as
  // well.
  EXPECT_EQ(World().m_unitQueueId(), ba);
  EXPECT_EQ(view->m_unitQueueId(), ab);
  World().SetUnitQueue(CB_WorldData::UnitList{nullptr, a, b});
  EXPECT_EQ(World().m_unitQueueId(), ab) << "a missing unit leaves no place";
  World().SetUnitQueue(CB_WorldData::UnitList{b});
  EXPECT_EQ(World().m_unitQueueId(), std::vector<int32_t>{b->m_id});
  EXPECT_EQ(view->m_unitQueueId(), ab);
  // A view made after a set sees that queue, and keeps it through the next.
  auto later = World().Clone(CB_WorldData::ECloneMode::MOCK);
  World().SetUnitQueue(CB_WorldData::UnitList{a, b});
  EXPECT_EQ(later->m_unitQueueId(), std::vector<int32_t>{b->m_id});
  EXPECT_EQ(World().m_unitQueueId(), ab);
}

TEST_F(WorldDataTest, TurnRecordsAndTheirSnapshots) {
  auto a = SpawnAt(EB_Team::Player1, 0, "a");
  World().m_currentUnitId = a->m_id;
  World().m_timeTick(4.5f);
  CB_TurnData_True turn(3);
  EXPECT_EQ(turn.m_TimeTick(), 4);
  EXPECT_EQ(turn.m_currentUnit(), a);
  auto copy = turn.Clone(CB_TurnData::ECloneMode::MOCK);
  EXPECT_EQ(copy->m_turnNumber(), 3);
  EXPECT_EQ(copy->m_TimeTick(), 4);
  // Null would also differ from a, so it is ruled out before the next check can mean that the unit
  // is a clone.
  ASSERT_NE(copy->m_currentUnit(), nullptr);
  EXPECT_NE(copy->m_currentUnit(), a);
  EXPECT_EQ(copy->Clone(CB_TurnData::ECloneMode::FULL)->m_turnNumber(), 3);
  EXPECT_EQ(turn.GetCurrentState().TurnNumber, 3);
}

class CountingFieldBuff : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "TestCounting"; }
  void OnAttach() override { ++attached; }
  // Leaves its mark in the record's parameters, where the test can read through m_fieldBuffs
  // whether the hook ran.
  void OnResumeState() override { m_param()->SetBoolean("_resumed", true); }
  // Shared by every instance and kept between tests, so a test that counts has to set it to 0
  // first.
  static inline int attached = 0;
};
CLIENT_REGISTER_FIELD_BUFF(CountingFieldBuff, "TestCounting");

TEST_F(WorldDataTest, FieldBuffRecordsResumeToTheSavedList) {
  CountingFieldBuff::attached = 0;
  for (int i = 0; i < 2; ++i) World().AttachFieldBuff("TestCounting", nullptr);
  EXPECT_EQ(CountingFieldBuff::attached, 2);
  EXPECT_NE(World().GetFieldBuff("TestCounting"), nullptr);
  EXPECT_EQ(World().GetFieldBuff("Nothing"), nullptr);
  auto saved = World().GetCurrentState();

  auto other = std::make_shared<CB_WorldData_True>();
  // Five records, more than the two saved: resuming has to replace the list. Adding to it would
  // give 7, and overwriting just the front would leave 5.
  for (int i = 0; i < 5; ++i) other->AttachFieldBuff("TestCounting", nullptr);
  other->ResumeState(saved);
  ASSERT_EQ(other->m_fieldBuffs().size(), 2u);
  EXPECT_TRUE(other->m_fieldBuffs()[1]->m_param->GetBoolean("_resumed", false));
  // The side records come back under their own sides, in the constructor's order.
  ASSERT_EQ(other->TeamStatuses().size(), 4u);
  EXPECT_EQ(other->TeamStatuses()[0].first, EB_Team::Player1);
}

TEST(UnitDelay, BandsAndOrder) {
  struct Case {
    int32_t fine, offset;
  };
  auto delay = [](Case c) {
    CB_UnitDelay d;
    d.m_fineDelay = c.fine;
    d.m_offset = c.offset;
    return d;
  };
  // With equal fine delays the offset decides: 10002 sorts after 5 and -19999 before it. The third
  // check shows that the fine delay counts first, as 1800 comes before 3600 in spite of its larger
  // offset.
  EXPECT_LT(delay({3600, 5}).CompareTo(delay({3600, 10002})), 0);
  EXPECT_GT(delay({3600, 5}).CompareTo(delay({3600, -19999})), 0);
  EXPECT_LT(delay({1800, 10005}).CompareTo(delay({3600, -20000})), 0);
  EXPECT_TRUE(delay({1, 2}).Equals(delay({1, 2})));

  CB_UnitDelay d = delay({0, 3});
  // The moves keep the 3 and shift by whole multiples of 10000: to the tail gives 3 + 10000 =
  // 10003, to the head 3 - 20000 = -19997.
  d.AtlerDelayToTail(0);
  EXPECT_EQ(d.m_offset, 10003);
  d = delay({0, 3});
  d.AtlerDelayToHead(0);
  EXPECT_EQ(d.m_offset, -19997);
  // From the head the same call adds 20000 and lands on 3, not on 10003, so its result depends on
  // where the unit stood.
  d.AtlerDelayToTail(0);
  EXPECT_EQ(d.m_offset, 3);
  d.AtlerDelayToHead(0);
  // A second move to the head goes on from -19997 to -29997, and the argument -2 sets the fine
  // delay to -2 * 1800 = -3600.
  d.AtlerDelayToHead(-2);
  EXPECT_EQ(d.m_offset, -29997);
  EXPECT_EQ(d.m_fineDelay, -3600);

  // Whole delays of 1800 with the rest dropped: 5399 / 1800 is just under 3 and gives 2, while -1
  // gives 0 and not -1, so the rounding is toward zero.
  EXPECT_EQ(delay({5399, 0}).m_delay(), 2);
  EXPECT_EQ(delay({-1, 0}).m_delay(), 0);
}

}  // namespace
