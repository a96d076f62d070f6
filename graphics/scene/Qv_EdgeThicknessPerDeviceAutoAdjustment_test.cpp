/*
 * Runs the switch off, on and off again at several densities and checks both the value written and
 * the frames on which nothing is written.
 */
#include "graphics/scene/Qv_EdgeThicknessPerDeviceAutoAdjustment.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"

namespace {

using EdgeThicknessTest = engine::testing::EngineFixture;

float EdgeMultiplierNow() { return engine::Shader::GetGlobalFloat("_GlobalEdgeThicknessDPIMultiplier"); }

TEST_F(EdgeThicknessTest, TheMultiplierFollowsTheDensityWithinItsBoundsAndOnlyWhenTheSwitchChanges) {
  struct Case {
    float dpi;
    float expected;
  };
  // 480 dpi would give 0.5 × 2^5 = 16 and is held to 5.05; 60 dpi would give about 0.77 and is
  // raised to 1.
  const Case cases[] = {{96.0f, 1.0f}, {192.0f, 2.0f}, {480.0f, 5.05f}, {60.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    // No multiplier is below 1, so -1 marks a global that has not been written since.
    engine::Shader::SetGlobalFloat("_GlobalEdgeThicknessDPIMultiplier", -1.0f);
    engine::Screen::dpi(c.dpi);
    auto* edge = engine::GameObject::Create("Edge")->AddComponent<Qv_EdgeThicknessPerDeviceAutoAdjustment>();
    Step();
    EXPECT_FLOAT_EQ(EdgeMultiplierNow(), -1.0f) << "nothing is written while the switch stays off";
    edge->autoAdjustEdgeThickness = true;
    Step();
    EXPECT_FLOAT_EQ(EdgeMultiplierNow(), c.expected);
    engine::Shader::SetGlobalFloat("_GlobalEdgeThicknessDPIMultiplier", -1.0f);
    Step();
    EXPECT_FLOAT_EQ(EdgeMultiplierNow(), -1.0f) << "an unchanged switch writes nothing";
    edge->autoAdjustEdgeThickness = false;
    Step();
    EXPECT_FLOAT_EQ(EdgeMultiplierNow(), 1.0f) << "off writes 1";
    engine::Object::DestroyImmediate(edge->gameObject());
  }
}

}  // namespace
