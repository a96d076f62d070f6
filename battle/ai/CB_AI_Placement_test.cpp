/*
 * Checks two pieces of enemy AI: the quota that spreads position trials over frames, and the
 * placement that picks an aim point for an area action. The quota tests replace the AI clock with
 * one that moves only when told, so a frame's length is exact, and read the adapted count back
 * through the counter the quota refers to. The placement tests put units on a real 30 by 30 field
 * and build requests whose candidate points come from that field's marker. They compare an optimal
 * placement with one that accepts any hit, then score the result by hand.
 */
#include "battle/ai/CB_AI_Placement.h"

#include <gtest/gtest.h>

#include "battle/actions/ActionTestSupport.h"
#include "battle/actions/CB_Action.h"
#include "battle/ai/CB_AI_PathSearch.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/UnitTestSupport.h"
#include "engine/assets/ObjectTemplate.h"

namespace {

class HandClock : public IB_AIClock {
 public:
  double NowMilliseconds() override { return now; }
  double now = 0.0;
};

class TrialQuotaTest : public ::testing::Test {
 protected:
  void SetUp() override { IB_AIClock::Set(clock); }
  // The clock is installed through a static call, so it would carry over into later tests if it
  // stayed in place.
  void TearDown() override { IB_AIClock::Set(nullptr); }
  std::shared_ptr<HandClock> clock = std::make_shared<HandClock>();
};

TEST_F(TrialQuotaTest, TheCountFallsAfterAnOverlongFrameDownToOneAndRisesAfterAShortOne) {
  const double frame = 1000.0 / 60.0;
  EXPECT_NEAR(frame, 16.67, 0.01);
  int32_t counter = 5;
  CB_AI_TrialQuota quota(counter, frame);
  struct Step {
    double milliseconds;  // spent by the frame's trials
    int32_t counterAfter;
  };
  // Only a frame longer than 16.67 ms lowers the count: 17 takes 5 to 4, while 16 and exactly one
  // frame raise it. The second and third 50 show the floor of 1.
  const Step steps[] = {{0.0, 6},  {20.0, 5}, {17.0, 4}, {30.0, 3},   {50.0, 2},
                        {50.0, 1}, {50.0, 1}, {16.0, 2}, {frame, 3}};
  bool first = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.milliseconds);
    // Read before the trials, because the Take that returns false has already changed the counter.
    const int32_t allowed = counter;
    clock->now += s.milliseconds;
    // The trial held over from the frame before runs first (the first frame's first trial is
    // taken like any other).
    int ran = first ? 0 : 1;
    while (quota.Take()) ++ran;
    // With 5 allowed, the first frame gets 4 true answers. The next frame has 6 allowed and gets
    // 5, which with the held-over trial makes 6.
    EXPECT_EQ(ran, first ? allowed - 1 : allowed) << "the countdown runs a trial while it stays above 0";
    EXPECT_EQ(counter, s.counterAfter);
    quota.Resumed();
    first = false;
  }
}

TEST_F(TrialQuotaTest, ACounterBelowOneStartsAtOne) {
  int32_t counter = -3;
  CB_AI_TrialQuota quota(counter, 16.0);
  EXPECT_EQ(counter, 1);
  // Far over the 16 ms frame, yet the count has nowhere lower to go.
  clock->now += 100.0;
  EXPECT_FALSE(quota.Take()) << "one trial a frame";
  EXPECT_EQ(counter, 1);
}

}  // namespace

namespace {

class PlacementTest : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    ASSERT_TRUE(field) << error;
    // The requests read their points through CBS_Manager::Instance(), so the field has to exist
    // before a placement runs.
    ASSERT_TRUE(field->Instantiate());
  }
  CB_UnitObject::UnitPtr At(EB_Team team, float x, float y) {
    auto u = Spawn(team, 1000);
    u->m_position = CGridVector(x, y);
    u->Sp = 10;
    return u;
  }
  CB_AI_Placement::Request RequestFor(const CB_UnitObject::UnitPtr& unit, const CB_UnitObject::UnitPtr& target) {
    CB_AI_Placement::Request r;
    r.unit = unit;
    r.target = target;
    r.action = actiontest::Row("_Test_Quake", EB_ActionType::Hit,
                               R"({"Area": {"Type": "CIRCLE", "Target": "ALL", "Radius": 1.5, "Distance": 4, "MinDistance": 0}})");
    // Requests share the fixture's generator, so the draws of one placement move on the sequence
    // for the next.
    r.random = &random;
    r.pointsAround = [](CGridVector center, float radius) {
      return *CBS_Manager::Instance()->m_fieldMarker->GetAllPoints(center, CGridUnit(0.0f), CGridUnit(radius));
    };
    return r;
  }
  std::shared_ptr<engine::ObjectTemplate> field;
  CMath::Random random{3};
};

TEST_F(PlacementTest, AnAreaForEveryoneCountsTheUnitsOwnSideAgainstIt) {
  auto self = At(EB_Team::Enemy, 0, 0);
  auto ally = At(EB_Team::Enemy, 3, 0);
  At(EB_Team::Enemy, 3.5f, 1);
  using M = CB_AI_Placement::EMultiTarget;
  // Aimed at an ally with only allies around: every placement scores below 0, so the optimal
  // placement finds none, while any placement that hits the target will do.
  EXPECT_EQ(CB_AI_Placement::Place(RequestFor(self, ally), EWeaponQuality::NORMAL, M::OPTIMAL), nullptr);
  auto any = CB_AI_Placement::Place(RequestFor(self, ally), EWeaponQuality::NORMAL, M::ANY);
  ASSERT_TRUE(any);
  EXPECT_EQ(CB_AI_Placement::HitCount(self, RequestFor(self, ally).action, any), 0) << "allies do not count as hits";

  // Two enemies beside the allies: the best placement hits the enemies and leaves out what
  // allies it can, and its hit count counts the enemies only.
  auto foe = At(EB_Team::Player1, 3, -1.5f);
  // About 1.12 from the first enemy, so one circle of radius 1.5 can cover both.
  At(EB_Team::Player1, 2.5f, -2.5f);
  auto best = CB_AI_Placement::Place(RequestFor(self, foe), EWeaponQuality::NORMAL, M::OPTIMAL);
  ASSERT_TRUE(best);
  EXPECT_EQ(CB_AI_Placement::HitCount(self, RequestFor(self, foe).action, best), 2);
  auto cls = CB_Action::Get(RequestFor(self, foe).action);
  float score = 0.0f;
  for (const auto& u : cls->GetTarget(self, best, nullptr)) score += u->m_team == self->m_team ? -0.25f : 1.0f;
  // An enemy adds 1 and a unit of the own side takes off 0.25. Two enemies with two own units give
  // 1.5 and pass; with all three own units the score would be 1.25.
  EXPECT_GE(score, 1.5f);
}

}  // namespace
