#pragma once
// The layers the game names beyond the engine's own. Templates name them ("layer: UIDamageNumber");
// cameras draw them by mask.
#include <cstdint>

class CGameLayers {
 public:
  // The floating numbers over units: the one layer the battle's UI camera keeps drawing over an
  // ultimate skill's camera cinematic.
  static constexpr int32_t UIDamageNumber = 9;
  // Objects that draw into the bloom buffer with their own shaders.
  static constexpr int32_t ContributeToBloomBufferOnly = 10;
  // Effects that read a copy of the main 3D picture.
  static constexpr int32_t NeedScreenRenderTexture = 11;
};
