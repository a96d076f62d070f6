/*
 * Checks a camera's viewport arithmetic and its conversions between world, viewport and screen
 * points, in both projections. Each test fixes the screen's resolution first, since the expected
 * pixel values are worked out from it.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/object/GameObject.h"
#include "engine/app/Screen.h"
#include "engine/object/Transform.h"

namespace engine {
namespace {

class CameraTest : public testing::EngineFixture {};

TEST_F(CameraTest, ViewportInFractionsAndPixels) {
  Screen::SetResolution(1080, 2400);
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 1080, 2400}));
  cam->pixelRect({0, 240, 1080, 1920});
  // The pixel rectangle is stored as fractions of the screen: 240 / 2400 = 0.1 and 1920 / 2400 =
  // 0.8.
  EXPECT_EQ(cam->rect(), (Rect{0, 0.1f, 1, 0.8f}));
  EXPECT_EQ(cam->pixelHeight(), 1920);
  EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
  // The viewport follows the screen as a fraction.
  Screen::SetResolution(540, 1200);
  // The same fractions on the smaller screen: 0.1 · 1200 = 120 and 0.8 · 1200 = 960.
  EXPECT_EQ(cam->pixelRect(), (Rect{0, 120, 540, 960}));
}

TEST_F(CameraTest, ProjectsThroughItsViewport) {
  Screen::SetResolution(800, 600);
  auto* go = GameObject::Create("cam");
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic(true);
  cam->orthographicSize(3);  // 6 units high, 8 wide
  go->transform()->position({10, 0, -10});
  struct Case {
    Vector3 world;
    Vector3 screen;
  };
  // The view reaches 4 units sideways and 3 up or down from x = 10, y = 0, so the second and third
  // points fall on opposite corners of the screen. The third component is the distance ahead of
  // the camera at z = -10, hence 5 + 10 = 15 in the last case.
  const Case cases[] = {
      {{10, 0, 0}, {400, 300, 10}},
      {{14, 3, 0}, {800, 600, 10}},
      {{6, -3, 5}, {0, 0, 15}},
  };
  for (const auto& c : cases) EXPECT_EQ(cam->WorldToScreenPoint(c.world), c.screen);
  cam->pixelRect({400, 0, 400, 600});
  // The viewport is now the right half of the screen, whose centre is 400 + 400 / 2 = 600.
  EXPECT_EQ(cam->WorldToScreenPoint({10, 0, 0}), (Vector3{600, 300, 10}));

  cam->orthographic(false);
  cam->fieldOfView(90);
  cam->rect({0, 0, 1, 1});
  Vector3 p = cam->WorldToScreenPoint({10, 10, 0});  // 45° up at distance 10: the top edge
  EXPECT_FLOAT_EQ(p.y, 600);
  EXPECT_FLOAT_EQ(p.x, 400);
}

TEST_F(CameraTest, ScreenViewportAndWorldPointsRoundTrip) {
  Screen::SetResolution(800, 600);
  auto* go = GameObject::Create("cam");
  auto* cam = go->AddComponent<Camera>();
  cam->pixelRect({400, 0, 400, 600});
  go->transform()->position({10, 0, -10});
  // The roll makes the camera's axes differ from the world's, so a conversion that left out the
  // rotation, or undid it the wrong way, would miss the points below.
  go->transform()->localEulerAngles({0, 0, 90});
  // Measured from the viewport's corner: (600 - 400) / 400 = 0.5 and 150 / 600 = 0.25. The depth
  // passes through unchanged.
  EXPECT_EQ(cam->ScreenToViewportPoint({600, 150, 3}), (Vector3{0.5f, 0.25f, 3}));
  EXPECT_EQ(cam->ViewportToScreenPoint({1, 1, 2}), (Vector3{800, 600, 2}));
  for (bool ortho : {true, false}) {
    cam->orthographic(ortho);
    // The points lie off the axis and at different depths, because in perspective the depth has to
    // scale x and y on the way back.
    for (Vector3 world : {Vector3{10, 0, 0}, Vector3{12, -1, 4}, Vector3{7.5f, 2, 20}}) {
      Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world));
      EXPECT_NEAR(back.x, world.x, 1e-3f) << ortho;
      EXPECT_NEAR(back.y, world.y, 1e-3f) << ortho;
      EXPECT_NEAR(back.z, world.z, 1e-3f) << ortho;
      Vector3 v = cam->WorldToViewportPoint(world);
      Vector3 again = cam->ViewportToWorldPoint(v);
      EXPECT_NEAR(again.x, world.x, 1e-3f);
      EXPECT_NEAR(again.y, world.y, 1e-3f);
    }
  }
  // A ray through the viewport's centre starts on the camera's axis and looks along it.
  go->transform()->localEulerAngles({0, 0, 0});
  Ray r = cam->ScreenPointToRay({600, 300});
  EXPECT_NEAR(r.origin.x, 10, 1e-4f);
  EXPECT_NEAR(r.origin.y, 0, 1e-4f);
  EXPECT_NEAR(r.direction.z, 1, 1e-4f);
  cam->pixelRect({0, 0, 0, 0});
  EXPECT_EQ(cam->ScreenToViewportPoint({5, 5, 1}), (Vector3{0, 0, 1})) << "an empty viewport divides by nothing";
}

}  // namespace
}  // namespace engine
