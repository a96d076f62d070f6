/*
 * Converts colour strips to volumes and samples them on the CPU. Convert and MakeIdentityStrip
 * must agree on the strip's layout, or the identity would no longer mean "no change". Lookup
 * relies on the scale and offset computed here for the volume's size.
 */
#include "graphics/postprocess/Qv_3DLUTUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Debug.h"

bool Qv_3DLUTUtil::ValidDimensions(const engine::Texture2D* tex2d) {
  if (!tex2d) return false;
  const int32_t w = tex2d->width(), h = tex2d->height();
  // A width of 256 needs a height of 16. Without w > 0 an empty 0 × 0 texture would pass.
  return w > 0 && h == static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(w))));
}

void Qv_3DLUTUtil::Convert(const engine::Texture2D* temp2DTex, std::shared_ptr<engine::Texture3D>& converted3DTex,
                           const engine::Texture2D* identityLUT, float usePercentage) {
  if (!temp2DTex) {
    engine::Debug::LogError("Couldn't color correct with 3D LUT texture. Image Effect will be disabled.");
    return;
  }
  const int32_t n = temp2DTex->height();
  if (!ValidDimensions(temp2DTex)) {
    engine::Debug::LogWarning("The given 2D texture " + temp2DTex->name() + " cannot be used as a 3D LUT.");
    return;
  }
  const std::vector<engine::Color> strip = temp2DTex->GetPixels();
  // The sizes must match because one index reads both pixel arrays.
  const bool blend = usePercentage < 1.0f && identityLUT && identityLUT->width() == temp2DTex->width() &&
                     identityLUT->height() == temp2DTex->height();
  const std::vector<engine::Color> identity = blend ? identityLUT->GetPixels() : std::vector<engine::Color>();
  const float p = std::clamp(usePercentage, 0.0f, 1.0f);
  const size_t nn = static_cast<size_t>(n);
  std::vector<engine::Color> out(nn * nn * nn);
  for (size_t r = 0; r < nn; ++r)
    for (size_t g = 0; g < nn; ++g)
      for (size_t b = 0; b < nn; ++b) {
        // Green is counted from the far row, as MakeIdentityStrip writes it. With n = 16, red 3,
        // green 15 and blue 2 read strip index 3 + 32 + 0 = 35 and write volume index 3 + 240 +
        // 512 = 755.
        const size_t src = r + b * nn + (nn - 1 - g) * nn * nn;
        const size_t dst = r + g * nn + b * nn * nn;
        const engine::Color& s = strip[src];
        if (!blend) {
          out[dst] = s;
          continue;
        }
        const engine::Color& i = identity[src];
        out[dst] = engine::Color(i.r + p * (s.r - i.r), i.g + p * (s.g - i.g), i.b + p * (s.b - i.b), i.a + p * (s.a - i.a));
      }
  // The volume is built apart and swapped in last, so other holders of the old pointer keep it
  // unchanged.
  auto made = std::make_shared<engine::Texture3D>(n, n, n);
  made->SetPixels(std::move(out));
  made->Apply();
  converted3DTex = std::move(made);
}

float Qv_3DLUTUtil::Calculate3DLutScale(const engine::Texture3D& tex) {
  const float n = static_cast<float>(tex.width());
  // For n = 16 the scale is 0.9375 and the offset 0.03125, so colour 1 samples at 0.96875, which
  // is 15.5 / 16, the centre of the last texel.
  return (n - 1.0f) / n;
}

float Qv_3DLUTUtil::Calculate3DLutOffset(const engine::Texture3D& tex) { return 1.0f / (2.0f * static_cast<float>(tex.width())); }

std::shared_ptr<engine::Texture2D> Qv_3DLUTUtil::MakeIdentityStrip(int32_t n) {
  // A side of 1 would make the divisor d zero.
  n = std::max(n, 2);
  auto tex = std::make_shared<engine::Texture2D>(n * n, n, engine::TextureFormat::RGBA32, false);
  const float d = static_cast<float>(n - 1);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n * n; ++x) {
      const int32_t r = x % n, b = x / n, g = n - 1 - y;
      tex->SetPixel(x, y, engine::Color(static_cast<float>(r) / d, static_cast<float>(g) / d, static_cast<float>(b) / d, 1.0f));
    }
  return tex;
}

engine::Color Qv_3DLUTUtil::Lookup(const engine::Texture3D& lut, const engine::Color& c) {
  const float scale = Calculate3DLutScale(lut), offset = Calculate3DLutOffset(lut);
  const engine::Color out = lut.Sample(std::clamp(c.r, 0.0f, 1.0f) * scale + offset, std::clamp(c.g, 0.0f, 1.0f) * scale + offset,
                                       std::clamp(c.b, 0.0f, 1.0f) * scale + offset);
  // Alpha comes from the input colour, not from the volume.
  return engine::Color(out.r, out.g, out.b, c.a);
}
