#pragma once
// A glyph's anti-aliased coverage blended over pixels in one colour, in whole numbers: a pixel
// takes the ink at alpha a = round(ink.a × coverage / 255) over what lay under it, each colour
// channel round((ink × a + under × (255 − a)) / 255) and the alpha a + round(under.a × (255 − a)
// / 255). Coverage 0 leaves a pixel as it was and full coverage of an opaque ink puts the ink
// itself, so the pixels need no test one by one and are blended several at once.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/render/Texture2D.h"

namespace engine {

// Blends `rows` rows of `width` pixels: row r's pixels start at out + r × outStep (a step may be
// negative: picture rows count upwards, bitmap rows downwards) and take the coverage from
// cov + r × covStep on.
void BlendCoverage(Color32* out, ptrdiff_t outStep, const uint8_t* cov, ptrdiff_t covStep, int32_t width, int32_t rows, Color32 ink);

// static_cast<int32_t>(std::lround(v)) (halves away from zero) without the library call, for the
// pen positions of every glyph. Below 2^24 the part after the point, v − trunc(v), is exact;
// beyond it every float is whole; NaN and values past the int range take the library's way.
inline int32_t RoundToPixel(float v) {
  if (!(std::abs(v) < 2147483520.0f)) return static_cast<int32_t>(std::lround(v));
  const int32_t whole = static_cast<int32_t>(v);
  const float rest = v - static_cast<float>(whole);
  return rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
}

}  // namespace engine
