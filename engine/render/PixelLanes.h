#pragma once
// The four channels of a colour worked on at once in the software passes' per-pixel loops. Each
// lane does exactly the single-precision arithmetic the scalar form would, in the same order, so
// a pass gives the same bytes whichever form it uses; only the speed differs.
#include <bit>
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Where a coordinate in 0..1 falls between two texels of one axis of a picture `size` texels
// long, as the bilinear read takes it: the two texels (edges clamped) and how far towards the
// second.
struct SampleAxis {
  int32_t i0 = 0, i1 = 0;
  float t = 0.0f;
};

namespace lanes {

// Whether a pass may take its wide form, two pixels in eight lanes (found once: the CPU has AVX2).
// Both forms give the same bytes; a test turns the wide one off to compare them.
inline bool& WideLanes() {
#if defined(__x86_64__) || defined(__i386__)
  static bool allowed = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
  static bool allowed = false;
#endif
  return allowed;
}

// Red, green, blue, alpha.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline F4 Splat(float v) { return F4{v, v, v, v}; }
inline F4 Of(const Color& c) { return F4{c.r, c.g, c.b, c.a}; }
inline Color ToColor(F4 v) { return Color(v[0], v[1], v[2], v[3]); }
inline I4 Bytes(Color32 c) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(std::bit_cast<int32_t>(c));
  return reinterpret_cast<I4>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
#else
  return I4{c.r, c.g, c.b, c.a};
#endif
}
inline F4 Float(I4 v) { return __builtin_convertvector(v, F4); }
// The stored colour in 0..1, as Color32::ToColor reads it.
inline F4 Unit(Color32 c) { return Float(Bytes(c)) / Splat(255.0f); }
// Lane by lane a where the mask is set, else b.
inline F4 Select(I4 mask, F4 a, F4 b) { return reinterpret_cast<F4>((mask & reinterpret_cast<I4>(a)) | (~mask & reinterpret_cast<I4>(b))); }
// The colour lanes of a with the alpha of b.
inline F4 WithAlphaOf(F4 a, F4 b) { return Select(I4{-1, -1, -1, 0}, a, b); }
// std::clamp(v, lo, hi) lane by lane (a NaN stays NaN).
inline F4 Clamp(F4 v, float lo, float hi) {
  const F4 l = Splat(lo), h = Splat(hi);
  return Select(v < l, l, Select(h < v, h, v));
}
// std::clamp(v, lo, hi) of whole numbers, lane by lane.
inline I4 ClampInt(I4 v, I4 lo, I4 hi) {
  v = v - ((v < lo) & (v - lo));
  return v - ((v > hi) & (v - hi));
}
// Clamped to 0..1 with a NaN read as 0.
inline F4 Clamp01OrZero(F4 v) {
  const F4 zero = Splat(0.0f), one = Splat(1.0f);
#if defined(__SSE2__)
  // The maximum gives its second operand when either is NaN.
  return reinterpret_cast<F4>(_mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), reinterpret_cast<__m128>(zero)),
                                         reinterpret_cast<__m128>(one)));
#else
  v = Select(v > zero, v, zero);
  return Select(v >= one, one, v);
#endif
}

// The bytes of a colour as Color32::From makes them: 0 for 0 and below (and NaN), 255 from 1 up,
// else v × 255 rounded half away from zero. The rounding is done on the float's exact whole and
// fractional parts, which equals adding a half in double precision and cutting.
inline Color32 ToBytes(F4 v) {
  const F4 m = Clamp01OrZero(v) * Splat(255.0f);
  const I4 whole = __builtin_convertvector(m, I4);
  const F4 fraction = m - Float(whole);
  const I4 rounded = whole - (fraction >= Splat(0.5f));  // a true comparison is -1
#if defined(__SSE2__)
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(reinterpret_cast<__m128i>(rounded), _mm_setzero_si128()), _mm_setzero_si128());
  return std::bit_cast<Color32>(_mm_cvtsi128_si32(packed));
#else
  return Color32{static_cast<uint8_t>(rounded[0]), static_cast<uint8_t>(rounded[1]), static_cast<uint8_t>(rounded[2]),
                 static_cast<uint8_t>(rounded[3])};
#endif
}

// The bilinear mix of the four texels around a point, in 0..1: the column's pair in each of the
// two rows, then between the rows.
inline F4 Bilinear(const Color32* row0, const Color32* row1, const SampleAxis& column, float rowT) {
  const I4 a = Bytes(row0[column.i0]), b = Bytes(row0[column.i1]), c = Bytes(row1[column.i0]), d = Bytes(row1[column.i1]);
  const F4 tx = Splat(column.t);
  const F4 top = Float(a) + Float(b - a) * tx, bottom = Float(c) + Float(d - c) * tx;
  return (top + (bottom - top) * Splat(rowT)) / Splat(255.0f);
}

// Source over destination with the source's alpha (clamped to 0..1).
inline Color32 BlendOver(Color32 dst, F4 src) {
  const float a = src[3] < 0.0f ? 0.0f : (1.0f < src[3] ? 1.0f : src[3]);
  // The alpha lane is a + d.a × (1 − a): the source's alpha taken as one there gives exactly that.
  const F4 s = WithAlphaOf(src, Splat(1.0f));
  return ToBytes(s * Splat(a) + Unit(dst) * Splat(1.0f - a));
}

}  // namespace lanes
}  // namespace engine
