// The survival mode beside the wave mode: the wave reached decides whether giving up is a loss
// or the way to the result, and the give-up question says so.
#include "battle/modes/CB_FieldBuff_Survival.h"

#include <gtest/gtest.h>

#include "battle/modes/ModesTestSupport.h"

namespace {

class SurvivalModeTest : public modestest::WaveBattleFixture {
 protected:
  CB_FieldBuff_Survival* Survival() {
    auto record = manager->TrueWorldData()->GetFieldBuff("Survival");
    return record ? dynamic_cast<CB_FieldBuff_Survival*>(record->m_buff().get()) : nullptr;
  }
  std::string GiveUpText() {
    auto e = CSON::Element::New();
    e->String("");
    manager->GetCustomParam("STRING_GIVE_UP_MESS", *e);
    return e->String().value_or("");
  }
};

TEST_F(SurvivalModeTest, GivingUpAfterTheWaveToSurviveLeadsToTheResult) {
  BuildScene("field_plains");
  auto level = CDatabase::Level().GetData("_Level_C1S1");
  ASSERT_TRUE(level);
  level->m_type = {"Wave", "Survival"};
  LevelParam("_Level_C1S1", R"({Survival: {WaveToSurvive: 2}, Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}, {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}})");
  struct Case {
    bool reachSecondWave;
    CB_Manager::EEndGameResult result;
    std::string leftTo;
  };
  for (const Case& c : {Case{false, CB_Manager::EEndGameResult::LOSE, "Lobby"},
                        Case{true, CB_Manager::EEndGameResult::LOSE, "BattleResult"}}) {
    SCOPED_TRACE(c.reachSecondWave);
    Script(EB_Team::NotSet, 1);
    manager->StopAllCoroutines();
    manager->ResetGamePhase();
    manager->leftTo.clear();
    manager->StartCoroutine(manager->Setup(Param()));
    // The set-up flag of the battle before stands until the new set-up has run its first step.
    StepFrames(2);
    for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
    ASSERT_NE(Survival(), nullptr);
    EXPECT_EQ(Survival()->waveNow, 1);
    EXPECT_EQ(GiveUpText(), "");
    if (c.reachSecondWave) {
      CB_WorldData::UnitList units;
      for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(units))
        if (unit->m_team == EB_Team::Enemy)
          unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(unit->m_id, unit->GetStatusInt("HpMax") + 1,
                                                                 EB_DamageType::REAL_DAMAGE, false),
                                                       nullptr, EB_EffectSource::CARD));
      StepFrames(3);
      EXPECT_EQ(Survival()->waveNow, 2);
      EXPECT_TRUE(Survival()->CanGetReward());
      EXPECT_NE(GiveUpText(), "");
    }
    manager->GiveUpAndLose();
    for (int frame = 0; frame < 300 && manager->leftTo.empty(); ++frame) Step();
    EXPECT_EQ(manager->GameResult(), c.result);
    EXPECT_EQ(manager->leftTo, c.leftTo);
  }
}

}  // namespace
