#pragma once
// The quality settings that presentation code changes for a moment and puts back: how many bones
// may weigh on a skinned vertex, whether textures are filtered anisotropically, and the bias of
// the level-of-detail choice (above 1 keeps detailed models farther away), and the screen's
// multisample count.
#include <cstdint>

namespace engine {

class QualitySettings {
 public:
  enum class SkinWeights : int32_t { OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };
  static SkinWeights skinWeights();
  static void skinWeights(SkinWeights value);
  enum class AnisotropicFiltering : int32_t { Disable = 0, Enable = 1, ForceEnable = 2 };
  static AnisotropicFiltering anisotropicFiltering();
  static void anisotropicFiltering(AnisotropicFiltering value);
  static float lodBias();
  static void lodBias(float value);
  // How many mip levels are dropped from every texture (0: full resolution).
  static int32_t masterTextureLimit();
  static void masterTextureLimit(int32_t value);
  // Samples a pixel for the screen's drawing: 0 (off), 2, 4 or 8; other values are taken as 0.
  static int32_t antiAliasing();
  static void antiAliasing(int32_t value);
};

}  // namespace engine
