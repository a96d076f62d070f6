/*
 * Checks strip conversion, blending and sampling against small computed textures, with no asset
 * files. Flat strips make the expected volume colour easy to work out, and the identity strip
 * serves both as a blend partner and as a round trip through Convert and Lookup.
 */
#include "graphics/postprocess/Qv_3DLUTUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/Debug.h"

namespace {

// A strip whose every texel is one colour.
std::shared_ptr<engine::Texture2D> LutFlatStrip(int32_t w, int32_t h, engine::Color c) {
  auto t = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
  t->Fill(c);
  // The warning text checked below contains this name.
  t->name("flat");
  return t;
}

TEST(Lut3DTest, StripsOfTheRightShapeBecomeVolumesAndOthersKeepTheOldOne) {
  engine::LogCapture log;
  std::shared_ptr<engine::Texture3D> lut;
  Qv_3DLUTUtil::Convert(LutFlatStrip(256, 16, engine::Color::white()).get(), lut, nullptr, 1.0f);
  ASSERT_TRUE(lut);
  EXPECT_EQ(lut->width(), 16);
  EXPECT_EQ(lut->height(), 16);
  EXPECT_EQ(lut->depth(), 16);
  // A second pointer to the first volume shows whether a refused strip replaced it.
  const auto kept = lut;
  Qv_3DLUTUtil::Convert(LutFlatStrip(256, 15, engine::Color::white()).get(), lut, nullptr, 1.0f);
  EXPECT_EQ(lut, kept) << "a 256 × 15 strip is refused";
  EXPECT_EQ(log.Count(engine::LogType::Warning, "The given 2D texture flat cannot be used as a 3D LUT."), 1u);
  Qv_3DLUTUtil::Convert(nullptr, lut, nullptr, 1.0f);
  EXPECT_EQ(lut, kept);
  EXPECT_EQ(log.Count(engine::LogType::Error, "Couldn't color correct with 3D LUT texture."), 1u);
}

TEST(Lut3DTest, TheShareBlendsFromTheIdentityToTheStrip) {
  const auto identity = Qv_3DLUTUtil::MakeIdentityStrip(16);
  const auto black = LutFlatStrip(256, 16, engine::Color(0, 0, 0, 1));
  struct Case {
    float share;
    float expectedAtWhite;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {-1.0f, 1.0f}};
  for (const Case& c : cases) {
    // A fresh pointer for each case keeps an earlier volume from satisfying the assertion.
    std::shared_ptr<engine::Texture3D> lut;
    Qv_3DLUTUtil::Convert(black.get(), lut, identity.get(), c.share);
    ASSERT_TRUE(lut);
    const engine::Color top = lut->GetPixel(15, 15, 15);
    EXPECT_NEAR(top.r, c.expectedAtWhite, 1e-6f) << c.share;
    EXPECT_NEAR(top.g, c.expectedAtWhite, 1e-6f) << c.share;
    EXPECT_NEAR(top.b, c.expectedAtWhite, 1e-6f) << c.share;
  }
}

TEST(Lut3DTest, ScaleAndOffsetPutTheEndsOnTexelCentres) {
  engine::Texture3D lut(32, 32, 32);
  // For side 32 these are 31 / 32 and 1 / 64.
  EXPECT_FLOAT_EQ(Qv_3DLUTUtil::Calculate3DLutScale(lut), 0.96875f);
  EXPECT_FLOAT_EQ(Qv_3DLUTUtil::Calculate3DLutOffset(lut), 0.015625f);
}

TEST(Lut3DTest, TheIdentityStripLeavesEveryColourWithinOne) {
  const auto identity = Qv_3DLUTUtil::MakeIdentityStrip(32);
  ASSERT_EQ(identity->width(), 1024);
  ASSERT_EQ(identity->height(), 32);
  std::shared_ptr<engine::Texture3D> lut;
  // A share of 1 turns blending off, so this tests the strip's layout alone.
  Qv_3DLUTUtil::Convert(identity.get(), lut, identity.get(), 1.0f);
  ASSERT_TRUE(lut);
  int worst = 0;
  // The uneven steps give 52 × 37 × 86 samples. Red and blue reach 255, while green ends at 252.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 7)
      for (int b = 0; b < 256; b += 3) {
        const engine::Color in(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        const engine::Color32 out = engine::Color32::From(Qv_3DLUTUtil::Lookup(*lut, in));
        worst = std::max({worst, std::abs(out.r - r), std::abs(out.g - g), std::abs(out.b - b)});
      }
  // One step of 255 is allowed for rounding.
  EXPECT_LE(worst, 1);
}

}  // namespace
