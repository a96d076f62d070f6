#pragma once
// The audio output's settings: the sample rate the mixer plays at (48 kHz unless set).
#include <cstdint>

namespace engine {

class AudioSettings {
 public:
  static int32_t outputSampleRate();
  // Rates outside 8 kHz .. 384 kHz are refused and the rate is kept.
  static void outputSampleRate(int32_t rate);
};

}  // namespace engine
