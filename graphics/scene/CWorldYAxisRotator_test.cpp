#include "graphics/scene/CWorldYAxisRotator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class WorldYAxisRotatorTest : public engine::testing::EngineFixture {
 protected:
  // A tilted object spinning a quarter turn a second.
  CWorldYAxisRotator* Spinner(CWorldYAxisRotator::Mode mode) {
    engine::GameObject* go = engine::GameObject::Create("Spinner");
    go->transform()->rotation(engine::Quaternion::Euler(30.0f, 0.0f, 0.0f));
    auto* r = go->AddComponent<CWorldYAxisRotator>();
    r->speed = 0.25f;
    r->mode = mode;
    return r;
  }
  static engine::Vector3 Forward(const CWorldYAxisRotator* r) { return r->transform()->rotation() * engine::Vector3(0, 0, 1); }
};

TEST_F(WorldYAxisRotatorTest, TheSpinTurnsAboutTheWorldsVerticalAxisKeepingTheTilt) {
  CWorldYAxisRotator* r = Spinner(CWorldYAxisRotator::Mode::Default);
  const engine::Vector3 before = Forward(r);
  StepFrames(50, 0.02f);  // one second: a quarter turn
  const engine::Vector3 after = Forward(r);
  EXPECT_NEAR(after.y, before.y, 1e-4f) << "the tilt stays";
  // A quarter turn about +Y takes +Z to +X.
  EXPECT_NEAR(after.x, before.z, 1e-3f);
  EXPECT_NEAR(after.z, -before.x, 1e-3f);
}

TEST_F(WorldYAxisRotatorTest, AConstantSpinFollowsTheSceneClockWhateverTheFrameRate) {
  CWorldYAxisRotator* slow = Spinner(CWorldYAxisRotator::Mode::AlwaysConst);
  Step(0.0f);
  StepFrames(10, 0.1f);
  const engine::Vector3 atSlow = Forward(slow);
  const float t = engine::Time::timeSinceLevelLoad();
  engine::Object::DestroyImmediate(slow->gameObject());
  CWorldYAxisRotator* fast = Spinner(CWorldYAxisRotator::Mode::AlwaysConst);
  Step(0.0f);
  // Back to the same angle a whole number of turns later (every 4 s), in small frames.
  StepFrames(250, 0.016f);
  EXPECT_NEAR(std::fmod(engine::Time::timeSinceLevelLoad() - t, 4.0f), 0.0f, 1e-3f);
  const engine::Vector3 atFast = Forward(fast);
  EXPECT_NEAR(atFast.x, atSlow.x, 2e-3f);
  EXPECT_NEAR(atFast.z, atSlow.z, 2e-3f);
}

}  // namespace
