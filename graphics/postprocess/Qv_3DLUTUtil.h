#pragma once
// Colour lookups: a 2D strip of N tiles of N × N (red along x in a tile, blue choosing the tile,
// green from the top row down) becomes an N³ volume, blended with the identity strip by a share;
// a shader samples the volume at colour × scale + offset so that 0 and 1 fall on texel centres.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/render/Texture3D.h"

class Qv_3DLUTUtil {
 public:
  Qv_3DLUTUtil() = delete;
  // True when the texture exists and its height is the square root of its width, rounded down.
  static bool ValidDimensions(const engine::Texture2D* tex2d);
  // Builds a new volume into converted3DTex; a missing or ill-sized strip is logged and the old
  // volume kept. Without an identity strip (or with one of another size) the share counts as 1.
  static void Convert(const engine::Texture2D* temp2DTex, std::shared_ptr<engine::Texture3D>& converted3DTex,
                      const engine::Texture2D* identityLUT, float usePercentage);
  static float Calculate3DLutScale(const engine::Texture3D& tex);
  static float Calculate3DLutOffset(const engine::Texture3D& tex);
  // The identity strip of side n (n × n wide, n high), made in code.
  static std::shared_ptr<engine::Texture2D> MakeIdentityStrip(int32_t n);
  // The colour looked up in a volume, as a shader samples it.
  static engine::Color Lookup(const engine::Texture3D& lut, const engine::Color& c);
};
