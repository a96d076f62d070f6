/*
 * Tests the two view-free halves of the smart AI. The first test passes JSON text through
 * MergeConfiguration and then Read, as a real configuration would go, and checks which source won
 * each key and which preset entries survived. The second places five units on a battle fixture and
 * runs ScoreTargets over a table of rules, comparing both the order and the exact scores. No rule
 * in the table sets Random, so the expected numbers hold for any seed.
 */
#include "battle/ai/CB_AI_Smart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/core/CB_WorldData_True.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using AI = CB_AI_Smart;

CSON::CSONPtr Json(const char* text) { return CSON::FromJSON(text); }

// Each key is given by a different number of sources, so one pass shows the whole precedence: Move
// by all three, HateFade by the default and the unit, MultiTarget by the default alone.
TEST(SmartAIConfiguration, LaterSourcesWinAndPresetsResolveOnce) {
  auto defaults = Json(R"({"Move": "AVOID", "HateFade": 0.5, "MultiTarget": "ANY",
      "TargetEnemy": {"TargetPriority": [{"Preset": "Near"}]},
      "StateAction": [{"State": "Run", "Type": "Escape"}],
      "_DefaultStateAction": [{"Preset": "Idle"}]})");
  auto unitAI = Json(R"({"Move": "MOVE_LONG", "HateFade": 0.8,
      "TargetEnemy": {"TargetPriority": [{"Preset": "Near", "HateMultiplier": 2}, {"Preset": "Gone"}, {"Preset": "Far"}]},
      "StateAction": [{"State": "Run", "Type": "Escape", "Param": {"EscapeDistance": 6}}, {"Preset": "Gone"}]})");
  auto param = Json(R"({"Move": "RANDOM"})");
  auto config = AI::MergeConfiguration(defaults.get(), unitAI.get(), param.get());
  // The Near preset carries a Preset key of its own. Without clearing it after the merge, the
  // resolved rule would still name a preset, which the check for an empty Preset below would
  // catch.
  auto targets = Json(R"({"Near": {"DistanceMultiplier": 1, "IncludeAlly": false, "Preset": "Near"},
                          "Far": {"FarDistanceMultiplier": 3}})");
  auto states = Json(R"({"Idle": {"State": "Idle", "Type": "Wait", "Next": "TurnEnd"}})");
  const AI::UnitViewData data = AI::Read(*config, *targets, *states);

  EXPECT_EQ(data.Move, AI::EMoveStyle::RANDOM) << "the set-up parameters win";
  EXPECT_FLOAT_EQ(data.HateFade, 0.8f) << "then the unit's own object";
  EXPECT_EQ(data.MultiTarget, AI::EMultiTarget::ANY) << "then the default";
  const auto& rules = data.TargetEnemy.TargetPriority;
  ASSERT_EQ(rules.size(), 2u) << "a rule whose preset is missing is dropped";
  EXPECT_FLOAT_EQ(rules[0].DistanceMultiplier, 1.0f) << "the preset's own values";
  EXPECT_FLOAT_EQ(rules[0].HateMultiplier, 2.0f) << "the entry's values over the preset's";
  EXPECT_FALSE(rules[0].IncludeAlly);
  EXPECT_TRUE(rules[0].Preset.empty()) << "a resolved entry is not resolved again";
  // Gone stood between Near and Far, so Far moves from place 2 to place 1. A loop that stepped on
  // after removing an entry would skip it and leave its multiplier at 0.
  EXPECT_FLOAT_EQ(rules[1].FarDistanceMultiplier, 3.0f) << "the entry after a dropped one still resolves";
  EXPECT_TRUE(rules[1].Param->ContainsKey("FarDistanceMultiplier")) << "a rule keeps its source object";

  // The configured state actions come first, the default ones after them; arrays merge by place,
  // so the unit's entries replace the default's first one.
  ASSERT_EQ(data.StateAction.size(), 2u);
  EXPECT_EQ(data.StateAction[0].State, "Run");
  EXPECT_FLOAT_EQ(data.StateAction[0].Param->GetFloat("EscapeDistance", 0.0f), 6.0f);
  EXPECT_EQ(data.StateAction[1].State, "Idle");
  EXPECT_EQ(data.StateAction[1].Next, AI::EStateActionNext::TurnEnd);
}

class SmartAIScoreTest : public unittest::BattleFixture {
 protected:
  CB_UnitObject::UnitPtr At(EB_Team team, float x, float y) {
    auto u = Spawn(team, 1000);
    u->m_position = CGridVector(x, y);
    return u;
  }
  CMath::Random random{11};
};

TEST_F(SmartAIScoreTest, TheScoreTable) {
  auto self = At(EB_Team::Enemy, 0, 0);
  auto ally = At(EB_Team::Enemy, 4, 0);
  auto near = At(EB_Team::Player1, 2, 0);
  auto far = At(EB_Team::Player1, 20, 0);
  auto hidden = At(EB_Team::Player1, 1, 0);
  // The flag is changed by hand after the spawn, so cached statuses are cleared to keep an older
  // value from being read in its place.
  hidden->unitData->m_queueable = false;
  hidden->CleanAllCachedStatus();
  CB_AI_Simple::AddHate(*self, far->m_id, EB_DamageType::PHYISCAL_DAMAGE, 10);
  // The order here matters for ties: in the case with EnemyMultiplier 0, near and far both score 0
  // and must come out in this order.
  const std::vector<CB_UnitObject::UnitPtr> all{self, ally, near, far, hidden};
  auto cube = [](float v) { return v * v * v; };

  struct Case {
    const char* name;
    const char* rule;
    std::vector<CB_UnitObject::UnitPtr> order;
    std::vector<float> scores;
  };
  // Scores are cubes of a distance share of 16: near, at distance 2, gets (14/16)^3, about 0.67.
  // In the factor case ally gets 2 * 3 = 6 times its nearness, while self takes only its own 0.5
  // and not the ally factor. In the status case near's Rank of 4 gives 0.5, which fits a range of
  // 0 to 8; a range of 4 to 8 would give 0.
  const Case cases[] = {
      {"nearness: 1 at d 0, one millionth from 16 on", R"({"DistanceMultiplier": 1})",
       {self, near, ally, far},
       {1.0f, cube(14.0f / 16.0f), cube(12.0f / 16.0f), cube(0.01f)}},
      {"farness grows past 16", R"({"FarDistanceMultiplier": 1, "IncludeSelf": false})",
       {far, ally, near},
       {cube(20.0f / 16.0f), cube(4.0f / 16.0f), cube(2.0f / 16.0f)}},
      {"hate, 0 when missing; enemies only", R"({"HateMultiplier": 1, "IncludeAlly": false, "IncludeSelf": false})",
       {far, near},
       {10.0f, 0.0f}},
      {"the final factors", R"({"DistanceMultiplier": 1, "SelfMultiplier": 0.5, "NonSelfMultiplier": 2, "AllyMultiplier": 3, "EnemyMultiplier": 0})",
       {ally, self, near, far},
       {cube(12.0f / 16.0f) * 6.0f, 0.5f, 0.0f, 0.0f}},
      {"a status range; equal statuses add nothing",
       R"({"IncludeSelf": false, "IncludeAlly": false, "UnitStatusMultiplier": [{"StatusName": "Rank", "Multiplier": 1}, {"StatusName": "Flat", "Multiplier": 5}]})",
       {far, near},
       {1.0f, 0.5f}},
      {"non-queueable units when asked", R"({"IncludeNonQueueable": true, "IncludeSelf": false, "IncludeAlly": false, "DistanceMultiplier": 1})",
       {hidden, near, far},
       {cube(15.0f / 16.0f), cube(14.0f / 16.0f), cube(0.01f)}},
  };
  // Set once for all cases, since only the rule that names Rank reads it. No unit is given Flat,
  // so its large multiplier must not show in the scores.
  far->m_status->SetFloat("Rank", 8.0f);
  near->m_status->SetFloat("Rank", 4.0f);
  self->m_status->SetFloat("Rank", 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rule for each case, so keys a case leaves out have their defaults and not the values
    // of the case before.
    AI::CTargetPriority rule;
    CSON::ToObject(*Json(c.rule), rule);
    const auto scored = AI::ScoreTargets(self, rule, all, random);
    ASSERT_EQ(scored.size(), c.order.size());
    for (size_t i = 0; i < scored.size(); ++i) {
      EXPECT_EQ(scored[i].unit, c.order[i]) << i;
      EXPECT_NEAR(scored[i].score, c.scores[i], 1e-6f) << i;
    }
  }
}

}  // namespace
