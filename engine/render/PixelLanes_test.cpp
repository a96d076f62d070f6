#include "engine/render/PixelLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/Graphics.h"

namespace engine {
namespace {

// The byte of one channel by its rule, in double precision: 0 for 0 and below and NaN, 255 from 1
// up, else v × 255 (in single precision) rounded half away from zero.
uint8_t PixelLanesReferenceByte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(std::floor(static_cast<double>(v * 255.0f) + 0.5));
}

TEST(PixelLanesTest, BytesRoundEachChannelLikeTheSingleChannelRule) {
  // Every byte's own value and the floats on both sides of each half-way point, where a rounding
  // done in single precision would go the wrong way.
  std::vector<float> values = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::infinity(), -0.0f, 0.0f, -1.0f, 1.0f, 2.0f, 1e-30f,
                               std::nextafter(1.0f, 0.0f)};
  for (int32_t b = 0; b < 256; ++b) {
    values.push_back(static_cast<float>(b) / 255.0f);
    const float half = static_cast<float>((b + 0.5) / 255.0);
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0f));
    values.push_back(std::nextafter(half, 2.0f));
  }
  for (size_t i = 0; i < values.size(); ++i) {
    // Each value in every lane, beside its neighbours, so a lane mixed up with another shows.
    const float a = values[i], b = values[(i + 1) % values.size()], c = values[(i + 2) % values.size()],
                d = values[(i + 3) % values.size()];
    const Color32 got = lanes::ToBytes(lanes::F4{a, b, c, d});
    const Color32 want{PixelLanesReferenceByte(a), PixelLanesReferenceByte(b), PixelLanesReferenceByte(c), PixelLanesReferenceByte(d)};
    EXPECT_EQ(got, want) << "value " << i << " = " << a;
    EXPECT_EQ(Color32::From(Color(a, b, c, d)), want) << "value " << i;
  }
}

TEST(PixelLanesTest, BilinearReadAndBlendGiveTheBytesOfTheChannelByChannelFormulas) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f), wide(-0.25f, 1.25f);
  const auto texel = [&] {
    return Color32{static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                   static_cast<uint8_t>(byte(random))};
  };
  for (int i = 0; i < 2000; ++i) {
    const Color32 row0[2] = {texel(), texel()}, row1[2] = {texel(), texel()};
    SampleAxis column;
    column.i0 = 0;
    column.i1 = 1;
    column.t = unit(random);
    const float rowT = unit(random);
    const lanes::F4 mixed = Graphics::SampleTexels(row0, row1, column, rowT);
    const auto channel = [&](int k) {
      const auto at = [k](Color32 c) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; };
      const float top = at(row0[0]) + (at(row0[1]) - at(row0[0])) * column.t;
      const float bottom = at(row1[0]) + (at(row1[1]) - at(row1[0])) * column.t;
      return (top + (bottom - top) * rowT) / 255.0f;
    };
    for (int k = 0; k < 4; ++k) ASSERT_EQ(mixed[k], channel(k)) << "case " << i << " channel " << k;

    const Color src(wide(random), wide(random), wide(random), wide(random));
    const Color32 dst = texel();
    const float a = std::clamp(src.a, 0.0f, 1.0f);
    const Color d(dst.r / 255.0f, dst.g / 255.0f, dst.b / 255.0f, dst.a / 255.0f);
    const Color32 want = Color32{PixelLanesReferenceByte(src.r * a + d.r * (1.0f - a)), PixelLanesReferenceByte(src.g * a + d.g * (1.0f - a)),
                                 PixelLanesReferenceByte(src.b * a + d.b * (1.0f - a)), PixelLanesReferenceByte(a + d.a * (1.0f - a))};
    ASSERT_EQ(Graphics::BlendOver(dst, src), want) << "case " << i;
  }
}

}  // namespace
}  // namespace engine
