/*
 * Checks the bloom's weight and size calculations as plain numbers, then renders one scene twice,
 * first without the effect and then with it. The first picture is the baseline that the halo is
 * measured against, so both must come from the same camera, sprite and screen size.
 */
#include "graphics/postprocess/MinimumFxPro.h"

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"

namespace {

TEST(MinimumFxProTest, SoftnessShapesTheCombineWeights) {
  struct Case {
    float softness;
    // With softness 1, s is 2.7183 and the raw weights 1, 1.3591 and 1.7183 sum to 4.0774, giving
    // 0.2453, 0.3333 and 0.4214. The middle weight is 1/3 for every softness, because the sum is
    // 1.5 × s.
    float w0, w1, w2;
  } cases[] = {{1.0f, 0.2453f, 0.3333f, 0.4214f}, {0.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f}};
  for (const Case& c : cases) {
    const auto w = MinimumFxPro::CombineWeights(c.softness);
    EXPECT_NEAR(w[0], c.w0, 1e-4f) << c.softness;
    EXPECT_NEAR(w[1], c.w1, 1e-4f) << c.softness;
    EXPECT_NEAR(w[2], c.w2, 1e-4f) << c.softness;
  }
}

TEST(MinimumFxProTest, TheChainWorksAtTheReferenceSize) {
  using Sizes = std::vector<std::pair<int32_t, int32_t>>;
  // An offset of 1 quarters each level after the first where an offset of 0 halves it, and
  // fractions are dropped: 90 / 4 gives 22.
  EXPECT_EQ(MinimumFxPro::ChainSizes(640, 360, 1), (Sizes{{320, 180}, {160, 90}, {40, 22}, {10, 5}}));
  EXPECT_EQ(MinimumFxPro::ChainSizes(640, 360, 0), (Sizes{{320, 180}, {160, 90}, {80, 45}, {40, 22}}));
  MinimumFxPro fx;
  // The setter takes a float and cuts the fraction off instead of rounding, so 2.7 gives 2.
  fx.setBloomResolutionOffset(2.7f);
  EXPECT_EQ(fx.bloomResolutionOffset, 2);
}

class MinimumFxProFrameTest : public engine::testing::EngineFixture {};

TEST_F(MinimumFxProFrameTest, AWhiteSpriteOnBlackGainsAHaloAndEveryTextureGoesBack) {
  engine::Screen::SetResolution(320, 180);
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  auto* cam = eye->AddComponent<engine::Camera>();
  cam->orthographic(true);
  cam->clearFlags(engine::CameraClearFlags::SolidColor);
  cam->backgroundColor(engine::Color(0, 0, 0, 1));
  cam->transform()->position({0, 0, -10});
  auto* fx = eye->AddComponent<MinimumFxPro>();
  fx->bloomThreshold = 0.5f;
  fx->intensity = 1.5f;
  auto* sprite = engine::GameObject::Create("Star")->AddComponent<engine::SpriteRenderer>();
  sprite->size({1.0f, 1.0f});
  // The sprite covers 18 × 18 pixels about the middle; the halo reaches beyond them.
  const auto brightnessAt = [](int32_t x, int32_t y) { return engine::ScreenBuffer::Get().Get(x, y).r; };
  fx->enabled(false);
  engine::RenderPipeline::RequestPixels();
  Step();
  // The sprite ends 9 pixels from the middle, so this pixel lies 5 pixels outside it.
  const int plain = brightnessAt(160 + 14, 90);
  EXPECT_EQ(brightnessAt(160, 90), 255);
  fx->enabled(true);
  engine::RenderPipeline::RequestPixels();
  Step();
  EXPECT_EQ(brightnessAt(160, 90), 255);
  EXPECT_GT(brightnessAt(160 + 14, 90), plain + 10) << "the bright sprite spills over its edge";
  EXPECT_EQ(brightnessAt(5, 5), 0) << "far from it the picture stays black";
  EXPECT_EQ(engine::RenderTexture::temporaryCount(), 0);
  EXPECT_EQ(cam->targetTexture(), nullptr);
}

}  // namespace
