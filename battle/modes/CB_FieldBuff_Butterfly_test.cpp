// The butterfly mode: the butterfly's level from the team, its spawn at its tick over the sample
// game's field, the kill tick it reports, and its saved state.
#include "battle/modes/CB_FieldBuff_Butterfly.h"

#include <gtest/gtest.h>

#include "battle/modes/ModesTestSupport.h"
#include "engine/base/Debug.h"

namespace {

// The single level 1 shows both truncations: half of 1 is cut to 0, then 1 / 1.5 = 0.67 is cut to
// 0 as well, so a level of 0 is possible when the team level is 0 too. The empty list checks that
// the team level is returned as it is.
TEST(ButterflyLevel, FollowsTheTeamAndTheStagesTeamLevel) {
  struct Case {
    std::vector<int32_t> levels;
    int32_t teamLevel;
    int32_t expected;
  };
  for (const Case& c : {Case{{10, 20, 30}, 0, 23}, Case{{10, 20, 30}, 25, 25}, Case{{}, 7, 7}, Case{{40}, 0, 40},
                        Case{{1}, 0, 0}, Case{{5, 5}, 3, 5}}) {
    EXPECT_EQ(CB_FieldBuff_Butterfly::ButterflyLevel(c.levels, c.teamLevel), c.expected) << c.levels.size();
  }
}

class ButterflyModeTest : public modestest::WaveBattleFixture {
 protected:
  // Null as long as the world has no such record, which the frame loop below relies on while the
  // battle is still being set up.
  CB_FieldBuff_Butterfly* Butterfly() {
    auto record = manager->TrueWorldData()->GetFieldBuff("Butterfly");
    return record ? dynamic_cast<CB_FieldBuff_Butterfly*>(record->m_buff().get()) : nullptr;
  }
  // Changes the level entry that the database hands out, so call it before the battle is set up. A
  // failed ASSERT_TRUE leaves only this helper, not the test that called it.
  void Prepare(int32_t tick) {
    auto level = CDatabase::Level().GetData("_Level_C1S1");
    ASSERT_TRUE(level);
    // Wave stays beside Butterfly because the butterfly mode never ends a battle itself.
    level->m_type = {"Wave", "Butterfly"};
    level->m_param()->SetObject("Butterfly", CSON::FromJSON(R"({"tick":)" + std::to_string(tick) + "}"));
  }
};

TEST_F(ButterflyModeTest, TheButterflyComesAtItsTickAndItsKillIsReported) {
  BuildScene("field_plains");
  Prepare(3);
  engine::LogCapture log;
  Script(EB_Team::Player1, 1);
  RunBattle(Param());
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  auto* butterfly = Butterfly();
  ASSERT_NE(butterfly, nullptr);
  ASSERT_NE(butterfly->SpawnedId, -1);
  EXPECT_EQ(log.Count(engine::LogType::Log, "The butterfly appears at tick"), 1u);
  auto unit = manager->TrueWorldData()->GetUnitObject(butterfly->SpawnedId);
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->m_team, EB_Team::Enemy);
  // Also proves that the kill was noted at all, since killedTick would otherwise still be -1.
  EXPECT_GE(butterfly->killedTick, 3);
  EXPECT_EQ(manager->MakeStageResult().BattleStatus->GetObject("Butterfly")->ToJsonString(),
            R"({"killTick":)" + std::to_string(butterfly->killedTick) + "}");

  // Saved and resumed, it is not spawned again.
  auto record = manager->TrueWorldData()->GetFieldBuff("Butterfly");
  auto copy = std::make_shared<CB_FieldBuffData>();
  copy->ResumeState(record->GetCurrentState());
  auto* resumed = dynamic_cast<CB_FieldBuff_Butterfly*>(copy->m_buff().get());
  ASSERT_NE(resumed, nullptr);
  EXPECT_EQ(resumed->SpawnedId, butterfly->SpawnedId);
  EXPECT_EQ(resumed->killedTick, butterfly->killedTick);
  // The restored SpawnedId is enough for this: TrySpawn returns at its first check, before it
  // looks at the tick or the field.
  EXPECT_FALSE(resumed->TrySpawn());
}

// The butterfly is out of sight from its spawn until the camera's tour reaches it.
TEST_F(ButterflyModeTest, TheButterflyStaysHiddenUntilItsEntryShowsIt) {
  BuildScene("field_plains");
  Prepare(3);
  Script(EB_Team::NotSet, 1);
  // Copied before configure is replaced, so the new function can still run the fixture's own
  // set-up for each view.
  auto scripted = views.configure;
  views.configure = [scripted](battletest::ScriptedView& view, int32_t id) {
    if (scripted) scripted(view, id);
    // Gives each view a real object, whose active flag is what this test watches.
    view.object = engine::Ref<engine::GameObject>(engine::GameObject::Create("UnitView" + std::to_string(id)));
  };
  // Stepped frame by frame instead of through RunBattle, because the hidden state lasts only from
  // the spawn to the entry and has to be caught in between.
  manager->StartCoroutine(manager->Setup(Param()));
  CB_FieldBuff_Butterfly* butterfly = nullptr;
  // The frame limit turns a butterfly that never comes into a failed assertion instead of an
  // endless loop.
  for (int frame = 0; frame < 3000 && !(butterfly && butterfly->SpawnedId != -1); ++frame) {
    Step();
    butterfly = Butterfly();
  }
  ASSERT_TRUE(butterfly && butterfly->SpawnedId != -1);
  engine::GameObject* seen = views.byId.at(butterfly->SpawnedId)->object.Get();
  ASSERT_TRUE(seen);
  // Has to be checked before another Step, which could already start the entry.
  EXPECT_FALSE(seen->activeSelf()) << "the butterfly waits for its entry";
  for (int frame = 0; frame < 600 && !seen->activeSelf(); ++frame) Step();
  EXPECT_TRUE(seen->activeSelf()) << "the entry shows the butterfly";
}

TEST_F(ButterflyModeTest, AModeSwitchedOffNeverSpawnsAndReportsNothing) {
  BuildScene("field_plains");
  Prepare(-1);
  Script(EB_Team::Player1, 1);
  RunBattle(Param());
  ASSERT_EQ(manager->GameResult(), CB_Manager::EEndGameResult::WIN);
  auto* butterfly = Butterfly();
  // Switched off by its tick, the mode is still listed in the level's types, so its record exists
  // and can be asked.
  ASSERT_NE(butterfly, nullptr);
  EXPECT_EQ(butterfly->SpawnedId, -1);
  EXPECT_EQ(butterfly->EndGameBattleStatus()->Count(), 0);
  // No value at all, rather than an empty list, is the answer of a mode that is off.
  EXPECT_FALSE(butterfly->GetSubDatabaseRowIds());
}

}  // namespace
