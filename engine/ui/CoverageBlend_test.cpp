#include "engine/ui/CoverageBlend.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// The blend one pixel at a time, as a painter without the run would make it: nothing where the
// coverage or its alpha is nothing, the ink itself where it covers fully, else the rounded mix.
Color32 CoverageBlendOnePixel(Color32 d, uint8_t cov, Color32 ink) {
  if (cov == 0) return d;
  const uint32_t a = (uint32_t{ink.a} * cov + 127) / 255, keep = 255 - a;
  if (a == 0) return d;
  if (a == 255) return Color32{ink.r, ink.g, ink.b, 255};
  return Color32{static_cast<uint8_t>((ink.r * a + d.r * keep + 127) / 255), static_cast<uint8_t>((ink.g * a + d.g * keep + 127) / 255),
                 static_cast<uint8_t>((ink.b * a + d.b * keep + 127) / 255), static_cast<uint8_t>(a + (d.a * keep + 127) / 255)};
}

std::string CoverageBlendName(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

// Every coverage over every kind of ground, in rows of every width up to a few groups of pixels
// (so both the grouped pixels and the ones left over at a row's end are met), gives the bytes of
// the one-pixel blend, and the pixels on either side of each row stay as they were.
TEST(CoverageBlend, EveryPixelGetsTheBytesOfThePixelByPixelBlendAndNothingOutsideTheRowsChanges) {
  const Color32 inks[] = {{255, 255, 255, 255}, {12, 200, 97, 255}, {255, 40, 0, 128}, {3, 250, 129, 1},
                          {90, 90, 90, 254},    {0, 0, 0, 255},     {200, 10, 220, 77}};
  const Color32 grounds[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {17, 130, 251, 200}, {250, 3, 66, 9}, {128, 128, 128, 128}};
  std::vector<uint8_t> every(256);
  for (int32_t i = 0; i < 256; ++i) every[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 97 + 31) % 256);
  const Color32 outside{1, 2, 3, 4};
  for (const Color32 ink : inks) {
    for (int32_t width = 0; width <= 13; ++width) {
      for (size_t from = 0; from + static_cast<size_t>(width) <= every.size(); from += 7) {
        // One row, its pixels framed by one untouched pixel on each side.
        std::vector<Color32> got(static_cast<size_t>(width) + 2, outside), want = got;
        for (int32_t i = 0; i < width; ++i) {
          const Color32 ground = grounds[(from + static_cast<size_t>(i)) % std::size(grounds)];
          got[static_cast<size_t>(i) + 1] = ground;
          want[static_cast<size_t>(i) + 1] = CoverageBlendOnePixel(ground, every[from + static_cast<size_t>(i)], ink);
        }
        BlendCoverage(got.data() + 1, 0, every.data() + from, 0, width, 1, ink);
        for (size_t i = 0; i < got.size(); ++i)
          ASSERT_EQ(got[i], want[i]) << "ink " << CoverageBlendName(ink) << ", row of " << width << " from coverage " << from
                                     << ", pixel " << i << ": " << CoverageBlendName(got[i]) << " for " << CoverageBlendName(want[i]);
      }
    }
  }
}

// A glyph of several rows laid bottom row last into a picture whose rows count upwards: each
// bitmap row lands on its own picture row, its columns on the glyph's columns, and the picture
// around the glyph's box keeps its pixels.
TEST(CoverageBlend, BitmapRowsGoingDownLandOnPictureRowsGoingUpInsideTheGlyphsBox) {
  constexpr int32_t kWidth = 11, kHeight = 6, kGlyphWidth = 7, kGlyphRows = 4, kLeft = 2, kTopRow = 4;
  const Color32 ink{240, 30, 60, 200}, ground{20, 40, 60, 255};
  std::vector<uint8_t> cov(kGlyphWidth * kGlyphRows);
  for (size_t i = 0; i < cov.size(); ++i) cov[i] = static_cast<uint8_t>(i * 37 % 256);
  std::vector<Color32> px(kWidth * kHeight, ground);
  BlendCoverage(px.data() + kTopRow * kWidth + kLeft, -kWidth, cov.data(), kGlyphWidth, kGlyphWidth, kGlyphRows, ink);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const int32_t row = kTopRow - y, col = x - kLeft;
      const bool inside = row >= 0 && row < kGlyphRows && col >= 0 && col < kGlyphWidth;
      const Color32 want = inside ? CoverageBlendOnePixel(ground, cov[static_cast<size_t>(row * kGlyphWidth + col)], ink) : ground;
      EXPECT_EQ(px[static_cast<size_t>(y * kWidth + x)], want) << "pixel (" << x << ", " << y << ")";
    }
}

// Blank coverage between two strokes and full coverage beside blank, each in a group of its own and
// across groups.
TEST(CoverageBlend, BlankAndFullCoverageKeepTheGroundAndPutTheInk) {
  const Color32 ink{10, 20, 30, 255}, ground{200, 150, 100, 50};
  const std::vector<uint8_t> cov = {0, 0, 0, 0, 255, 255, 255, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255};
  std::vector<Color32> px(cov.size(), ground);
  BlendCoverage(px.data(), 0, cov.data(), 0, static_cast<int32_t>(cov.size()), 1, ink);
  const Color32 inked{ink.r, ink.g, ink.b, 255};
  for (size_t i = 0; i < cov.size(); ++i) EXPECT_EQ(px[i], cov[i] ? inked : ground) << "pixel " << i;
}

// Pen positions round as std::lround rounds them: halves away from zero, the float just below a
// half down, large and odd values, and values the int range cannot hold.
TEST(CoverageBlend, PenPositionsRoundAsTheLibraryRoundsThem) {
  const auto library = [](float v) { return static_cast<int32_t>(std::lround(v)); };
  const float cases[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, std::nextafter(0.5f, 0.0f), std::nextafter(-0.5f, 0.0f),
                         std::nextafter(1.5f, 0.0f), 8388607.5f, -8388607.5f, 16777215.0f, 16777217.0f, 1.0e9f, -1.0e9f,
                         2147483520.0f, -2147483648.0f, 3.0e9f, std::numeric_limits<float>::infinity()};
  for (const float v : cases) EXPECT_EQ(RoundToPixel(v), library(v)) << "at " << v;
  // A sweep over the bit patterns of the floats of a large picture's coordinates, both signs.
  for (uint32_t bits = std::bit_cast<uint32_t>(1.0e-3f); bits <= std::bit_cast<uint32_t>(1.0e5f); bits += 97) {
    const float v = std::bit_cast<float>(bits);
    ASSERT_EQ(RoundToPixel(v), library(v)) << "at " << v;
    ASSERT_EQ(RoundToPixel(-v), library(-v)) << "at " << -v;
  }
}

}  // namespace
}  // namespace engine
