/*
 * Steps frames of fixed length at several time scales and reads back the global values the shaders
 * would see.
 */
#include "graphics/scene/QvSetGlobalTimeRelatedShaderParam.h"

#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"

namespace {

using ShaderTimeTest = engine::testing::EngineFixture;

TEST_F(ShaderTimeTest, TheGameClockRunsAtMostAtRealSpeedAndStopsWhilePaused) {
  auto* clock = engine::GameObject::Create("Clock")->AddComponent<QvSetGlobalTimeRelatedShaderParam>();
  struct Case {
    float timeScale;
    // Ten frames of 0.01 s make 0.1 s of real time; scale 2 is held to that, 0.5 gives half and 0
    // gives none.
    float expectedAfterTenFrames;
  } cases[] = {{1.0f, 0.1f}, {2.0f, 0.1f}, {0.5f, 0.05f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    // The clock accumulates, so each case has to start from 0.
    clock->_TimeScaleClamped01_Time = 0.0f;
    engine::Time::timeScale(c.timeScale);
    StepFrames(10, 0.01f);
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("_TimeScaleClamped01_Time"), c.expectedAfterTenFrames, 1e-5f) << c.timeScale;
  }
  const engine::Vector4 u = engine::Shader::GetGlobalVector("_UnscaledTime");
  EXPECT_NEAR(u.y, engine::Time::unscaledTime(), 1e-5f);
  EXPECT_NEAR(u.x, u.y / 20.0f, 1e-6f);
  EXPECT_NEAR(u.w, 3.0f * u.y, 1e-5f);

  // The last case left the scale at 0, at which the clock would not advance to the limit.
  engine::Time::timeScale(1.0f);
  // One frame of 0.01 s carries this just over 65536.
  clock->_TimeScaleClamped01_Time = 65535.995f;
  StepFrames(1, 0.01f);
  EXPECT_EQ(engine::Shader::GetGlobalFloat("_TimeScaleClamped01_Time"), 0.0f) << "starts again past 65536";
}

}  // namespace
