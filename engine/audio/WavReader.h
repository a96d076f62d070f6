#pragma once
// Reads a WAV file of 16-bit PCM samples (RIFF "WAVE" with a "fmt " and a "data" chunk, any
// number of channels) into float samples in -1..1, interleaved as stored. Everything in the file
// is checked against its real size before it is read: a truncated or forged file is refused with
// a reason, never read past its end.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct WavData {
  int32_t frequency = 0;
  int32_t channels = 0;
  std::vector<float> samples;  // interleaved, frames × channels
};

class WavReader {
 public:
  // Longer sounds are refused (a voice line is seconds long; this bounds the memory a file asks for).
  static constexpr size_t kMaxFrames = size_t{48000} * 600;
  static constexpr int32_t kMaxChannels = 8;

  static bool Read(std::string_view bytes, WavData& out, std::string& error);
  // A clip carrying the file's sound (see AudioClipSound.h): its length is frames / frequency.
  static std::shared_ptr<AudioClip> ToClip(std::string name, std::string_view bytes, std::string& error);
  // The bytes of a 16-bit PCM WAV file of these interleaved samples (clamped to -1..1); tools and
  // tests write sounds with it.
  static std::string Write(const WavData& data);
};

}  // namespace engine
