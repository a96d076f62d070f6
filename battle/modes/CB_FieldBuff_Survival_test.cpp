// The survival mode beside the wave mode: the wave reached decides whether giving up is a loss
// or the way to the result, and the give-up question says so.
#include "battle/modes/CB_FieldBuff_Survival.h"

#include <gtest/gtest.h>

#include "battle/modes/CB_FieldBuffView_Survival.h"
#include "battle/modes/ModesTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

class SurvivalModeTest : public modestest::WaveBattleFixture {
 protected:
  // Null when the battle has no such mode, which is why the tests assert it before use.
  CB_FieldBuff_Survival* Survival() {
    auto record = manager->TrueWorldData()->GetFieldBuff("Survival");
    return record ? dynamic_cast<CB_FieldBuff_Survival*>(record->m_buff().get()) : nullptr;
  }
  // The element starts as an empty string, so an empty answer means that nothing replaced the
  // give-up text.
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
  // Two waves of one wolf each with WaveToSurvive 2: killing the first wolf is enough to move from
  // a losing give-up to one that leads to the result.
  LevelParam("_Level_C1S1", R"({Survival: {WaveToSurvive: 2}, Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}, {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}})");
  struct Case {
    bool reachSecondWave;
    CB_Manager::EEndGameResult result;
    std::string leftTo;
  };
  // The game result is LOSE in both cases. Only the place the battle leaves to tells them apart,
  // so leftTo is the check that matters here.
  for (const Case& c : {Case{false, CB_Manager::EEndGameResult::LOSE, "Lobby"},
                        Case{true, CB_Manager::EEndGameResult::LOSE, "BattleResult"}}) {
    SCOPED_TRACE(c.reachSecondWave);
    Script(EB_Team::NotSet, 1);
    // Both cases share one manager. Without clearing leftTo, the second case would still hold
    // "Lobby" and the wait after giving up would end at once.
    manager->StopAllCoroutines();
    manager->ResetGamePhase();
    manager->leftTo.clear();
    manager->StartCoroutine(manager->Setup(Param()));
    // The set-up flag of the battle before stands until the new set-up has run its first step.
    StepFrames(2);
    // The frame limit turns a set-up that never ends into a failed check instead of a hanging
    // test.
    for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
    ASSERT_NE(Survival(), nullptr);
    // The set-up has already brought wave 1, which is below the 2 required, so the give-up text
    // must still be untouched.
    EXPECT_EQ(Survival()->waveNow, 1);
    EXPECT_EQ(GiveUpText(), "");
    if (c.reachSecondWave) {
      CB_WorldData::UnitList units;
      for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(units))
        if (unit->m_team == EB_Team::Enemy)
          unit->Damage(std::make_shared<CB_DamageInfo>(CB_Damage(unit->m_id, unit->GetStatusInt("HpMax") + 1,
                                                                 EB_DamageType::REAL_DAMAGE, false),
                                                       nullptr, EB_EffectSource::CARD));
      // The kill does not change the wave within the same call; the battle needs a few frames to
      // bring the next one.
      StepFrames(3);
      EXPECT_EQ(Survival()->waveNow, 2);
      EXPECT_TRUE(Survival()->CanGetReward());
      EXPECT_NE(GiveUpText(), "");
    }
    manager->GiveUpAndLose();
    // Leaving takes some frames too, so the loop runs until a destination is set or the limit is
    // reached.
    for (int frame = 0; frame < 300 && manager->leftTo.empty(); ++frame) Step();
    EXPECT_EQ(manager->GameResult(), c.result);
    EXPECT_EQ(manager->leftTo, c.leftTo);
  }
}

// The shipped panels of both modes, set up by the modes from the level's parameters: the
// survival panel ticks its box once the wave is reached, the text panel shows the stage's text,
// and both follow the battle UI's states.
TEST_F(SurvivalModeTest, TheShippedPanelsShowTheRequirementAndTheText) {
  // The requirement is compared with an English sentence below, so the language must be fixed
  // before the panels are built.
  CPlayerSetting::Language("en");
  BuildScene("field_plains");
  auto level = CDatabase::Level().GetData("_Level_C1S1");
  ASSERT_TRUE(level);
  level->m_type = {"Wave", "Survival", "Text"};
  // Each mode's block names its own panel, so each mode must end up with exactly one view.
  LevelParam("_Level_C1S1", R"({Survival: {WaveToSurvive: 2, FieldBuffView: [_prefab_SurvivalView]},
      Text: {LzIds: [Battle, Text, Guard], FieldBuffView: [_prefab_TextView]}, Wave: {Wave: [
      {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}, {Units: [{Id: _Enemy_Wolf, LocationId: Enemy}]}]}})");
  Script(EB_Team::NotSet, 1);
  manager->StartCoroutine(manager->Setup(Param()));
  StepFrames(2);
  for (int frame = 0; frame < 300 && !manager->setupEnded(); ++frame) Step();
  ASSERT_NE(Survival(), nullptr);
  ASSERT_EQ(Survival()->FieldBuffView.size(), 1u);
  auto* panel = dynamic_cast<CB_FieldBuffView_Survival*>(Survival()->FieldBuffView.front().Get());
  ASSERT_NE(panel, nullptr);
  CB_FieldBuffView_Survival_RequirementItem* item = panel->RequirementItem.Get();
  ASSERT_NE(item, nullptr);
  // Gives the payload sent at the start of the game time to reach the panel before its texts and
  // boxes are read.
  StepFrames(3);
  EXPECT_EQ(item->Description->text(), "Survive until wave 2");
  // At wave 1 of 2 the plain box shows and the ticked one is hidden; the kill below swaps them.
  EXPECT_TRUE(item->Box->activeSelf());
  EXPECT_FALSE(item->BoxWithTick->gameObject()->activeSelf());

  auto textRecord = manager->TrueWorldData()->GetFieldBuff("Text");
  auto* text = textRecord ? dynamic_cast<CB_FieldBuff_Text*>(textRecord->m_buff().get()) : nullptr;
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->FieldBuffView.size(), 1u);
  auto* textPanel = dynamic_cast<CB_FieldBuffView_Text*>(text->FieldBuffView.front().Get());
  ASSERT_NE(textPanel, nullptr);
  EXPECT_EQ(textPanel->Desc->text(), CLocalizationManager::GetString({"Battle", "Text", "Guard"}));
  EXPECT_FALSE(textPanel->Desc->text().empty());

  CB_WorldData::UnitList units;
  for (const auto& unit : manager->TrueWorldData()->GetHealthyTargetableUnits(units))
    if (unit->m_team == EB_Team::Enemy)
      unit->Damage(std::make_shared<CB_DamageInfo>(
          CB_Damage(unit->m_id, unit->GetStatusInt("HpMax") + 1, EB_DamageType::REAL_DAMAGE, false), nullptr,
          EB_EffectSource::CARD));
  StepFrames(3);
  ASSERT_TRUE(Survival()->CanGetReward());
  EXPECT_FALSE(item->Box->activeSelf());
  EXPECT_TRUE(item->BoxWithTick->gameObject()->activeSelf());
  EXPECT_EQ(item->TickPlays(), 1);
  // Already ticked, a refresh does not animate again.
  Survival()->SetUI();
  // Long enough for a wrongly restarted animation to show up in the count, or in a scale or alpha
  // away from 1.
  StepFrames(30);
  EXPECT_EQ(item->TickPlays(), 1);
  EXPECT_NEAR(item->BoxWithTick->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(item->BoxWithTick->color().a, 1.0f, 1e-3f);

  using S = IB_BattleUI::EUIState;
  // The states in which the panels must hide are card control, the menu, the game's end and the
  // set-up.
  const std::pair<S, bool> states[] = {{S::PlayerTurn, true},  {S::PlayerTurn_CardControl, false}, {S::EnemyTurn, true},
                                       {S::Menu, false},       {S::NoUnitTurn, true},              {S::GameEnd, false},
                                       {S::Formation, true},   {S::Setup, false}};
  for (const auto& [state, shown] : states) {
    // The states are handed straight to the panels with animation off, so Shown can be checked
    // without stepping frames.
    panel->OnUIState(state, false);
    textPanel->OnUIState(state, false);
    EXPECT_EQ(panel->Shown(), shown) << static_cast<int>(state);
    EXPECT_EQ(textPanel->Shown(), shown) << static_cast<int>(state);
  }
  // A number outside the known states has no answer, which differs from an answer of hidden.
  EXPECT_FALSE(CB_FieldBuffView_PanelShownIn(static_cast<S>(9)).has_value());
}

}  // namespace
