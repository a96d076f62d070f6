#include "graphics/reflection/QvPlanarReflectionRender.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {

using engine::Shader;

class PlanarReflectionTest : public engine::testing::EngineFixture {
 protected:
  QvPlanarReflectionRender* Make() {
    auto* planar = engine::GameObject::Create("Planar")->AddComponent<QvPlanarReflectionRender>();
    planar->sceneNeedPlanarReflection = true;
    return planar;
  }
};

TEST_F(PlanarReflectionTest, TheBufferIsTheDownSampledMainSizeRaisedToItsMinimums) {
  engine::Screen::SetResolution(1920, 1080);
  auto* planar = Make();
  planar->minHeightWhenMSAAOff = 360;
  EXPECT_EQ(planar->BufferSize(1280, 720, true, false), std::make_pair(640, 360));
  // Without post-processing the screen's size is shifted.
  EXPECT_EQ(planar->BufferSize(1280, 720, false, false), std::make_pair(640, 360));
  planar->minHeightWhenMSAAOff = 0;
  EXPECT_EQ(planar->BufferSize(1280, 720, false, false), std::make_pair(480, 270));
  struct Case {
    int32_t w, h, expectW, expectH;
  } small[] = {{24, 12, 8, 4}, {36, 20, 9, 5}, {28, 16, 8, 4}};
  for (const Case& c : small) EXPECT_EQ(planar->BufferSize(c.w, c.h, true, false), std::make_pair(c.expectW, c.expectH)) << c.w;
  planar->minX = 100;
  planar->minY = 50;
  EXPECT_EQ(planar->BufferSize(24, 12, true, false), std::make_pair(100, 50));
  // Multisampling lifts the floor of the height; Metal draws the buffer without it.
  planar->minX = planar->minY = 0;
  planar->minHeightWhenMSAAOff = 360;
  planar->planarRTMSAA = QvMSAAQuality::X4;
  EXPECT_EQ(planar->BufferSize(1280, 720, true, false), std::make_pair(320, 180));
  EXPECT_EQ(planar->BufferSize(1280, 720, true, true), std::make_pair(640, 360));
}

TEST_F(PlanarReflectionTest, AStillCameraReusesTheBufferForExactlyOneMoreFrame) {
  engine::Screen::SetResolution(1920, 1080);
  auto* planar = Make();
  planar->RenderNow(1280, 720, true, true);
  ASSERT_TRUE(planar->isUsingTempRT);
  engine::RenderTexture* first = planar->planarReflectionBufferRT;
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalRenderPlanarReflection"));
  EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_GloabalPlanarReflectionBufferTexture_PixelSize").x, 1.0f / 320.0f);
  planar->ReleaseNow();
  EXPECT_TRUE(planar->isUsingTempRT) << "kept for the skipped frame";
  planar->RenderNow(1280, 720, true, true);
  EXPECT_EQ(planar->planarReflectionBufferRT, first);
  planar->ReleaseNow();
  EXPECT_FALSE(planar->isUsingTempRT) << "released after the skipped frame";

  // A moving camera renders and releases in every frame.
  planar->shouldSkipFrameNow = false;
  for (int i = 0; i < 2; ++i) {
    planar->RenderNow(1280, 720, true, true);
    EXPECT_TRUE(planar->isUsingTempRT);
    planar->ReleaseNow();
    EXPECT_FALSE(planar->isUsingTempRT);
  }
}

TEST_F(PlanarReflectionTest, WithoutTheSceneOrTheQualityItPublishesOnlyAFallbackColour) {
  auto* planar = Make();
  planar->planarReflectionCameraClearColor = engine::Color(0.4f, 0.2f, 0.8f, 1);
  planar->planarReflectionCameraClearColorExtraTintForEnviTint = engine::Color(0.5f, 1, 1, 1);
  QvPlanarReflectionQualityPreset preset;
  planar->ApplyQualityPreset(&preset);
  EXPECT_TRUE(planar->allowRenderPlanarReflection);
  EXPECT_EQ(planar->planarReflectionDownSample, 1);
  EXPECT_EQ(planar->minHeightWhenMSAAOff, 270);
  planar->ApplyQualityPreset(nullptr);
  EXPECT_FALSE(planar->allowRenderPlanarReflection);
  EXPECT_EQ(planar->planarReflectionDownSample, 1) << "the rest is kept";
  planar->RenderNow(1280, 720, true, true);
  EXPECT_FALSE(planar->isUsingTempRT);
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalRenderPlanarReflection"));
  EXPECT_EQ(Shader::GetGlobalVector("_globalPlanarReflectionFallbackColor"), engine::Vector4(0.1f, 0.1f, 0.4f, 0.5f));
}

TEST_F(PlanarReflectionTest, TheSceneSettingsAskForTheReflectionAndSetItsLook) {
  auto* planar = Make();
  planar->sceneNeedPlanarReflection = false;
  auto* scene = engine::GameObject::Create("Scene")->AddComponent<QvPerSceneSettingManager>();
  auto setting = std::make_shared<QvPerSceneSettingScriptableObject>("Hall");
  setting->alwaysNeedPlanarReflection = true;
  setting->minResolutionX = 200;
  setting->planarReflectionHeightFadeMaxHeight = 4.0f;
  scene->sceneSetting = setting;
  scene->ApplyPerSceneSettingToScene();
  EXPECT_TRUE(planar->shouldRenderPlanarReflection());
  EXPECT_EQ(planar->minX, 200);
  planar->RenderNow(64, 32, true, true);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalPlanarReflectionHeightFadeMaxHeightInverse"), 0.25f);
  planar->ReleaseNow();
}

}  // namespace
