/*
 * Checks the simple AI's hate meter, its scoring and its choice of enemies and friends against
 * values worked out by hand. Units are spawned at set positions and hit points, and the choices
 * run over the fixture's true world data. Most cases switch the random factor off so that scores
 * and ties are exact; one case turns it up and compares two generators with the same seed. The
 * last test needs no battle and only reads parameters from JSON.
 */
#include "battle/ai/CB_AI_Simple.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/core/CB_WorldData_True.h"
#include "battle/units/UnitTestSupport.h"

namespace {

using AI = CB_AI_Simple;
using ETarget = AI::ETarget;

class SimpleAITest : public unittest::BattleFixture {
 protected:
  // Maximum and current hit points are set apart, since the optimal score uses both the absolute
  // value and the missing share.
  CB_UnitObject::UnitPtr At(EB_Team team, float x, float y, int32_t hp, int32_t hpMax = 1000) {
    auto u = Spawn(team, hpMax);
    u->m_position = CGridVector(x, y);
    u->m_hp = hp;
    return u;
  }
  // A random share of 0 makes the factor's range 1 to 1, so a value equals the adjusted base
  // score.
  AI::UnitViewData NoRandom() {
    AI::UnitViewData d;
    d.Random = 0.0f;
    return d;
  }
  CMath::Random random{7};
};

TEST_F(SimpleAITest, HateGrowsWithDamageFromOthersAndFadesByCeil) {
  auto self = At(EB_Team::Enemy, 0, 0, 100);
  AI::AddHate(*self, 5, EB_DamageType::PHYISCAL_DAMAGE, 100);
  AI::AddHate(*self, 6, EB_DamageType::EROSION_DAMAGE, 10);
  AI::AddHate(*self, 7, EB_DamageType::REAL_DAMAGE, 1);
  AI::AddHate(*self, 8, EB_DamageType::HEAL, 50);
  AI::AddHate(*self, self->m_id, EB_DamageType::PHYISCAL_DAMAGE, 50);
  // The rounding shows in the small values: 10 × 0.95 = 9.5 goes back up to 10 and 0.95 to 1,
  // while 100 falls to 95.
  AI::FadeHate(*self, 0.95f);
  EXPECT_EQ(AI::Hate(*self, 5), 95);
  EXPECT_EQ(AI::Hate(*self, 6), 10);
  EXPECT_EQ(AI::Hate(*self, 7), 1);
  EXPECT_EQ(AI::Hate(*self, 8), 1) << "a heal adds none: the missing entry reads 1";
  // The unit's own hit was refused, so its id has no entry and reads the default of 1.
  EXPECT_EQ(AI::Hate(*self, self->m_id), 1);
  // The meter lives in the unit's status, where a saved battle keeps it.
  EXPECT_EQ(self->m_status->GetObject("AI")->GetObject("HateMeter")->GetInt("5", 0), 95);

  // An entry that is not an integer starts again from 0.
  self->m_status->GetObject("AI")->GetObject("HateMeter")->SetString("5", "x");
  AI::AddHate(*self, 5, EB_DamageType::FIRE_DAMAGE, 3);
  EXPECT_EQ(AI::Hate(*self, 5), 3);
}

TEST_F(SimpleAITest, WithoutRandomTiesGoToTheLaterUnitExceptInTheHateModes) {
  auto self = At(EB_Team::Enemy, 0, 0, 100);
  auto a = At(EB_Team::Player1, 3, 0, 400);
  // Same distance and hit points as the first unit, so both score alike in the modes below and
  // only the order of the candidates decides.
  auto b = At(EB_Team::Player1, 0, 3, 400);
  const auto data = NoRandom();
  const auto& world = *manager->TrueWorldData();
  for (ETarget mode : {ETarget::OPTIMAL, ETarget::LEAST_HP, ETarget::MOST_HP, ETarget::LEAST_DISTANCE,
                       ETarget::MOST_DISTANCE})
    EXPECT_EQ(AI::GetATarget(self, data, mode, world, random), b) << enumnames::Text(mode);
  // Neither unit has dealt damage, so both read hate 1 and get equal positive values. The strict
  // comparison keeps the first.
  for (ETarget mode : {ETarget::LEAST_HATE, ETarget::MOST_HATE})
    EXPECT_EQ(AI::GetATarget(self, data, mode, world, random), a) << enumnames::Text(mode);

  // Hate decides once there is some; the hate modes pick by it.
  AI::AddHate(*self, b->m_id, EB_DamageType::PHYISCAL_DAMAGE, 50);
  // The stored 50 now beats the default 1 for MOST_HATE. In LEAST_HATE the reciprocal turns this
  // round, 1000 ÷ 1 against 1000 ÷ 50.
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::MOST_HATE, world, random), b);
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::LEAST_HATE, world, random), a);
  // Nearness and hit points decide their modes.
  a->m_position = CGridVector(1, 0);
  b->m_hp = 100;
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::LEAST_DISTANCE, world, random), a);
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::MOST_DISTANCE, world, random), b);
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::LEAST_HP, world, random), b);
  EXPECT_EQ(AI::GetATarget(self, data, ETarget::MOST_HP, world, random), a);
  // A mode outside 1 to 7 gives nobody, even with targets at hand.
  EXPECT_EQ(AI::GetATarget(self, data, static_cast<ETarget>(9), world, random), nullptr);
}

TEST_F(SimpleAITest, OptimalScoreTermsKeepTheirFloorsAndCaps) {
  auto self = At(EB_Team::Enemy, 0, 0, 100, 500);
  AI::UnitViewData d = NoRandom();
  // Far (20 away) and above 4000 hit points: only the distance floor of 0.01³ and the missing share.
  auto far = At(EB_Team::Player1, 20, 0, 5000, 10000);
  // The hit point term would be 1 - 5000 ÷ 4000, below 0, and is held at 0. Half the hit points
  // are missing, which gives 0.5³ = 0.125.
  EXPECT_FLOAT_EQ(AI::BaseScore(self, d, ETarget::OPTIMAL, far), 0.125f + 1e-6f);
  // 8 away with 1000 of 1000 hit points: 0.5 × 0.75 + 0 + (0.5)³; hate 1 weighs 2 × 1 ÷ 500.
  auto near = At(EB_Team::Player1, 8, 0, 1000, 1000);
  d.HateFraction = 2.0f;
  EXPECT_FLOAT_EQ(AI::BaseScore(self, d, ETarget::OPTIMAL, near), 0.375f + 0.125f + 0.004f);
  // A buff tag adds its fraction once, however many buffs carry it; an absent tag adds nothing.
  d.BuffTagFraction = {{"Marked", 1.5f}, {"Other", 9.0f}};
  near->AttachBuff(self, "TestProbe", unittest::Params(R"({"Tag": ["Marked"]})"));
  near->AttachBuff(self, "TestProbe", unittest::Params(R"({"Tag": ["Marked", "Else"]})"));
  EXPECT_FLOAT_EQ(AI::BaseScore(self, d, ETarget::OPTIMAL, near), 0.375f + 0.125f + 0.004f + 1.5f);

  // Distance 0 in LEAST_DISTANCE is infinite and wins.
  auto onTop = At(EB_Team::Player1, 0, 0, 1000);
  // 100 ÷ 0 in floating point is infinity, not an error, and no finite value of another candidate
  // can beat it.
  EXPECT_TRUE(std::isinf(AI::BaseScore(self, d, ETarget::LEAST_DISTANCE, onTop)));
  EXPECT_EQ(AI::GetATarget(self, d, ETarget::LEAST_DISTANCE, *manager->TrueWorldData(), random), onTop);
}

TEST_F(SimpleAITest, FriendsAreOwnTeamAndSelfOnlyWhenAllowed) {
  auto self = At(EB_Team::Enemy, 0, 0, 1);
  // It has the same single hit point as the unit itself and comes later, so it would win the tie
  // if the team filter let it through.
  At(EB_Team::Player1, 1, 0, 1);
  const auto& world = *manager->TrueWorldData();
  AI::UnitViewData d = NoRandom();
  d.FriendlyTarget = ETarget::LEAST_HP;  // self has the fewest hit points of all
  EXPECT_EQ(AI::GetAFriendlyTarget(self, d, false, ETarget::NONE, world, random), nullptr);
  EXPECT_EQ(AI::GetAFriendlyTarget(self, d, true, ETarget::NONE, world, random), self);
  auto ally = At(EB_Team::Enemy, 2, 0, 500);
  // The unit's own hit point would score far higher, so this choice shows that it was left out and
  // not just outscored.
  EXPECT_EQ(AI::GetAFriendlyTarget(self, d, false, ETarget::NONE, world, random), ally);
}

TEST_F(SimpleAITest, TheRandomFactorDrawsFromTheGivenGenerator) {
  auto self = At(EB_Team::Enemy, 0, 0, 100);
  for (int i = 0; i < 6; ++i) At(EB_Team::Player1, static_cast<float>(i + 1), 0, 500);
  AI::UnitViewData d;
  // The factor now ranges from 0.1 to 1.9. Base scores run from about 1.39 at distance 1 to 0.81
  // at distance 6, so the draws can overturn the order.
  d.Random = 0.9f;
  std::vector<int32_t> first, second;
  // Equal seeds give equal sequences, and choosing a target changes no hit points, positions or
  // stored hate, so the two runs must agree round by round.
  CMath::Random r1(42), r2(42);
  for (int i = 0; i < 10; ++i) {
    first.push_back(AI::GetATarget(self, d, ETarget::OPTIMAL, *manager->TrueWorldData(), r1)->m_id);
    second.push_back(AI::GetATarget(self, d, ETarget::OPTIMAL, *manager->TrueWorldData(), r2)->m_id);
  }
  EXPECT_EQ(first, second);
}

TEST(SimpleAIParameters, ReadFromTheAIObjectByName) {
  auto ai = CSON::FromJSON(
      R"({"Target": "MOST_HP", "Move": "AVOID", "MultiTarget": 1, "Random": 0,
          "BuffTagFraction": [{"Tag": "Marked", "Fraction": 0.5}], "Unrelated": 3})");
  // Enums are accepted by name or by number, the unrelated key is ignored, and an explicit 0
  // replaces the default of 0.1 for Random.
  const auto d = AI::UnitViewData::Read(*ai);
  EXPECT_EQ(d.Target, ETarget::MOST_HP);
  EXPECT_EQ(d.FriendlyTarget, ETarget::NONE);
  EXPECT_EQ(d.Move, AI::EMoveStyle::AVOID);
  EXPECT_EQ(d.MultiTarget, AI::EMultiTarget::ANY);
  EXPECT_EQ(d.Random, 0.0f);
  EXPECT_EQ(d.HateFade, 0.95f);
  ASSERT_EQ(d.BuffTagFraction.size(), 1u);
  EXPECT_EQ(d.BuffTagFraction[0].Tag, "Marked");
  EXPECT_EQ(d.BuffTagFraction[0].Fraction, 0.5f);
}

}  // namespace
