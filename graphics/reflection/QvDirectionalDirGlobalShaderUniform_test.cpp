/*
 * Checks the main light's published shader values through a stepped engine frame, then the OpenGL
 * ES version parsing and the stencil decision built on it. The light test reads the globals back
 * instead of the component, so it covers what shaders receive.
 */
#include "graphics/reflection/QvDirectionalDirGlobalShaderUniform.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/reflection/Qv_OpenGLESHelper.h"

namespace {

using engine::Shader;
using engine::Vector4;
using MainLightTest = engine::testing::EngineFixture;

// Runs in three stages on one object: lift off, lift on, component disabled. Each stage relies on
// the state the one before it left.
TEST_F(MainLightTest, TheLightShinesAgainstItsFacingAndGoesDarkWhenDisabled) {
  engine::GameObject* sun = engine::GameObject::Create("Sun");
  sun->transform()->rotation(engine::Quaternion::Euler(90, 0, 0));  // facing straight down
  auto* light = sun->AddComponent<QvDirectionalDirGlobalShaderUniform>();
  light->lightColor = engine::Color(1, 0.9f, 0.8f, 1);
  light->lightmapMiddleLuminanceLerpColor = engine::Color(0.2f, 0.3f, 0.4f, 0.5f);
  // The globals are written in LateUpdate, so a frame has to run before they can be read.
  Step();
  const Vector4 dir = Shader::GetGlobalVector("_QvGlobalDirectionalLightDir");
  // A 90 degree pitch turns forward to (0, -1, 0), and the component publishes its negation.
  EXPECT_NEAR(dir.y, 1.0f, 1e-5f) << "towards the light, up";
  EXPECT_NEAR(dir.z, 0.0f, 1e-5f);
  EXPECT_EQ(Shader::GetGlobalVector("_QvGlobalDirectionalLightColor"), Vector4(1, 0.9f, 0.8f, 1));
  // Alpha carries the switch: 0.5 * 0 gives 0 while the tint's colour still goes through.
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalLightmapMiddleLuminanceLerpColor"), Vector4(0.2f, 0.3f, 0.4f, 0.0f)) << "lift off";
  EXPECT_NEAR(Shader::GetGlobalVector("_GlobalLightmapMiddleLuminanceLerpMidPointData").y, 1.0f / 0.15f, 1e-4f);
  light->enablelightmapMiddleLuminanceLerp = true;
  Step();
  EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_GlobalLightmapMiddleLuminanceLerpColor").w, 0.5f);
  // No step follows: disabling has to clear both colours at once through OnDisable.
  light->enabled(false);
  EXPECT_EQ(Shader::GetGlobalVector("_QvGlobalDirectionalLightColor"), Vector4());
  EXPECT_EQ(Shader::GetGlobalVector("_GlobalLightmapMiddleLuminanceLerpColor"), Vector4());
}

// Trailing driver text must not disturb the version parse, and a 2.0 string maps to Unknown.
TEST(OpenGLESHelper, StencilIsSafeOffOpenGLESOrOnThreePointTwoWithAStencilBuffer) {
  using V = QvOpenGLES3SubVersion;
  EXPECT_EQ(Qv_OpenGLESHelper::GetOpenGLES3SubVersion("OpenGL ES 3.2 V@415.0"), V::ES3_2);
  EXPECT_EQ(Qv_OpenGLESHelper::GetOpenGLES3SubVersion("OpenGL ES 3.0 build"), V::ES3_0);
  EXPECT_EQ(Qv_OpenGLESHelper::GetOpenGLES3SubVersion("OpenGL ES 2.0"), V::Unknown);
  // The stencil flag decides the result just for OpenGLES3 at 3.2; 3.1 fails even with a stencil
  // buffer, and Vulkan and Metal pass without one.
  struct Case {
    const char* type;
    const char* version;
    bool stencil;
    bool safe;
  } cases[] = {{"Vulkan", "", false, true},          {"Metal", "", false, true},
               {"OpenGLES3", "OpenGL ES 3.2", true, true}, {"OpenGLES3", "OpenGL ES 3.2", false, false},
               {"OpenGLES3", "OpenGL ES 3.1", true, false}, {"OpenGLES2", "OpenGL ES 2.0", true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(Qv_OpenGLESHelper::isEmulatorStencilSafe(c.type, c.version, c.stencil), c.safe) << c.type << " " << c.version;
}

}  // namespace
