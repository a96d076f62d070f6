/*
 * Puts one effect under a parent whose scale changes from case to case, steps a frame and reads
 * the particle system's rate back.
 */
#include "graphics/vfx/QvParticleEmitRateRelativeToParentScale.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

class EmitRateByScaleTest : public engine::testing::EngineFixture {};

TEST_F(EmitRateByScaleTest, TheRateFollowsTheGroundTheEffectCoversUnderItsParentsScale) {
  engine::GameObject* parent = engine::GameObject::Create("Area");
  engine::GameObject* fx = engine::GameObject::Create("Fx");
  fx->transform()->SetParent(parent->transform());
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  // Set before the component is added, because Start takes the rate it finds as the multiplier.
  ps->rateOverTime(10.0f);
  fx->AddComponent<QvParticleEmitRateRelativeToParentScale>();
  struct Case {
    engine::Vector3 scale;
    // Each rate comes from the authored 10, not from the case before: 10 * 2 * 3 = 60, then 10 *
    // 0.5 * 0.5 = 2.5.
    float rate;
  } cases[] = {{{1, 1, 1}, 10.0f}, {{2, 5, 3}, 60.0f}, {{0.5f, 1, 0.5f}, 2.5f}, {{0, 1, 4}, 0.0f}};
  for (const Case& c : cases) {
    parent->transform()->localScale(c.scale);
    Step();
    EXPECT_FLOAT_EQ(ps->rateOverTime(), c.rate) << "the height does not count";
  }
}

}  // namespace
