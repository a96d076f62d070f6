// Target-score buffs: whose choices they change, by how much, and the obligation to pick a target.
#include <gtest/gtest.h>

#include <string>

#include "battle/buffs/status/CB_Buff_Targeting.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using unittest::Params;

class TargetingTest : public unittest::BattleFixture {};

// One row: the buff's parameters and the scores an enemy and an ally should get for its owner from
// a base score of 10.
struct ScoreCase {
  const char* params;
  float byEnemy;
  float byAlly;
};

TEST_F(TargetingTest, BeingTargetScoreChangesTheChoosersItAppliesTo) {
  // The multiple is a share added to the incoming score and the delta comes on top: 10 with
  // multiple 1 and delta 5 gives 10 + 10 + 5 = 25, and multiple -1 gives 0. With neither flag set,
  // the buff applies to enemies and not to allies.
  for (const ScoreCase& c : {
           ScoreCase{R"({"ScoreMultiple":-1})", 0.0f, 10.0f},
           ScoreCase{R"({"ScoreDelta":5,"ScoreMultiple":1})", 25.0f, 10.0f},
           ScoreCase{R"({"ScoreDelta":5,"ApplyToEnemy":false,"ApplyToAlly":true})", 10.0f, 15.0f},
           ScoreCase{R"({"ScoreMultiple":0.5,"ApplyToAlly":true})", 15.0f, 15.0f},
       }) {
    // Fresh units for each row keep the buffs of earlier rows out of the score.
    auto owner = Spawn(EB_Team::Player1);
    auto ally = Spawn(EB_Team::Player1);
    auto enemy = Spawn(EB_Team::Enemy);
    owner->AttachBuff(owner, "BeingTargetScore", Params(c.params));
    EXPECT_FLOAT_EQ(owner->GetBeingTargetScore(enemy, 10.0f), c.byEnemy) << c.params;
    EXPECT_FLOAT_EQ(owner->GetBeingTargetScore(ally, 10.0f), c.byAlly) << c.params;
  }
}

TEST_F(TargetingTest, BeingTauntRaisesOnlyTheCasterAndObligesOnlyWithAPositiveDelta) {
  auto owner = Spawn(EB_Team::Enemy);
  auto caster = Spawn(EB_Team::Player1);
  auto other = Spawn(EB_Team::Player1);
  EXPECT_FALSE(owner->GetStatusBool("PlayerShouldTargetSomething"));
  // ReplaceType None lets the second taunt from the same caster stand beside this one.
  auto doubling = owner->AttachBuff(caster, "BeingTaunt", Params(R"({"ScoreMultiple":1,"ReplaceType":"None"})"));
  EXPECT_FLOAT_EQ(owner->GetEnemyTargetScore(caster, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(owner->GetEnemyTargetScore(other, 10.0f), 10.0f);
  EXPECT_FALSE(owner->GetStatusBool("PlayerShouldTargetSomething"));

  auto obliging = owner->AttachBuff(caster, "BeingTaunt", Params(R"({"ScoreDelta":3,"ReplaceType":"None"})"));
  EXPECT_TRUE(owner->GetStatusBool("PlayerShouldTargetSomething"));
  // Both taunts act in the order of attaching: 10 is doubled to 20, then 3 is added. The other
  // order would give 26.
  EXPECT_FLOAT_EQ(owner->GetEnemyTargetScore(caster, 10.0f), 23.0f);
  owner->DetachBuff(obliging);
  // The doubling taunt is still attached here, so a multiple without a delta does not create the
  // obligation.
  EXPECT_FALSE(owner->GetStatusBool("PlayerShouldTargetSomething"));
  EXPECT_FALSE(doubling->IsBuffDead());
}

TEST_F(TargetingTest, TheTauntFollowsPreviewsButNotPlainAnimationSnapshots) {
  auto taunt = CB_Buff::Create("BeingTaunt");
  EXPECT_TRUE(taunt->IsCloneOnUnit(EUnitCloneMode::MOCK));
  // A taunt created without parameters does not count as IsBuffCategory, which is what would let
  // it into an animation copy.
  EXPECT_FALSE(taunt->IsCloneOnUnit(EUnitCloneMode::ANIMATION));
  auto score = CB_Buff::Create("BeingTargetScore");
  EXPECT_FALSE(score->IsCloneOnUnit(EUnitCloneMode::MOCK));
}

}  // namespace
