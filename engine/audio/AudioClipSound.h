#pragma once
// The sound a clip carries when it was read from a sound file: its interleaved samples (-1..1),
// their rate and channel count. The clip record itself stays a name and a length (every asset
// reader sees it); a clip made with a sound shares one allocation with it, and the sound is found
// from the clip while that clip lives. A clip made any other way carries none.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct AudioClipSound {
  int32_t frequency = 0;
  int32_t channels = 0;
  std::vector<float> samples;
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A clip of that name carrying the sound; its length is the sound's.
std::shared_ptr<AudioClip> MakeSoundClip(std::string name, AudioClipSound sound);
// The sound of the clip, or null when it carries none. Safe from any thread.
std::shared_ptr<const AudioClipSound> SoundOf(const AudioClip& clip);

}  // namespace engine
