#include "engine/ui/CoverageBlend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

#if defined(__SSE2__)
// Up to four pixels (their bytes in the low lanes) blended at up to four coverages (the bytes of
// `four`, the first pixel's lowest), each channel in a 16-bit lane: every product and sum stays
// below 2^16. The alpha channel is blended as a colour channel whose ink is 255: (255 × a + under
// × keep) / 255 rounds to a + round(under × keep / 255), the alpha the rule asks for.
struct CoverageLanes {
  __m128i zero = _mm_setzero_si128();
  __m128i inkAlpha, inks;
  __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128), times257 = _mm_set1_epi16(257);
  // An opaque ink's alpha at a pixel is the coverage there, and full coverage puts the ink itself.
  bool opaque;
  __m128i solid;

  explicit CoverageLanes(Color32 ink)
      : inkAlpha(_mm_set1_epi16(ink.a)),
        inks(_mm_setr_epi16(ink.r, ink.g, ink.b, 255, ink.r, ink.g, ink.b, 255)),
        opaque(ink.a == 255),
        solid(_mm_set1_epi32(static_cast<int32_t>(uint32_t{ink.r} | uint32_t{ink.g} << 8 | uint32_t{ink.b} << 16 | 0xFF000000u))) {}

  // round(v / 255) lane by lane for v in 0..255 × 255, without a division: ((v + 128) × 257) >> 16,
  // exact over that range.
  __m128i Div255(__m128i v) const { return _mm_mulhi_epu16(_mm_add_epi16(v, half), times257); }
  // Two pixels of four lanes each, at their alphas (four lanes each too).
  __m128i BlendTwo(__m128i under, __m128i alphas) const {
    const __m128i keeps = _mm_sub_epi16(full, alphas);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(inks, alphas), _mm_mullo_epi16(under, keeps)));
  }
  __m128i Blend(__m128i under, uint32_t four) const {
    const __m128i covs = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(four)), zero);
    const __m128i alphas = opaque ? covs : Div255(_mm_mullo_epi16(covs, inkAlpha));  // a0 a1 a2 a3 in lanes 0..3
    const __m128i pairs = _mm_unpacklo_epi16(alphas, alphas);        // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i first = BlendTwo(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i second = BlendTwo(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi32(pairs, pairs));
    return _mm_packus_epi16(first, second);
  }
};
#else
// round(v / 255) for v in 0..255 × 255, without a division: exact over that whole range.
constexpr uint32_t Div255(uint32_t v) {
  const uint32_t t = v + 128;
  return (t + (t >> 8)) >> 8;
}
// The alpha is blended as a colour channel whose ink is 255, as above.
Color32 BlendOne(Color32 d, uint32_t cov, Color32 ink) {
  const uint32_t a = Div255(uint32_t{ink.a} * cov), keep = 255 - a;
  return Color32{static_cast<uint8_t>(Div255(ink.r * a + d.r * keep)), static_cast<uint8_t>(Div255(ink.g * a + d.g * keep)),
                 static_cast<uint8_t>(Div255(ink.b * a + d.b * keep)), static_cast<uint8_t>(Div255(255 * a + d.a * keep))};
}
#endif

}  // namespace

void BlendCoverage(Color32* out, ptrdiff_t outStep, const uint8_t* cov, ptrdiff_t covStep, int32_t width, int32_t rows, Color32 ink) {
  static_assert(sizeof(Color32) == 4);
#if defined(__SSE2__)
  const CoverageLanes lanes(ink);
#endif
  for (int32_t row = 0; row < rows; ++row, out += outStep, cov += covStep) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= width; i += 4) {
      uint32_t four;
      std::memcpy(&four, cov + i, sizeof four);
      if (four == 0) continue;
      __m128i* at = reinterpret_cast<__m128i*>(out + i);
      _mm_storeu_si128(at, four == 0xFFFFFFFFu && lanes.opaque ? lanes.solid : lanes.Blend(_mm_loadu_si128(at), four));
    }
    // The last two pixels and the last one, each read and written alone.
    if (i + 2 <= width) {
      const uint32_t two = uint32_t{cov[i]} | uint32_t{cov[i + 1]} << 8;
      if (two != 0) {
        __m128i* at = reinterpret_cast<__m128i*>(out + i);
        _mm_storel_epi64(at, lanes.Blend(_mm_loadl_epi64(at), two));
      }
      i += 2;
    }
    if (i < width && cov[i] != 0) {
      int32_t one;
      std::memcpy(&one, out + i, sizeof one);
      one = _mm_cvtsi128_si32(lanes.Blend(_mm_cvtsi32_si128(one), cov[i]));
      std::memcpy(static_cast<void*>(out + i), &one, sizeof one);
    }
#else
    for (; i < width; ++i)
      if (cov[i] != 0) out[i] = BlendOne(out[i], cov[i], ink);
#endif
  }
}

}  // namespace engine
