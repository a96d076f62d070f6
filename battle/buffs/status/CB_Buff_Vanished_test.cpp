// Vanishing on a battle world over a real field: out of the queue, targeting and blocking while
// gone, the tick of the return, the free point it returns to, units that do not queue, every way
// a vanish can end, a save and resume in between, and inactivity.
#include <gtest/gtest.h>
#include "engine/object/GameObject.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "core/tasks/CB_Coroutine.h"
#include "battle/buffs/CB_BuffStepRecorder.h"

#include <algorithm>
#include <memory>
#include <string>

#include "battle/buffs/status/CB_Buff_Vanished.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/field/FieldTestSupport.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;
using unittest::RunToEnd;

class VanishTest : public fieldtest::FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }
  // The size is pasted into the field's text as it stands, so it must be written as a pair such as
  // "[20, 20]". Tests that place or move units call this before spawning.
  void MakeField(const char* size) {
    Make(fieldtest::FieldTree(std::string("[{AreaUsage: FIELD, Position: [0, 0], Size: ") + size + "}]", "[]",
                              "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n"));
  }
  // Gives the unit a radius of 0.5 and makes it block, so two units that just touch stand 1.0
  // apart. The return distance expected further down rests on that radius.
  CB_UnitObject::UnitPtr Spawn(CGridVector at, bool queueable = true) {
    auto record = unittest::Record(100);
    record->m_radius = 0.5f;
    record->m_queueable = queueable;
    record->m_block = true;
    auto unit = manager->TrueWorldData()->SpawnUnit(record, nullptr, at, CRotation(), EB_Team::Player1, -1, "");
    return unit;
  }
  bool Queued(const CB_UnitObject& unit) const {
    const auto& ids = manager->TrueWorldData()->m_unitQueueId();
    return std::find(ids.begin(), ids.end(), unit.m_id) != ids.end();
  }
  // Saves the record and makes it afresh from the saved state, as a resumed battle does.
  CB_UnitObject::BuffDataPtr SaveAndResume(const CB_UnitObject::UnitPtr& owner, CB_UnitObject::BuffDataPtr record) {
    // The state is read before the record leaves the unit, and the record must be on the unit's
    // list, since erasing end() is undefined. The list is edited directly here, so the cached
    // statuses are dropped afterwards; otherwise they could still answer for the old record.
    // Callers go on with the returned record, because the one they passed in is no longer
    // attached.
    CB_BuffData::State state = record->GetCurrentState();
    owner->m_buff.erase(std::find(owner->m_buff.begin(), owner->m_buff.end(), record));
    record = std::make_shared<CB_BuffData>();
    record->ResumeState(state);
    record->SetAttachingUnit(owner);
    owner->m_buff.push_back(record);
    owner->CleanAllCachedStatus();
    return record;
  }

  CB_Manager* manager = nullptr;
};

// The parameter says whether the buff is saved and resumed after each tick that it survives. Both
// runs must give the same results.
class VanishTicks : public VanishTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VanishTicks, LeavesPlayAndReturnsInTheThirdTickOfATwoTickVanish) {
  const bool resume = GetParam();
  MakeField("[20, 20]");
  auto unit = Spawn(CGridVector(2.0f, 3.0f));
  ASSERT_TRUE(Queued(*unit));
  auto record = unit->AttachBuff(unit, "Vanished", Params(R"({"Tick":2,"Buff":[{"Type":"TestProbe","Target":"SELF"}]})"));
  EXPECT_FALSE(Queued(*unit));
  for (const char* key : {"Targetable", "Queueable", "Block", "SpawnBlock"}) EXPECT_FALSE(unit->GetStatusBool(key)) << key;
  EXPECT_EQ(unit->m_position, CB_Buff_Vanished::ParkingPosition(unit->m_id));
  // So does a preview copy, which makes its own buff from the parameters.
  auto copy = unit->Clone(EUnitCloneMode::MOCK);
  EXPECT_FALSE(copy->GetStatusBool("Targetable"));
  // Another unit may stand where it stood meanwhile.
  EXPECT_FALSE(manager->Collision->IsObjectCollides(-1, CGridVector(2.0f, 3.0f), CGridUnit(0.5f)));

  // With "Tick":2 the buff outlives ticks 1 and 2, and the unit returns in the tick after them. In
  // the resumed run the record is replaced after each of the two, so the count has to survive in
  // the saved state.
  for (int tick = 1; tick <= 2; ++tick) {
    RunToEnd(unit->OnTick());
    EXPECT_FALSE(record->IsBuffDead()) << tick;
    EXPECT_FALSE(Queued(*unit)) << tick;
    if (resume) record = SaveAndResume(unit, record);
  }
  RunToEnd(unit->OnTick());
  EXPECT_TRUE(record->IsBuffDead());
  EXPECT_TRUE(Queued(*unit));
  EXPECT_EQ(unit->m_position, CGridVector(2.0f, 3.0f));
  EXPECT_TRUE(unit->GetStatusBool("Targetable"));
  // One probe is expected in the resumed run as well: two resumes must not add further copies.
  EXPECT_EQ(CB_Buff::GetBuffCount(*unit, "TestProbe"), 1);
}

INSTANTIATE_TEST_SUITE_P(Vanish, VanishTicks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Resumed") : std::string("Live"); });

TEST_F(VanishTest, ReturnsToTheNearestFreePointOrOntoItsPlaceWhenNoneIsFree) {
  struct Case {
    const char* field;
    float distance;
  };
  // On the large field the other unit holds the origin, so the nearest free centre lies 0.5 + 0.5
  // = 1.0 away. A field of 1 by 1 has no room for a second unit of radius 0.5, so the unit comes
  // back onto the origin, at distance 0.
  for (const Case& c : {Case{"[20, 20]", 1.0f}, Case{"[1, 1]", 0.0f}}) {
    SCOPED_TRACE(c.field);
    MakeField(c.field);
    auto unit = Spawn(CGridVector());
    // "Tick":0 brings the unit back in its first tick. The vanish comes before the second spawn,
    // so that the origin is free for the other unit to take.
    unit->AttachBuff(unit, "Vanished", Params(R"({"Tick":0})"));
    auto other = Spawn(CGridVector());
    RunToEnd(unit->OnTick());
    EXPECT_FLOAT_EQ(CGridVector::Distance(unit->m_position, CGridVector()).unit, c.distance);
    // Overlap is checked just where a free point exists; in the small field the two units are
    // expected to share the origin.
    if (c.distance > 0.0f) {
      EXPECT_FALSE(manager->Collision->IsObjectCollides(unit->m_id, unit->m_position, unit->m_radius));
    }
    // Both cases run inside one test, so the units and templates of this field are cleared before
    // the next is made.
    unit->Kill();
    other->Kill();
    templates.clear();
  }
}

// The view leaves in turn: its HUD refresh, its name text, a second of real time, and only then the
// hide, each under a later step of the battle's queue.
TEST_F(VanishTest, TheViewHidesOnlyAfterItsHudItsTextAndASecond) {
  engine::GameObject::Create("Scheduler")->AddComponent<CB_Coroutine>();
  MakeField("[20, 20]");
  auto unit = Spawn(CGridVector());
  std::vector<std::pair<CB_BuffStepRecorder::EKind, int32_t>> queued;
  // Notes the queue's sub-action at the moment each view step is recorded. The callback holds a
  // reference to a local list, so it is taken off again straight after the attach.
  CB_BuffStepRecorder::OnStep() = [&](const CB_BuffStepRecorder::Step& step, const std::shared_ptr<CB_UnitObject>&) {
    queued.emplace_back(step.kind, CB_Coroutine_Utility::SubAction());
  };
  const size_t jobs = CB_Coroutine::Instance()->Jobs().size();
  unit->AttachBuff(unit, "Vanished", Params(R"({"Tick":2})"));
  CB_BuffStepRecorder::OnStep() = nullptr;
  // Keeps the first HUD refresh and the last hide; -1 means that the step was not seen.
  int32_t hud = -1, hide = -1;
  for (const auto& [kind, sub] : queued) {
    if (kind == CB_BuffStepRecorder::EKind::HudRefresh && hud < 0) hud = sub;
    if (kind == CB_BuffStepRecorder::EKind::HideView) hide = sub;
  }
  ASSERT_GE(hud, 0);
  ASSERT_GE(hide, 0);
  // With the HUD refresh at step n, the text comes no earlier than n + 1, the wait n + 2 and the
  // hide n + 3.
  EXPECT_GE(hide, hud + 3);
  EXPECT_GE(CB_Coroutine::Instance()->Jobs().size(), jobs + 1) << "the second's wait is queued";
}

TEST_F(VanishTest, AUnitThatDoesNotQueueReturnsOutOfTheQueue) {
  MakeField("[20, 20]");
  auto unit = Spawn(CGridVector(), false);
  unit->AttachBuff(unit, "Vanished", Params(R"({"Tick":0})"));
  RunToEnd(unit->OnTick());
  // The position check below shows that the unit is back from its parking place, so its absence
  // from the queue is not just a vanish still running.
  EXPECT_FALSE(Queued(*unit));
  EXPECT_EQ(unit->m_position, CGridVector());
}

TEST_F(VanishTest, EveryOtherEndBringsTheUnitBackOnce) {
  MakeField("[20, 20]");
  struct Case {
    const char* params;
    int ticks;
    bool remove;
    CGridVector at;
  };
  // The first case ends after two ticks, where the same "Tick":2 without "TriggerTime" needs
  // three. The second ends by being detached before any tick, and the third has no parameters and
  // gets three ticks. Units of earlier cases stay on the field, so each case has a place of its
  // own.
  for (const Case& c : {Case{R"({"Tick":2,"TriggerTime":"Start"})", 2, false, CGridVector(4.0f, 4.0f)},
                        Case{R"({"Turn":1})", 0, true, CGridVector(-4.0f, 4.0f)},
                        Case{R"({})", 3, false, CGridVector(4.0f, -4.0f)}}) {
    SCOPED_TRACE(c.params);
    auto unit = Spawn(c.at);
    auto record = unit->AttachBuff(unit, "Vanished", Params(c.params));
    for (int t = 0; t < c.ticks; ++t) RunToEnd(unit->OnTick());
    if (c.remove) unit->DetachBuff(record);
    const auto& ids = manager->TrueWorldData()->m_unitQueueId();
    // Counts the entries rather than looking for one, so a unit put back into the queue twice
    // fails as well.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), unit->m_id), 1);
    EXPECT_EQ(unit->m_position, c.at);
    EXPECT_TRUE(unit->GetStatusBool("Queueable"));
  }
}

TEST_F(VanishTest, InactivityLastsAsLongAsTheBuff) {
  auto unit = Spawn(CGridVector());
  EXPECT_EQ(unit->GetStatusString("Active"), "Active");
  // No turn is played here, so the detach below is what ends the buff, not its "Turn" count.
  auto record = unit->AttachBuff(unit, "UnitInactive", Params(R"({"Turn":1})"));
  EXPECT_EQ(unit->GetStatusString("Active"), "Inactive");
  unit->DetachBuff(record);
  EXPECT_EQ(unit->GetStatusString("Active"), "Active");
}

}  // namespace
