/*
 * Holds one output rate for the whole process, and registers a reset that puts it back to 48000.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/base/ResetRegistry.h"

namespace engine {

namespace {
constexpr int32_t kDefaultOutputRate = 48000;
int32_t g_outputSampleRate = kDefaultOutputRate;
const ResetRegistry::Registration kReset_AudioSettings{"AudioSettings", [] { g_outputSampleRate = kDefaultOutputRate; }};
}  // namespace

int32_t AudioSettings::outputSampleRate() { return g_outputSampleRate; }

void AudioSettings::outputSampleRate(int32_t rate) {
  // The lower bound also keeps the rate above zero, which AudioSource needs because it divides by
  // it.
  if (rate >= 8000 && rate <= 384000) g_outputSampleRate = rate;
}

}  // namespace engine
