/*
 * Checks a camera's scissor window in three ways: how its rectangle is clamped, how it is fitted
 * to the screen's shape and the UI scale, and which pixels come out. The fixture gives each test
 * an object with a camera and a mask. The tests set the mask's public fields, then either step a
 * frame so that the mask applies them before drawing, or call the mask or the fitter directly.
 * Rectangles are in screen fractions, where 1 is the full width or height.
 */
#include "graphics/postprocess/QvCameraScissorRectMask.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/render/SpriteRenderer.h"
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
    // The setting is static and does not belong to the fixture's objects, so a test that ended
    // with the reduced scale could otherwise hand it to the next one.
    CPlayerSetting_GameSetting::ReduceUIScale(false);
    EngineFixture::TearDown();
  }

  engine::GameObject* object = nullptr;
  engine::Camera* camera = nullptr;
  QvCameraScissorRectMask* mask = nullptr;
};

// Compares with a tolerance because expected decimals such as 0.34 have no exact float form;
// `what` names the table row in a failure, since all rows fail at the same place.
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
  // The rows expect the corner to be held on the screen and the sides to be cut to what is left.
  // With y = 0.8 and height 0.5 the top would be at 1.3, so the height becomes 0.2. Sides of 0 and
  // -1 both grow to 0.001, so even a degenerate window keeps some area.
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
  // The right edge would lie at 0.6 + 0.7 = 1.3, so the camera must receive a width of 0.4.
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
  // This differs from both the mask's window and the whole screen, so either one being written
  // during the step would show.
  camera->rect({0.1f, 0.1f, 0.2f, 0.2f});
  Step();
  ExpectRect(camera->rect(), {0.1f, 0.1f, 0.2f, 0.2f}, "not run before drawing");
  mask->UpdateScissorRect();
  ExpectRect(camera->rect(), {0.6f, 0.1f, 0.4f, 0.3f}, "applied on request");

  mask->ResizeRenderAreaToScissorRect = false;
  mask->UpdateScissorRect();
  ExpectRect(camera->rect(), {0.0f, 0.0f, 1.0f, 1.0f}, "without remapping the camera draws the whole screen");
}

// The expected values come from a = (w / h) / (16 / 9) and a UI factor of 0.8 when reduced. At
// 3200 by 900, a is 2: x = (2 * 0.2 - 1) / 2 * 0.5 + 0.5 = 0.35 and the width is 0.4 / 2 = 0.2.
// Reducing the UI as well gives x = (0.35 - 0.5) * 0.8 + 0.5 = 0.38 and width 0.16.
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
  // Each row gets a new object, since a fitter captures the layout only once and some rows leave
  // mask fields unwritten, where an earlier row's result would remain.
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    CPlayerSetting_GameSetting::ReduceUIScale(c.reduced);
    engine::GameObject* o = engine::GameObject::Create("Window");
    o->AddComponent<engine::Camera>();
    auto* m = o->AddComponent<QvCameraScissorRectMask>();
    // The layout has to be in the mask before Init, which reads it as the 16:9 original and then
    // overwrites it.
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

// Going to the reduced scale and back tells the two ways apart: measured from the layout, the
// width goes 0.4, 0.32, 0.4, while multiplying the last fit by the full scale's factor of 1 would
// leave it at 0.32.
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

// The scene under the window camera: red on the left half of its view, green on the right, and a
// blue camera behind that shows wherever the window camera does not draw.
TEST_F(ScissorRectMaskTest, TheFlagsCutSqueezeOrEnlargeTheWholeScreenPicture) {
  // One pixel is 0.2 units wide here, so pixel column x shows world x / 5 - 10: column 10 is at -8
  // in the red half, column 80 at 6 in the green one.
  engine::Screen::SetResolution(100, 50);
  camera->orthographic(true);
  camera->transform()->position({0, 0, -10});
  camera->clearFlags(engine::CameraClearFlags::SolidColor);
  camera->backgroundColor(engine::Color(0, 0, 0, 1));
  camera->depth(1);
  auto* back = engine::GameObject::Create("Back")->AddComponent<engine::Camera>();
  back->clearFlags(engine::CameraClearFlags::SolidColor);
  back->backgroundColor(engine::Color(0, 0, 1, 1));
  // Draws no layer, just its clear colour, so a blue sample means that the window camera left that
  // pixel alone.
  back->cullingMask(0);
  // The window camera sees 20 × 10 units.
  const auto half = [](const char* name, float x, engine::Color c) {
    auto* r = engine::GameObject::Create(name)->AddComponent<engine::SpriteRenderer>();
    r->transform()->position({x, 0, 0});
    r->size({10, 10});
    r->color(c);
  };
  half("Left", -5, engine::Color(1, 0, 0, 1));
  half("Right", 5, engine::Color(0, 1, 0, 1));
  Step();  // starts the mask
  const engine::Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  struct Case {
    const char* what;
    bool remap, enlarge, shift;
    // Column 10 lies outside the window and the other four inside; 70 and 80 stand on either side
    // of its middle at 75, where the squeezed picture turns from red to green.
    engine::Color32 at10, at55, at70, at80, at95;
  };
  // The window is the right half of the screen (x 50..100).
  const Case cases[] = {
      {"scissor cut: the picture's own right half, in place", true, true, true, blue, green, green, green, green},
      {"squeeze: the whole picture in the window", true, false, false, blue, red, red, green, green},
      {"enlarged: the picture's left half at full size", true, true, false, blue, red, red, red, red},
      {"no remap: the whole screen, enlarged and moved", false, true, true, green, green, green, green, green},
  };
  // Inside this window, column x shows the picture's column x when cut, 2 * (x - 50) when squeezed
  // and x - 50 when enlarged. So 80 shows column 80 (green), 60 (green) or 30 (red), and 70 shows
  // 70 (green), 40 (red) or 20 (red).
  mask->scissorRect = {0.5f, 0.0f, 0.5f, 1.0f};
  for (const Case& c : cases) {
    mask->ResizeRenderAreaToScissorRect = c.remap;
    mask->ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft = c.enlarge;
    mask->OffsetCameraRenderAreaToMakeScissorTestFinish = c.shift;
    engine::RenderPipeline::RequestPixels();
    Step();
    const engine::PixelBuffer& px = engine::ScreenBuffer::Get();
    EXPECT_EQ(px.Get(10, 25), c.at10) << c.what;
    EXPECT_EQ(px.Get(55, 25), c.at55) << c.what;
    EXPECT_EQ(px.Get(70, 25), c.at70) << c.what;
    EXPECT_EQ(px.Get(80, 25), c.at80) << c.what;
    EXPECT_EQ(px.Get(95, 25), c.at95) << c.what;
  }
  // A cut keeps the whole-screen framing for points too: the right sprite's centre is where the
  // unmasked camera has it, and a point on the screen maps back to the same place in the world.
  mask->ResizeRenderAreaToScissorRect = mask->ReturnDefaultSize_butNowBottomLeftIsAtScissorRectBottomLeftInsteadOfScreenBottomLeft =
      mask->OffsetCameraRenderAreaToMakeScissorTestFinish = true;
  // The last table row switched remapping off, so the flags were set again; this applies them
  // without drawing a frame.
  mask->UpdateScissorRect();
  // World x = 5 lies at (5 + 10) / 20 of the view, which is 75 of 100 pixels, and y = 0 at half of
  // the 50 rows.
  const engine::Vector3 screen = camera->WorldToScreenPoint({5, 0, 0});
  EXPECT_NEAR(screen.x, 75.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 25.0f, 1e-3f);
  // The z of 10 is the distance from the camera at z = -10 to the sprites' plane at z = 0.
  const engine::Vector3 world = camera->ScreenToWorldPoint({75, 25, 10});
  EXPECT_NEAR(world.x, 5.0f, 1e-3f);
  EXPECT_NEAR(world.y, 0.0f, 1e-3f);
  // Turned off, the camera draws the whole screen with its own projection again.
  mask->doScissorTest = false;
  engine::RenderPipeline::RequestPixels();
  Step();
  EXPECT_FALSE(camera->hasCustomProjection());
  EXPECT_EQ(engine::ScreenBuffer::Get().Get(10, 25), red);
}

}  // namespace
