/*
 * Drives projectiles frame by frame against a fake driver and checks what they report. The
 * fixture's sequence carries that driver, StartNow hands it to the projectile, and a Recorder
 * created beforehand collects the phases and damage as text. The speed and curve tests skip the
 * flight: they set the two ends themselves and call the calculation directly.
 */
#include "battle/animation/Qv_EffectProjectile.h"

#include <gtest/gtest.h>

#include "battle/animation/AnimationTestSupport.h"
#include "engine/base/Random.h"
#include "engine/object/Transform.h"

namespace animtest {
namespace {

using Lines = std::vector<std::string>;

class ProjectileTest : public AnimationFixture {
 protected:
  void SetUp() override {
    AnimationFixture::SetUp();
    sequence = engine::GameObject::Create("Spawner")->AddComponent<CB_AnimationSequence>();
    // Has to be set before a test calls StartNow, which copies the driver from the sequence.
    sequence->_actionAniamtion = driver;
  }
  template <class P>
  P* Make(engine::Vector3 from) {
    engine::GameObject* go = engine::GameObject::Create("Projectile");
    // The tests pass no start transform, so this position becomes the launch point.
    go->transform()->position(from);
    return go->AddComponent<P>();
  }
  std::shared_ptr<CB_UnitObject> Unit(int32_t id) {
    auto u = std::make_shared<CB_UnitObject>();
    u->m_id = id;
    return u;
  }
  engine::Ref<engine::GameObject> At(engine::Vector3 p) {
    engine::GameObject* go = engine::GameObject::Create("Target");
    go->transform()->position(p);
    return engine::Ref<engine::GameObject>(go);
  }
  std::shared_ptr<FakeDriver> driver = std::make_shared<FakeDriver>();
  CB_AnimationSequence* sequence = nullptr;
};

TEST_F(ProjectileTest, TheSpeedIsClampedAndDrawnWithinItsRange) {
  struct Case {
    float speed, range, minTime, maxTime;
  } cases[] = {
      {2.0f, 0.0f, 2.0f, 2.0f},      // 4 world units at 2 a second
      {0.05f, 0.0f, 40.0f, 40.0f},   // never below 0.1 a second
      {100.0f, 0.0f, 0.1f, 0.1f},    // never above 40
      {0.5f, 5.0f, 4.0f / 5.5f, 40.0f},
  };
  // A fixed seed makes the random draws repeat from run to run.
  engine::Random::InitState(3);
  for (const auto& c : cases) {
    auto* p = Make<Qv_BasicStraightLineMovementProjectile>(engine::Vector3());
    p->projectileTravelSpeed = c.speed;
    p->randomProjectileTravelSpeedOffsetRange = c.range;
    p->startPos = engine::Vector3();
    p->actionEndPos = engine::Vector3(4, 0, 0);
    // Repeated draws matter only for the last case, where 0.5 plus or minus 5 clamps to between
    // 0.1 and 5.5, so 4 units take from 0.73 to 40 s.
    for (int i = 0; i < 20; ++i) {
      const float t = p->calculateEstimatedTotalTimeToComplete();
      // The small factor allows for float rounding at the limits.
      EXPECT_GE(t, c.minTime * 0.9999f) << c.speed;
      EXPECT_LE(t, c.maxTime * 1.0001f) << c.speed;
    }
  }
}

TEST_F(ProjectileTest, AFlightOfNoDistanceArrivesOnTheNextFrameAndTheProjectileGoesAfterItsWait) {
  auto* p = Make<Qv_BasicStraightLineMovementProjectile>(engine::Vector3(1, 0, 1));
  p->selfDestroyWaitTimeAfterHit = 0.5f;
  engine::Ref<engine::GameObject> go(p->gameObject());
  Recorder rec;
  // The end differs from the start only in height, which StartNow replaces, so the flight has no
  // length.
  p->StartNow(nullptr, engine::Vector3(), {}, {}, engine::Vector3(1, 5, 1), sequence);
  EXPECT_TRUE(rec.texts.empty());
  EXPECT_FLOAT_EQ(p->actionEndPos.y, 0.0f) << "the end takes the start's height";
  Step();
  EXPECT_EQ(rec.texts, (Lines{"phase HIT_TARGET", "damage 7 shown", "phase END"}));
  EXPECT_TRUE(go) << "without a visual the projectile waits its time after the hit";
  // These frames have to cover the half second of waiting after the hit.
  StepFrames(40);
  EXPECT_FALSE(go);
}

TEST_F(ProjectileTest, ATargetNeverPassedHoldsBackTheHitsAlongTheWay) {
  auto* p = Make<Qv_HitTargetOnMoveStraightLineMovementProjectile>(engine::Vector3());
  p->projectileTravelSpeed = 40.0f;
  Recorder rec;
  // The flight covers 4 units, so the target at 9 stays out of reach while the first two are
  // passed early on.
  p->StartNow(nullptr, engine::Vector3(), {At({0.5f, 0, 0}), At({0.6f, 0, 0}), At({9, 0, 0})},
              {Unit(1), Unit(2), Unit(3)}, engine::Vector3(4, 0, 0), sequence);
  StepFrames(12);
  Lines hits;
  // Keeps only hit and end phases, so damage lines do not affect the count.
  for (const auto& l : rec.lines)
    if (l.find("HIT_TARGET") != std::string::npos || l.find(" END") != std::string::npos) hits.push_back(l);
  // Targets are taken from the last one down; the last lies beyond the end and is never passed, so
  // none is hit and the flight only ends.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NE(hits[0].find("phase END"), std::string::npos);
}

TEST_F(ProjectileTest, TwoTargetsPassedInOneFrameAreHitOnConsecutiveFrames) {
  auto* p = Make<Qv_HitTargetOnMoveStraightLineMovementProjectile>(engine::Vector3());
  p->projectileTravelSpeed = 40.0f;
  Recorder rec;
  // Both targets lie within the first 0.6 of 4 units, and the whole flight takes only 0.1 s.
  p->StartNow(nullptr, engine::Vector3(), {At({0.5f, 0, 0}), At({0.6f, 0, 0})}, {Unit(1), Unit(2)},
              engine::Vector3(4, 0, 0), sequence);
  StepFrames(12);
  Lines hits;
  for (const auto& l : rec.lines)
    if (l.find("HIT_TARGET") != std::string::npos) hits.push_back(l);
  ASSERT_EQ(hits.size(), 2u);
  // Each line begins with its frame number, and stoi stops at the first character that is not a
  // digit.
  const int f1 = std::stoi(hits[0]), f2 = std::stoi(hits[1]);
  EXPECT_NE(hits[0].find("@2"), std::string::npos) << "the last target first";
  EXPECT_NE(hits[1].find("@1"), std::string::npos);
  // The hit check handles one target per frame, so the second waits for the next frame even though
  // it has already been passed.
  EXPECT_EQ(f2, f1 + 1);
  EXPECT_EQ(rec.texts.back(), "phase END");
}

TEST_F(ProjectileTest, ACurveShotAtNoAngleFliesStraight) {
  auto* p = Make<Qv_CurveShootMovementProjectile>(engine::Vector3());
  p->startShootAngle = 0.0f;
  p->startPos = engine::Vector3();
  p->actionEndPos = engine::Vector3(4, 0, 0);
  // The tangent of 0 gives an arc height of 0, which caps the default control lengths of 3 and 1
  // to nothing.
  p->initeAllSplinePoints();
  EXPECT_FLOAT_EQ(p->startSplinePointControl.y, 0.0f);
  EXPECT_FLOAT_EQ(p->endSplinePointControl.y, 0.0f);
  EXPECT_NEAR(p->startSplinePointControl.x, 0.0f, 1e-5f) << "with no height the control points stay on their ends";
  EXPECT_NEAR(p->endSplinePointControl.x, 4.0f, 1e-5f);
}

}  // namespace
}  // namespace animtest
