#pragma once
// The quality settings that presentation code changes for a moment and puts back: how many bones
// may weigh on a skinned vertex.
#include <cstdint>

namespace engine {

class QualitySettings {
 public:
  enum class SkinWeights : int32_t { OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };
  static SkinWeights skinWeights();
  static void skinWeights(SkinWeights value);
};

}  // namespace engine
