/*
 * Checks the blur by numbers taken from the output pixels: how many are lit, how bright the
 * brightest is, and whether alpha follows red. One utility runs with one round and then with two
 * on the same raw buffer, and afterwards its material is read for the values the last draw left
 * behind.
 */
#include "graphics/postprocess/AlphaBlendGlowUtility.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/EngineFixture.h"

namespace {

class AlphaBlendGlowUtilityTest : public engine::testing::EngineFixture {};

// A bright 16 × 8 block at the centre of a 64 × 32 raw buffer: the blur lowers its peak and
// spreads it over more pixels, two rounds more than one, and the temporary goes back to the pool.
TEST_F(AlphaBlendGlowUtilityTest, EachRoundSpreadsTheGlowAndReleasesItsTemporary) {
  auto* utility = engine::GameObject::Create("Glow")->AddComponent<AlphaBlendGlowUtility>();
  engine::RenderTexture raw(64, 32), final(64, 32);
  raw.buffer().Fill(engine::Color32{0, 0, 0, 0});
  for (int32_t y = 12; y < 20; ++y)
    for (int32_t x = 24; x < 40; ++x) raw.buffer().Set(x, y, engine::Color32{255, 255, 255, 255});
  // Taken before any blur, so an equal count after each call shows that the temporary was given
  // back.
  const int32_t pooled = engine::RenderTexture::temporaryCount();
  engine::RenderPipeline::PixelScope pixels;
  // The raw block lights 128 pixels, which the first round has to exceed; each later round has to
  // exceed the one before.
  int32_t lastLit = 16 * 8;
  // Every call starts by copying the raw buffer over the final one, so the second run is not a
  // blur of the first run's result.
  for (int32_t rounds : {1, 2}) {
    utility->kawasePingPongBlurIteration = rounds;
    EXPECT_EQ(utility->BlurRawBloomBuffer(&raw, &final), &final);
    EXPECT_EQ(engine::RenderTexture::temporaryCount(), pooled) << rounds;
    const engine::PixelBuffer& out = final.buffer();
    int32_t lit = 0, peak = 0;
    bool alphaAlike = true;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const engine::Color32 c = out.Get(x, y);
        if (c.r > 0) ++lit;
        peak = std::max<int32_t>(peak, c.r);
        // Red and alpha are equal in every raw pixel, so the same reads and weights must leave
        // them equal.
        alphaAlike = alphaAlike && c.a == c.r;
      }
    EXPECT_GT(peak, 0) << rounds;
    EXPECT_LT(peak, 255) << rounds << ": a lower peak";
    EXPECT_GT(lit, lastLit) << rounds << ": spread over more pixels";
    EXPECT_TRUE(alphaAlike) << rounds << ": the alpha is blurred alike";
    lastLit = lit;
  }
  ASSERT_NE(utility->blurMaterial(), nullptr);
  EXPECT_FLOAT_EQ(utility->blurMaterial()->GetFloat("_Intensity"), 0.25f);
  // Two rounds end with i = 1, whose second draw sets 1 + 1.5 + 2 = 4.5.
  EXPECT_FLOAT_EQ(utility->blurMaterial()->GetFloat("_HighlightingBlurOffset"), 1.0f + 1.5f + 2.0f) << "the last round's";
  EXPECT_EQ(utility->BlurRawBloomBuffer(nullptr, &final), &final) << "nothing to blur";
}

}  // namespace
