/*
 * Checks how the planar reflection sizes, holds, fills and publishes its buffer. The tests get the
 * component from Make, then either ask one helper such as BufferSize or CameraSpacePlane, or drive
 * a frame by hand with RenderNow followed by ReleaseNow. Results are read from the component's
 * public fields, from its cameras and from the shader globals the materials would sample. A
 * release normally keeps the buffer for one more frame, so tests that need a new buffer from each
 * render clear shouldSkipFrameNow first.
 */
#include "graphics/reflection/QvPlanarReflectionRender.h"

#include <gtest/gtest.h>

#include "engine/render/CameraProjectionMatrix.h"

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/CameraReplacementShader.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "graphics/characters/QvCharWeaponShadowMapRenderer.h"
#include "graphics/postprocess/QvCameraSyncView.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {

using engine::Shader;

class PlanarReflectionTest : public engine::testing::EngineFixture {
 protected:
  QvPlanarReflectionRender* Make() {
    auto* planar = engine::GameObject::Create("Planar")->AddComponent<QvPlanarReflectionRender>();
    // Rendering needs both the scene's wish and the quality's permission. Setting the wish here
    // leaves a test to switch off just the half it is about.
    planar->sceneNeedPlanarReflection = true;
    return planar;
  }
};

TEST_F(PlanarReflectionTest, TheBufferIsTheDownSampledMainSizeRaisedToItsMinimums) {
  engine::Screen::SetResolution(1920, 1080);
  auto* planar = Make();
  // A quarter of 1280x720 is 320x180. The height is below 360, so it is raised to 360 and the
  // width follows in proportion to 640; a quarter of the screen, 480x270, ends at the same size.
  planar->minHeightWhenMSAAOff = 360;
  EXPECT_EQ(planar->BufferSize(1280, 720, true, false), std::make_pair(640, 360));
  // Without post-processing the screen's size is shifted.
  EXPECT_EQ(planar->BufferSize(1280, 720, false, false), std::make_pair(640, 360));
  // With the height floor gone the plain shift shows: 1920 >> 2 is 480 and 1080 >> 2 is 270, which
  // also proves that the screen's size was used and not the 1280x720 passed in.
  planar->minHeightWhenMSAAOff = 0;
  EXPECT_EQ(planar->BufferSize(1280, 720, false, false), std::make_pair(480, 270));
  // Small sizes meet a fixed floor of 8 by 4, applied to each side alone: 24x12 shifts to 6x3 and
  // both sides rise, 28x16 shifts to 7x4 and only the width rises, 36x20 shifts to 9x5 and stays.
  struct Case {
    int32_t w, h, expectW, expectH;
  } small[] = {{24, 12, 8, 4}, {36, 20, 9, 5}, {28, 16, 8, 4}};
  for (const Case& c : small) EXPECT_EQ(planar->BufferSize(c.w, c.h, true, false), std::make_pair(c.expectW, c.expectH)) << c.w;
  // The scene's own minimums work on each side too, and here they outweigh the 8 by 4 floor: 6x3
  // becomes 100x50.
  planar->minX = 100;
  planar->minY = 50;
  EXPECT_EQ(planar->BufferSize(24, 12, true, false), std::make_pair(100, 50));
  // Multisampling lifts the floor of the height; Metal draws the buffer without it.
  planar->minX = planar->minY = 0;
  planar->minHeightWhenMSAAOff = 360;
  planar->planarRTMSAA = QvMSAAQuality::X4;
  // With four samples the 360 floor no longer applies and the quarter size of 320x180 stands. With
  // the last argument true the sample count is ignored, so the 360 floor is back and gives
  // 640x360.
  EXPECT_EQ(planar->BufferSize(1280, 720, true, false), std::make_pair(320, 180));
  EXPECT_EQ(planar->BufferSize(1280, 720, true, true), std::make_pair(640, 360));
}

TEST_F(PlanarReflectionTest, AStillCameraReusesTheBufferForExactlyOneMoreFrame) {
  engine::Screen::SetResolution(1920, 1080);
  auto* planar = Make();
  // The camera does not move between the two renders, which is the condition for reusing the first
  // picture.
  planar->RenderNow(1280, 720, true, true);
  ASSERT_TRUE(planar->isUsingTempRT);
  engine::RenderTexture* first = planar->planarReflectionBufferRT;
  EXPECT_TRUE(Shader::IsKeywordEnabled("globalRenderPlanarReflection"));
  // The x component is one over the buffer's width, and 1280 >> 2 gives 320.
  EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_GloabalPlanarReflectionBufferTexture_PixelSize").x, 1.0f / 320.0f);
  planar->ReleaseNow();
  EXPECT_TRUE(planar->isUsingTempRT) << "kept for the skipped frame";
  planar->RenderNow(1280, 720, true, true);
  // The same pointer shows that the second render took the held buffer and did not ask for
  // another.
  EXPECT_EQ(planar->planarReflectionBufferRT, first);
  planar->ReleaseNow();
  EXPECT_FALSE(planar->isUsingTempRT) << "released after the skipped frame";

  // A moving camera renders and releases in every frame.
  planar->shouldSkipFrameNow = false;
  // Two rounds, because one alone could not tell a release in every frame from a release in every
  // second frame.
  for (int i = 0; i < 2; ++i) {
    planar->RenderNow(1280, 720, true, true);
    EXPECT_TRUE(planar->isUsingTempRT);
    planar->ReleaseNow();
    EXPECT_FALSE(planar->isUsingTempRT);
  }
}

TEST_F(PlanarReflectionTest, WithoutTheSceneOrTheQualityItPublishesOnlyAFallbackColour) {
  auto* planar = Make();
  // The fallback is expected to be half of clear colour times tint: red 0.4 * 0.5 * 0.5 = 0.1,
  // green 0.2 * 1 * 0.5 = 0.1, blue 0.8 * 1 * 0.5 = 0.4, alpha 1 * 1 * 0.5 = 0.5. Each step
  // multiplies by one or by a half, so the floats come out exact and need no tolerance.
  planar->planarReflectionCameraClearColor = engine::Color(0.4f, 0.2f, 0.8f, 1);
  planar->planarReflectionCameraClearColorExtraTintForEnviTint = engine::Color(0.5f, 1, 1, 1);
  QvPlanarReflectionQualityPreset preset;
  planar->ApplyQualityPreset(&preset);
  EXPECT_TRUE(planar->allowRenderPlanarReflection);
  EXPECT_EQ(planar->planarReflectionDownSample, 1);
  EXPECT_EQ(planar->minHeightWhenMSAAOff, 270);
  // A null preset withdraws the permission and touches nothing else, so the down-sample from the
  // preset before it must still be 1.
  planar->ApplyQualityPreset(nullptr);
  EXPECT_FALSE(planar->allowRenderPlanarReflection);
  EXPECT_EQ(planar->planarReflectionDownSample, 1) << "the rest is kept";
  // The scene still wants the reflection at this point; the missing permission alone must keep the
  // buffer and the keyword away.
  planar->RenderNow(1280, 720, true, true);
  EXPECT_FALSE(planar->isUsingTempRT);
  EXPECT_FALSE(Shader::IsKeywordEnabled("globalRenderPlanarReflection"));
  EXPECT_EQ(Shader::GetGlobalVector("_globalPlanarReflectionFallbackColor"), engine::Vector4(0.1f, 0.1f, 0.4f, 0.5f));
}

TEST_F(PlanarReflectionTest, TheSceneSettingsAskForTheReflectionAndSetItsLook) {
  auto* planar = Make();
  // Undoes what Make set, so that the wish can come only from the scene's setting.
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
  // The global holds the inverse of the fade height, 1 / 4.0 = 0.25, so a larger maximum height
  // gives a smaller number.
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_GlobalPlanarReflectionHeightFadeMaxHeightInverse"), 0.25f);
  planar->ReleaseNow();
}

// The mirrored cameras draw into the buffer before the main camera, each by hand (they stay off,
// so the frame never draws them to the screen), the main one with the replacement shader and the
// layers the scene chose; the buffer is published to the materials only while it is held.
TEST_F(PlanarReflectionTest, TheMirroredCamerasDrawIntoThePublishedBuffer) {
  engine::Screen::SetResolution(1920, 1080);
  auto* planar = Make();
  // Each release below must free the buffer at once. Were it kept for a skipped frame, the second
  // render could hand back the old buffer and the new depth and sample settings would not show.
  planar->shouldSkipFrameNow = false;
  const auto camera = [](const char* name) {
    auto* c = engine::GameObject::Create(name)->AddComponent<engine::Camera>();
    c->enabled(false);
    return c;
  };
  engine::Camera* main = camera("Reflection");
  engine::Camera* planarOnly = camera("PlanarOnly");
  engine::Camera* reRender = camera("ReRender");
  auto* sync = main->gameObject()->AddComponent<QvCameraSyncView>();
  planar->planarReflectionCamera = engine::Ref<engine::Camera>(main);
  planar->planarReflectionCamera_directRenderToBuffer_PlanarOnly = engine::Ref<engine::Camera>(planarOnly);
  planar->planarReflectionCamera_directRenderToBuffer_PlanarReRender = engine::Ref<engine::Camera>(reRender);
  planar->planarWorldYSetting = engine::Ref<QvCameraSyncView>(sync);
  planar->planarReflectionWorldY = 0.5f;
  planar->planarReflectionReplacementShader = "Velmora/PlanarReflection";
  planar->standardFullReflection = 0x7;
  planar->limitedBySceneSelection = 0x4;
  planar->planarReflectionAllowDirectAdditionalRender_PlanarReRender = false;

  std::vector<engine::Camera*> drawn;
  std::vector<engine::RenderTexture*> targets;
  // The target is noted while the camera draws, because it is cleared again when the buffer is
  // released. The callback holds references to the two local lists, so it is removed straight
  // after the render.
  const int id = engine::RenderPipeline::onPostRender().Add([&](engine::Camera* c) {
    drawn.push_back(c);
    targets.push_back(c->targetTexture());
  });
  planar->RenderNow(1280, 720, true, true);
  engine::RenderPipeline::onPostRender().Remove(id);
  EXPECT_EQ(drawn, (std::vector<engine::Camera*>{main, planarOnly})) << "the re-render camera is not allowed";
  // The cameras cut at the clip plane (0.01 above the point the mirror's height below the origin):
  // what lies below it is not mirrored. The camera stands at the origin looking along +z.
  for (engine::Camera* c : {main, planarOnly, reRender}) EXPECT_TRUE(engine::CameraProjectionMatrix::HasCustom(*c));
  // The plane is in camera space. With the camera at the origin and unturned, a world point can be
  // put into it directly: a positive result is kept, a negative one is cut.
  const engine::Vector4 cut = *engine::CameraProjectionMatrix::CustomNearPlane(*main);
  const auto side = [&cut](engine::Vector3 p) { return cut.x * p.x + cut.y * p.y + cut.z * p.z + cut.w; };
  EXPECT_GT(side({0.0f, -0.4f, 5.0f}), 0.0f);
  EXPECT_LT(side({0.0f, -0.6f, 5.0f}), 0.0f);
  // The mirror's height is 0.5, so the plane lies at -0.5 + 0.01 = -0.49; the two points above, at
  // -0.4 and -0.6, stand on either side of it.
  EXPECT_NEAR(side({0.0f, -0.49f, 5.0f}), 0.0f, 1e-4f);
  for (engine::RenderTexture* t : targets) EXPECT_EQ(t, planar->planarReflectionBufferRT);
  EXPECT_FALSE(main->enabled()) << "switched on only for its render";
  EXPECT_FLOAT_EQ(sync->flipAlongTargetWorldYHeight, 0.5f);
  // All the layers of standardFullReflection, as the narrower scene selection is not switched on
  // yet.
  EXPECT_EQ(main->cullingMask(), 0x7);
  const auto replacement = engine::CameraReplacementShader::Get(*main);
  ASSERT_TRUE(replacement.has_value());
  EXPECT_EQ(replacement->shader, "Velmora/PlanarReflection");
  EXPECT_EQ(replacement->replacementTag, "QvPlanarReflectionReplacement");
  EXPECT_EQ(Shader::GetGlobalTexture("_GloabalPlanarReflectionBufferTexture"), planar->planarReflectionBufferRT);
  // The buffer as asked: 16-bit depth kept in tile memory, the MSAA count, its name; the depth
  // discarded when the caller asks.
  {
    const engine::RenderTexture& rt = *planar->planarReflectionBufferRT;
    EXPECT_EQ(rt.depth(), 16);
    EXPECT_EQ(rt.memorylessMode(), engine::RenderTextureMemoryless::Depth);
    EXPECT_EQ(rt.antiAliasing(), static_cast<int32_t>(planar->planarRTMSAA));
    EXPECT_EQ(rt.name(), "planarReflectionBufferRT");
    EXPECT_GE(rt.depthDiscards(), 1);
  }
  planar->ReleaseNow();
  planar->planarReflectionAddStencilBuffer = true;
  // The enum's value is the sample count itself, which is why it can be compared with antiAliasing
  // after a cast: X4 gives 4.
  planar->planarRTMSAA = QvMSAAQuality::X4;
  planar->RenderNow(1280, 720, false, true);
  EXPECT_EQ(planar->planarReflectionBufferRT->depth(), 24) << "depth with stencil";
  EXPECT_EQ(planar->planarReflectionBufferRT->antiAliasing(), 4);
  EXPECT_EQ(planar->planarReflectionBufferRT->depthDiscards(), 0) << "kept when not asked";
  planar->ReleaseNow();
  planar->planarReflectionAddStencilBuffer = false;
  planar->planarRTMSAA = QvMSAAQuality::Off;
  // After the release neither the materials nor the camera may still point at the buffer, since it
  // no longer belongs to this component.
  EXPECT_EQ(Shader::GetGlobalTexture("_GloabalPlanarReflectionBufferTexture"), nullptr);
  EXPECT_EQ(main->targetTexture(), nullptr);

  // Now the mask comes from limitedBySceneSelection. The replacement shader set by the earlier
  // render must also be taken off the camera, not merely left unset.
  planar->onlyRenderObjectWith_ContributeToPlanarReflectionBufferAlso = true;
  planar->planarReflectionUseReplacementShader = false;
  planar->RenderNow(1280, 720, true, true);
  EXPECT_EQ(main->cullingMask(), 0x4);
  EXPECT_FALSE(engine::CameraReplacementShader::Get(*main).has_value());
  planar->ReleaseNow();
}

// The clip plane lies the reflecting height above the given point, whichever way the camera
// looks: a world point at that height is on the plane, one above it in front.
TEST_F(PlanarReflectionTest, TheClipPlaneInCameraSpaceLiesTheReflectingHeightAboveThePoint) {
  auto* planar = Make();
  auto* cam = engine::GameObject::Create("Reflection")->AddComponent<engine::Camera>();
  struct Case {
    engine::Vector3 position, euler;
  };
  // One camera looks straight ahead, one is pitched and turned, one is also rolled and faces
  // nearly backwards, so a mistake in any rotation axis moves the plane.
  for (const Case& c : {Case{{0, 1, -5}, {0, 0, 0}}, Case{{3, 4, -2}, {30, 45, 0}}, Case{{-1, 2, 6}, {-20, 170, 10}}}) {
    cam->transform()->position(c.position);
    cam->transform()->rotation(engine::Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
    const engine::Vector4 plane = planar->CameraSpacePlane(*cam, {0.0f, 0.01f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.0f);
    const auto m = QvCharWeaponShadowMapRenderer::WorldToCameraOf(*cam);
    const auto side = [&](engine::Vector3 p) {
      float v[3];
      // Applies the first three rows of the row-major matrix to the point, with the translation in
      // the fourth column. This brings the world point into the space the plane is given in.
      for (int r = 0; r < 3; ++r) v[r] = m[r * 4] * p.x + m[r * 4 + 1] * p.y + m[r * 4 + 2] * p.z + m[r * 4 + 3];
      return plane.x * v[0] + plane.y * v[1] + plane.z * v[2] + plane.w;
    };
    // The given point is at y = 0.01 and the plane at y = 0.022, a reflecting height of 0.012. The
    // x and z of the test points differ freely, as only the height may count.
    EXPECT_NEAR(side({2.0f, 0.022f, 7.0f}), 0.0f, 1e-4f) << c.euler.y;
    // One unit above the plane must read exactly 1, so the normal has unit length and the result
    // is a true distance.
    EXPECT_NEAR(side({-4.0f, 1.022f, 1.0f}), 1.0f, 1e-4f) << c.euler.y;
    // A side sign of -1 turns the plane around, which shows in the negated distance term.
    const engine::Vector4 flipped = planar->CameraSpacePlane(*cam, {0.0f, 0.01f, 0.0f}, {0.0f, 1.0f, 0.0f}, -1.0f);
    EXPECT_NEAR(flipped.w, -plane.w, 1e-5f);
  }
}

}  // namespace
