#include "graphics/postprocess/QvCameraScissorRectMask.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/postprocess/QvCameraScissorRectReactToAspectRatio.h"
#include "services/CPlayerSetting_GameSetting.h"

namespace {

class ScissorRectMaskTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    object = engine::GameObject::Create("Window Camera");
    camera = object->AddComponent<engine::Camera>();
    mask = object->AddComponent<QvCameraScissorRectMask>();
  }
  void TearDown() override {
    CPlayerSetting_GameSetting::ReduceUIScale(false);
    EngineFixture::TearDown();
  }

  engine::GameObject* object = nullptr;
  engine::Camera* camera = nullptr;
  QvCameraScissorRectMask* mask = nullptr;
};

void ExpectRect(engine::Rect got, engine::Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-5f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-5f) << what;
}

TEST_F(ScissorRectMaskTest, ARectangleIsClampedIntoTheScreenKeepingASliver) {
  struct Case {
    const char* what;
    engine::Rect in, out;
  };
  const Case cases[] = {
      {"whole screen", {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {"inside", {0.25f, 0.25f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.5f, 0.5f}},
      {"x at the right edge", {1.0f, 0.0f, 0.5f, 1.0f}, {0.999f, 0.0f, 1.0f - 0.999f, 1.0f}},
      {"past the top", {0.5f, 0.8f, 0.4f, 0.5f}, {0.5f, 0.8f, 0.4f, 0.2f}},
      {"negative corner", {-1.0f, -2.0f, 3.0f, 3.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
      {"empty and negative sides", {0.1f, 0.1f, 0.0f, -1.0f}, {0.1f, 0.1f, 0.001f, 0.001f}},
  };
  for (const Case& c : cases) ExpectRect(QvCameraScissorRectMask::ClampScissorRect(c.in), c.out, c.what);
}

TEST_F(ScissorRectMaskTest, BeforeEachDrawingTheCameraGetsTheRectangleOrTheWholeScreen) {
  Step();  // starts the mask
  mask->scissorRect = {0.6f, 0.1f, 0.7f, 0.3f};
  engine::RenderPipeline::RequestPixels();
  Step();
  ExpectRect(camera->rect(), {0.6f, 0.1f, 0.4f, 0.3f}, "the clamped rectangle");

  mask->doScissorTest = false;
  Step();
  ExpectRect(camera->rect(), {0.0f, 0.0f, 1.0f, 1.0f}, "no scissor test: the whole screen");

  // Off before drawing: the camera keeps what it was given by hand (dynamic resolution's way).
  mask->doScissorTest = true;
  mask->autoRunOnPreRender = false;
  camera->rect({0.1f, 0.1f, 0.2f, 0.2f});
  Step();
  ExpectRect(camera->rect(), {0.1f, 0.1f, 0.2f, 0.2f}, "not run before drawing");
  mask->UpdateScissorRect();
  ExpectRect(camera->rect(), {0.6f, 0.1f, 0.4f, 0.3f}, "applied on request");

  mask->ResizeRenderAreaToScissorRect = false;
  mask->UpdateScissorRect();
  ExpectRect(camera->rect(), {0.0f, 0.0f, 1.0f, 1.0f}, "without remapping the camera draws the whole screen");
}

TEST_F(ScissorRectMaskTest, TheWindowFollowsTheScreensShapeAndTheUIScale) {
  struct Case {
    const char* what;
    int32_t w, h;
    bool reduced, allowWide, ignoreWidePosAndSize, tabletScale;
    engine::Rect rect;
    engine::Vector2 translate, scale;
  };
  // Laid out on 16:9: window (0.2, 0.3, 0.4, 0.5), translate (0.1, 0.2), scale (1, 1).
  const Case cases[] = {
      {"16:9 as laid out", 1920, 1080, false, true, false, false, {0.2f, 0.3f, 0.4f, 0.5f}, {0.1f, 0.2f}, {1.0f, 1.0f}},
      {"16:9 reduced UI: about the centre", 1920, 1080, true, true, false, false,
       {0.26f, 0.34f, 0.32f, 0.4f}, {0.08f, 0.16f}, {1.0f, 1.0f}},
      // a = 2 on a 32:9 screen: x from the centre halves, widths halve.
      {"wide", 3200, 900, false, true, false, false, {0.35f, 0.3f, 0.2f, 0.5f}, {0.05f, 0.2f}, {1.0f, 1.0f}},
      {"wide keeping place and size", 3200, 900, false, true, true, false, {0.2f, 0.3f, 0.4f, 0.5f},
       {0.05f, 0.2f}, {1.0f, 1.0f}},
      {"wide with the fix off", 3200, 900, true, false, false, true, {0.2f, 0.3f, 0.4f, 0.5f}, {0.1f, 0.2f},
       {1.0f, 1.0f}},
      {"wide reduced with the tablet fix", 3200, 900, true, true, false, true, {0.38f, 0.34f, 0.16f, 0.4f},
       {0.04f, 0.16f}, {0.8f, 0.8f}},
      // a = 0.75 on a 4:3 screen: heights and y from the centre shrink.
      {"tablet", 1600, 1200, false, true, false, false, {0.2f, 0.35f, 0.4f, 0.375f}, {0.1f, 0.15f}, {1.0f, 1.0f}},
      {"tablet with the scale fix", 1600, 1200, false, true, false, true, {0.2f, 0.35f, 0.4f, 0.375f},
       {0.1f, 0.15f}, {0.75f, 0.75f}},
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    CPlayerSetting_GameSetting::ReduceUIScale(c.reduced);
    engine::GameObject* o = engine::GameObject::Create("Window");
    o->AddComponent<engine::Camera>();
    auto* m = o->AddComponent<QvCameraScissorRectMask>();
    m->scissorRect = {0.2f, 0.3f, 0.4f, 0.5f};
    m->TranslateRenderResultPosInProjectionSpace = {0.1f, 0.2f};
    auto* fit = o->AddComponent<QvCameraScissorRectReactToAspectRatio>();
    fit->allowWidePhoneAspectFixApply = c.allowWide;
    fit->WidePhoneIgnorePosAndSizeFix = c.ignoreWidePosAndSize;
    fit->applyScaleFixInTabletAspect = c.tabletScale;
    fit->Init();
    ExpectRect(m->scissorRect, c.rect, c.what);
    EXPECT_NEAR(m->TranslateRenderResultPosInProjectionSpace.x, c.translate.x, 1e-5f) << c.what;
    EXPECT_NEAR(m->TranslateRenderResultPosInProjectionSpace.y, c.translate.y, 1e-5f) << c.what;
    EXPECT_NEAR(m->ScaleRenderResultInProjectionSpace.x, c.scale.x, 1e-5f) << c.what;
    EXPECT_NEAR(m->ScaleRenderResultInProjectionSpace.y, c.scale.y, 1e-5f) << c.what;
    engine::GameObject::Destroy(o);
  }
}

TEST_F(ScissorRectMaskTest, ChangingTheUIScaleRefitsFromTheLayoutNotFromTheLastFit) {
  engine::Screen::SetResolution(1920, 1080);
  mask->scissorRect = {0.2f, 0.3f, 0.4f, 0.5f};
  object->AddComponent<QvCameraScissorRectReactToAspectRatio>();
  Step();  // starts the fitter, which listens to the setting
  CPlayerSetting_GameSetting::ReduceUIScale(true);
  ExpectRect(mask->scissorRect, {0.26f, 0.34f, 0.32f, 0.4f}, "reduced");
  CPlayerSetting_GameSetting::ReduceUIScale(false);
  ExpectRect(mask->scissorRect, {0.2f, 0.3f, 0.4f, 0.5f}, "back to the layout");
}

}  // namespace
