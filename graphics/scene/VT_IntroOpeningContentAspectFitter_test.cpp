/*
 * Steps the engine one frame at a time and checks what the aspect fitters and the full-screen
 * sprite scaler leave on their transforms. The screen size is set before each step, because the
 * components read it while the frame runs.
 */
#include "graphics/scene/VT_IntroOpeningContentAspectFitter.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/scene/QvScaleSpriteRendererToFullScreen.h"
#include "graphics/scene/VT_IntroOpeningDialogTextAspectFitter.h"

namespace {

class AspectFitterTest : public engine::testing::EngineFixture {};

// One pair of objects goes through all the sizes in turn, so this also shows that a result depends
// on the current screen alone and does not build up from the size before.
TEST_F(AspectFitterTest, TheIntroFitsItsContentAndTextToTheScreensShape) {
  struct Case {
    int32_t w, h;
    float contentScale, textGrowth;
  };
  const Case cases[] = {
      {2400, 1000, 1.0f, 0.0f},         // wider than 2:1: as made
      {2000, 1000, 1.0f, 0.0f},         // exactly 2:1
      {1920, 1080, 0.8181818f, 0.14152f}, // 16:9: (2 - 16/9) = 2/9, to the power 1.3
      {1000, 1000, 0.5f, 1.0f},         // square and narrower: half size, full growth
      {720, 1280, 0.5f, 1.0f},
  };
  engine::GameObject* content = engine::GameObject::Create("Content");
  content->AddComponent<VT_IntroOpeningContentAspectFitter>();
  engine::GameObject* text = engine::GameObject::Create("Text");
  // A non-zero x lets the check below tell a kept x from one reset to 0.
  text->transform()->localPosition({12, 0, 3});
  text->AddComponent<VT_IntroOpeningDialogTextAspectFitter>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine::Screen::SetResolution(c.w, c.h);
    Step();
    EXPECT_NEAR(content->transform()->localScale().x, c.contentScale, 1e-5f);
    EXPECT_EQ(content->transform()->localScale().z, 1.0f);
    const engine::Vector3 p = text->transform()->localPosition();
    // At 16:9 this expects -270 × 0.14152 - 390 = -428.2, and at square -660.
    EXPECT_NEAR(p.y, -270.0f * c.textGrowth - 390.0f, 0.05f);
    EXPECT_EQ(p.x, 12.0f) << "only the height moves";
    EXPECT_NEAR(text->transform()->localScale().y, 1.0f + c.textGrowth, 1e-4f);
  }
}

TEST_F(AspectFitterTest, AFullScreenSpriteIsScaledByItsSizeAndTheScreensShape) {
  engine::Screen::SetResolution(2000, 1000);
  engine::GameObject* go = engine::GameObject::Create("Backdrop");
  go->AddComponent<engine::SpriteRenderer>()->size({4, 2});
  auto* fit = go->AddComponent<QvScaleSpriteRendererToFullScreen>();
  // The value both sides are divided from in the expectation below.
  fit->magicNumber = 10;
  Step();
  EXPECT_EQ(go->transform()->localScale(), engine::Vector3(5, 5, 0)) << "10 / 4 × 2 wide, 10 / 2 high";
}

}  // namespace
