// The turn loop by delay: how time passes, the queue order, tick hooks once per whole tick, the
// hooks around a turn, an end of battle in the middle of a turn, pauses and custom events.
#include <gtest/gtest.h>

#include "battle/core/BattleTestSupport.h"
#include "battle/core/CB_Manager_StageTarget.h"

namespace {

using battletest::ScriptedView;
using battletest::SetRate;
using unittest::Record;
using UnitPtr = CB_UnitObject::UnitPtr;

class TickCountingFieldBuff : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "TestTickCounting"; }
  engine::IEnumerator OnTick() override {
    ticks.push_back(CB_Manager::Instance()->TrueWorldData()->TimeTick());
    return nullptr;
  }
  engine::IEnumerator OnCustomEvent(const std::string& name, const std::shared_ptr<CSON>& param) override {
    events.push_back(name);
    param->SetBoolean("HeardByField", true);
    return nullptr;
  }
  static inline std::vector<int32_t> ticks;
  static inline std::vector<std::string> events;
};
CLIENT_REGISTER_FIELD_BUFF(TickCountingFieldBuff, "TestTickCounting");

class LoopTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    TickCountingFieldBuff::ticks.clear();
    TickCountingFieldBuff::events.clear();
    manager->gameSpeed = CB_Manager::EGameSpeed::S4;
  }
  UnitPtr Unit(int32_t fine, float rate = 1.0f, EB_Team team = EB_Team::Player1) {
    auto unit = Spawn(team);
    unit->m_delay.m_fineDelay = fine;
    if (rate != 1.0f) SetRate(unit, rate);
    return unit;
  }
  std::shared_ptr<ScriptedView> View(const UnitPtr& unit) {
    auto view = std::make_shared<ScriptedView>(unit->m_id, IB_UnitView::EBehaviourType::AI_BASIC);
    view->actionDelay = 0;
    manager->m_unitView[unit->m_id] = view;
    return view;
  }
};

TEST_F(LoopTest, ProcessDelayWorkedValues) {
  // The first unit cannot finish within a tick: a whole tick passes for everyone.
  auto slow = Unit(3600);
  auto other = Unit(5000, 2.0f);
  EXPECT_FLOAT_EQ(CB_Manager::ProcessDelay({slow, other}), 1.0f);
  EXPECT_EQ(slow->m_delay.m_fineDelay, 1800);
  EXPECT_EQ(other->m_delay.m_fineDelay, 1400);

  // It can: exactly the fraction it needs passes, the others recover in proportion.
  auto fast = Unit(900);
  auto second = Unit(5000, 2.0f);
  EXPECT_FLOAT_EQ(CB_Manager::ProcessDelay({fast, second}), 0.5f);
  EXPECT_EQ(fast->m_delay.m_fineDelay, 0);
  EXPECT_EQ(second->m_delay.m_fineDelay, 3200);

  // A first unit already at 0 lets a whole tick pass for the others; nobody goes below 0.
  auto ready = Unit(0);
  auto almost = Unit(100);
  EXPECT_FLOAT_EQ(CB_Manager::ProcessDelay({ready, almost}), 1.0f);
  EXPECT_EQ(almost->m_delay.m_fineDelay, 0);
  EXPECT_FLOAT_EQ(CB_Manager::ProcessDelay({}), 0.0f);
}

TEST_F(LoopTest, TheQueueSortsByTimeToActAndKeepsTiesInOffsetOrder) {
  auto a = Unit(3600);       // time 3600
  auto b = Unit(1800);       // time 1800
  auto c = Unit(3600, 2.0f); // time 1800, tie with b
  b->m_delay.m_offset = 7;
  c->m_delay.m_offset = 3;
  CB_WorldData::UnitList queue{a, b, c};
  CB_Manager::ProcessUnitQueue(queue, true);
  EXPECT_EQ(queue, (CB_WorldData::UnitList{c, b, a}));
  EXPECT_EQ(c->m_delay.m_offset, 0);
  EXPECT_EQ(b->m_delay.m_offset, 1);
  EXPECT_EQ(a->m_delay.m_offset, 2);
  EXPECT_EQ(manager->TrueWorldData()->m_unitQueueId(), (std::vector<int32_t>{c->m_id, b->m_id, a->m_id}));
  // A rate of zero makes the time to act infinite; a not-a-number time goes first.
  auto stuck = Unit(1800, 0.0f);
  auto nan = Unit(0, 0.0f);
  CB_WorldData::UnitList more{stuck, a, nan};
  CB_Manager::ProcessUnitQueue(more, false);
  EXPECT_EQ(more, (CB_WorldData::UnitList{nan, a, stuck}));
}

// A queue of units of several rates, listed out of turn order: its length (a short queue and one
// long enough for the other sort) and the fine delay of the fastest unit (within a tick or not).
struct PassCase {
  int count;
  int32_t fastestFine;
};

class LoopPassTest : public LoopTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(LoopPassTest, APassOfTheLoopMovesTimeAsTheQueueSortAndTheDelayStepDo) {
  const PassCase c = GetParam();
  std::vector<UnitPtr> units;
  for (int i = 0; i < c.count; ++i)
    units.push_back(Unit(c.fastestFine + 700 * (c.count - 1 - i), 0.5f + 0.5f * static_cast<float>(i % 4)));
  struct Delay {
    int32_t fine, offset;
  };
  std::vector<Delay> start;
  for (const auto& unit : units) start.push_back({unit->m_delay.m_fineDelay, unit->m_delay.m_offset});

  CB_WorldData::UnitList queue;
  manager->TrueWorldData()->GetUnitQueue(queue);
  CB_Manager::ProcessUnitQueue(queue, false);
  const float passed = CB_Manager::ProcessDelay(queue);
  std::vector<Delay> expected;
  for (const auto& unit : units) expected.push_back({unit->m_delay.m_fineDelay, unit->m_delay.m_offset});

  for (size_t i = 0; i < units.size(); ++i) {
    units[i]->m_delay.m_fineDelay = start[i].fine;
    units[i]->m_delay.m_offset = start[i].offset;
  }
  const float before = manager->TrueWorldData()->m_timeTick();
  engine::IEnumerator loop = manager->GameLoop();
  ASSERT_TRUE(loop.MoveNext());
  EXPECT_FLOAT_EQ(manager->TrueWorldData()->m_timeTick() - before, passed);
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i]->m_delay.m_fineDelay, expected[i].fine) << "unit " << i;
    EXPECT_EQ(units[i]->m_delay.m_offset, expected[i].offset) << "unit " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Queues, LoopPassTest,
                         ::testing::Values(PassCase{3, 900}, PassCase{3, 9000}, PassCase{40, 900}, PassCase{40, 9000}),
                         [](const auto& info) {
                           return std::to_string(info.param.count) + "UnitsFastestAt" +
                                  std::to_string(info.param.fastestFine);
                         });

// What may change between two steps of time while the loop keeps its queue and the units' rates
// from the step before: each must make the next step read the world afresh.
enum class BetweenSteps { Nothing, BuffSpeedsAUnitUp, BuffSlowsAUnitDown, UnitSpawned, UnitKilled, QueueShortened };

class LoopKeptQueueTest : public LoopTest, public ::testing::WithParamInterface<BetweenSteps> {};

TEST_P(LoopKeptQueueTest, AStepAfterAChangeMovesTimeAsAFreshSortOfTheWorldsQueueDoes) {
  // Buffless units far from their turns: the first steps of time pass with no turn between them.
  std::vector<UnitPtr> units;
  // Two on each side, so that a unit killed leaves the battle going.
  for (int i = 0; i < 4; ++i) units.push_back(Unit(40000 + 3100 * i, 1.0f, i % 2 ? EB_Team::Enemy : EB_Team::Player1));
  CB_WorldData_True* world = manager->TrueWorldData();
  engine::IEnumerator loop = manager->GameLoop();
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(loop.MoveNext());

  auto rate = [](float value) {
    auto param = std::make_shared<CSON>();
    param->SetFloat("Rate", value);
    return param;
  };
  switch (GetParam()) {
    case BetweenSteps::Nothing: break;
    case BetweenSteps::BuffSpeedsAUnitUp: units[2]->AttachBuff(units[2], "TestRate", rate(3.0f)); break;
    case BetweenSteps::BuffSlowsAUnitDown: units[0]->AttachBuff(units[0], "TestRate", rate(0.25f)); break;
    case BetweenSteps::UnitSpawned: units.push_back(Unit(30000)); break;
    case BetweenSteps::UnitKilled: world->KillUnit(units[1]); break;
    case BetweenSteps::QueueShortened: {
      std::vector<int32_t> ids = world->m_unitQueueId();
      ids.erase(ids.begin());
      world->SetUnitQueue(std::move(ids));
      break;
    }
  }

  // What the step must do: the world's queue as it now stands, sorted and stepped afresh.
  struct Delay {
    int32_t fine, offset;
  };
  std::vector<Delay> start, expected;
  for (const auto& unit : units) start.push_back({unit->m_delay.m_fineDelay, unit->m_delay.m_offset});
  CB_WorldData::UnitList queue;
  world->GetUnitQueue(queue);
  CB_Manager::ProcessUnitQueue(queue, false);
  const float passed = CB_Manager::ProcessDelay(queue);
  std::vector<int32_t> order;
  for (const auto& unit : queue) order.push_back(unit->m_id);
  for (size_t i = 0; i < units.size(); ++i) {
    expected.push_back({units[i]->m_delay.m_fineDelay, units[i]->m_delay.m_offset});
    units[i]->m_delay.m_fineDelay = start[i].fine;
    units[i]->m_delay.m_offset = start[i].offset;
  }

  const float before = world->m_timeTick();
  ASSERT_TRUE(loop.MoveNext());
  EXPECT_FLOAT_EQ(world->m_timeTick() - before, passed);
  EXPECT_EQ(world->m_unitQueueId(), order);
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i]->m_delay.m_fineDelay, expected[i].fine) << "unit " << i;
    EXPECT_EQ(units[i]->m_delay.m_offset, expected[i].offset) << "unit " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LoopKeptQueueTest,
                         ::testing::Values(BetweenSteps::Nothing, BetweenSteps::BuffSpeedsAUnitUp,
                                           BetweenSteps::BuffSlowsAUnitDown, BetweenSteps::UnitSpawned,
                                           BetweenSteps::UnitKilled, BetweenSteps::QueueShortened),
                         [](const auto& info) {
                           switch (info.param) {
                             case BetweenSteps::Nothing: return "Nothing";
                             case BetweenSteps::BuffSpeedsAUnitUp: return "BuffSpeedsAUnitUp";
                             case BetweenSteps::BuffSlowsAUnitDown: return "BuffSlowsAUnitDown";
                             case BetweenSteps::UnitSpawned: return "UnitSpawned";
                             case BetweenSteps::UnitKilled: return "UnitKilled";
                             case BetweenSteps::QueueShortened: return "QueueShortened";
                           }
                           return "";
                         });

// What may change between two whole ticks while the loop keeps the list of units its tick hooks
// go to: each must reach the next tick's hooks.
enum class BetweenTicks { Nothing, UnitKilled, UnitSpawned, RecordStopsTicking };

class TickCountingView : public ScriptedView {
 public:
  using ScriptedView::ScriptedView;
  engine::IEnumerator _BaseOnTick() override {
    ++ticks;
    return ScriptedView::_BaseOnTick();
  }
  int ticks = 0;
};

class LoopKeptTickableTest : public LoopTest, public ::testing::WithParamInterface<BetweenTicks> {
 protected:
  std::shared_ptr<TickCountingView> Counting(const UnitPtr& unit) {
    auto view = std::make_shared<TickCountingView>(unit->m_id, IB_UnitView::EBehaviourType::AI_BASIC);
    manager->m_unitView[unit->m_id] = view;
    return view;
  }
};

TEST_P(LoopKeptTickableTest, TheNextTickReachesTheUnitsThatTickNow) {
  // Far from their turns, so that every step of time is a whole tick with no turn.
  std::vector<UnitPtr> units;
  std::vector<std::shared_ptr<TickCountingView>> views;
  for (int i = 0; i < 3; ++i) {
    units.push_back(Unit(90000 + 1000 * i, 1.0f, i % 2 ? EB_Team::Enemy : EB_Team::Player1));
    views.push_back(Counting(units.back()));
  }
  engine::IEnumerator loop = manager->GameLoop();
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(loop.MoveNext());
  ASSERT_EQ(views[1]->ticks, 3);

  bool changedHears = true;
  switch (GetParam()) {
    case BetweenTicks::Nothing: break;
    case BetweenTicks::UnitKilled:
      units[1]->m_status->SetString("Health", "Dead");
      units[1]->CleanAllCachedStatus();
      changedHears = false;
      break;
    case BetweenTicks::UnitSpawned:
      units.push_back(Unit(80000));
      views.push_back(Counting(units.back()));
      std::swap(units[1], units.back());
      std::swap(views[1], views.back());
      break;
    case BetweenTicks::RecordStopsTicking: {
      auto record = Record();
      record->m_tickable = false;
      units[1]->ReplaceUnitData(record);
      changedHears = false;
      break;
    }
  }
  std::vector<int> before;
  for (const auto& view : views) before.push_back(view->ticks);
  ASSERT_TRUE(loop.MoveNext());
  for (size_t i = 0; i < views.size(); ++i)
    EXPECT_EQ(views[i]->ticks - before[i], i == 1 && !changedHears ? 0 : 1) << "unit " << i;
}

INSTANTIATE_TEST_SUITE_P(Changes, LoopKeptTickableTest,
                         ::testing::Values(BetweenTicks::Nothing, BetweenTicks::UnitKilled, BetweenTicks::UnitSpawned,
                                           BetweenTicks::RecordStopsTicking),
                         [](const auto& info) {
                           switch (info.param) {
                             case BetweenTicks::Nothing: return "Nothing";
                             case BetweenTicks::UnitKilled: return "UnitKilled";
                             case BetweenTicks::UnitSpawned: return "UnitSpawned";
                             case BetweenTicks::RecordStopsTicking: return "RecordStopsTicking";
                           }
                           return "";
                         });

TEST_F(LoopTest, TickHooksRunOncePerWholeTickAndTheTurnRunsBetweenItsHooks) {
  manager->TrueWorldData()->AttachFieldBuff("TestTickCounting", nullptr);
  auto unit = Unit(900);
  auto view = View(unit);
  std::vector<std::string> order;
  view->script = [&](CB_Manager& m, const UnitPtr& u) {
    order.push_back("turn " + std::to_string(m.m_currentTurnData()->m_turnNumber()));
    EXPECT_EQ(m.gamePhase(), CB_Manager::EGamePhase::UNIT_TURN);
    u->m_delay.m_fineDelay = 900;
  };
  engine::IEnumerator loop = manager->GameLoop();
  for (int pass = 0; pass < 4; ++pass) ASSERT_TRUE(loop.MoveNext());
  // 0 -> 0.5 (first pass: hooks), 1.0 (tick 1), 1.5 (none), 2.0 (tick 2).
  EXPECT_EQ(TickCountingFieldBuff::ticks, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(order, (std::vector<std::string>{"turn 0", "turn 1", "turn 2", "turn 3"}));
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::NEXT);
  EXPECT_EQ(manager->lastTick, 2);
}

TEST_F(LoopTest, AWinDuringATurnSkipsTheTurnEndAndEndsTheLoop) {
  auto unit = Unit(0);
  auto view = View(unit);
  view->script = [&](CB_Manager& m, const UnitPtr&) { m.Win(); };
  engine::IEnumerator loop = manager->GameLoop();
  ASSERT_TRUE(loop.MoveNext());
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  // The view's own turn end never came.
  EXPECT_EQ(view->unitPhase(), IB_UnitView::EUnitPhase::TURN);
  EXPECT_FALSE(loop.MoveNext());
  // Lose after a win changes nothing.
  manager->Lose();
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
}

TEST_F(LoopTest, APauseHoldsTheNextPassAndAnEmptyQueueEndsTheBattle) {
  auto unit = Unit(900);
  View(unit)->script = [](CB_Manager&, const UnitPtr& u) { u->m_delay.m_fineDelay = 900; };
  engine::IEnumerator loop = manager->GameLoop();
  ASSERT_TRUE(loop.MoveNext());
  const int32_t token = manager->Pause();
  const float before = manager->TrueWorldData()->m_timeTick();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.MoveNext());
  EXPECT_FLOAT_EQ(manager->TrueWorldData()->m_timeTick(), before);
  manager->Unpause(token);
  ASSERT_TRUE(loop.MoveNext());
  EXPECT_GT(manager->TrueWorldData()->m_timeTick(), before);

  engine::LogCapture log;
  manager->TrueWorldData()->SetUnitQueue(std::vector<int32_t>{});
  engine::IEnumerator idle = manager->GameLoop();
  EXPECT_FALSE(idle.MoveNext());
  EXPECT_EQ(log.Count(engine::LogType::Error, "The turn queue is empty"), 1u);
  // The battle ends with the loop: lost, since nobody is left to act.
  EXPECT_EQ(manager->gamePhase(), CB_Manager::EGamePhase::ENDED);
  EXPECT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::LOSE);
}

TEST_F(LoopTest, CustomEventsReachTheCurrentWorldsUnitsThenTheTrueWorldsFieldBuffs) {
  manager->TrueWorldData()->AttachFieldBuff("TestTickCounting", nullptr);
  auto a = Unit(0);
  manager->TrueWorldData()->m_currentUnitId = a->m_id;
  auto param = std::make_shared<CSON>();
  ASSERT_TRUE(battletest::RunBounded(manager->SendCustomMessage("Ping", param)));
  EXPECT_TRUE(param->GetBoolean("HeardByField", false));
  EXPECT_EQ(TickCountingFieldBuff::events, (std::vector<std::string>{"Ping"}));
  // Without a parameter object one is made.
  ASSERT_TRUE(battletest::RunBounded(manager->SendCustomMessage("Pong", nullptr)));
  EXPECT_EQ(TickCountingFieldBuff::events.back(), "Pong");
}

}  // namespace
