#pragma once
// One playing channel as state: the clip it holds, whether it plays, its volume, loop and output
// group, and the one-shots started on it. There is no audio device; a clip counts as playing from
// Play until its length has passed on the real clock (for ever when it loops or has no known
// length) or Stop, and a one-shot sounds for its clip's length beside whatever else the source
// plays.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSpectrum.h"

namespace engine {

class AudioSource {
 public:
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    float startedAt = 0.0f;
    int32_t frame = 0;
  };

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void clip(std::shared_ptr<const AudioClip> value) { clip_ = std::move(value); }
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // The mixer group the source sends to; none sends straight to the listener.
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  void Play();
  // Stops the clip and every one-shot still sounding on the source.
  void Stop();
  // True while the clip or a one-shot sounds.
  bool isPlaying() const;
  // Plays a clip once over whatever the source plays; the source's own clip is unchanged.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  // Seconds into the clip on the real clock (wrapped when it loops); 0 while it does not play.
  float time() const;
  // The spectrum of what the clip plays now on channel `channel`: `spectrum.size()` bins over half
  // the output sample rate, from the samples before the play position taken at that rate. Zero
  // (silence) when nothing plays, the clip carries no samples or the channel does not exist.
  void GetSpectrumData(std::vector<float>& spectrum, int32_t channel, FFTWindow window) const;
  // The one-shots started on the source, oldest first (only the recent past is kept).
  const std::vector<OneShot>& OneShots() const { return oneShots_; }
  // The clip of the latest one-shot, or none.
  std::shared_ptr<const AudioClip> LastOneShot() const {
    return oneShots_.empty() ? nullptr : oneShots_.back().clip;
  }

 private:
  static constexpr size_t kKeptOneShots = 1024;
  std::shared_ptr<const AudioClip> clip_;
  bool playing_ = false;
  float startedAt_ = 0.0f;
  std::vector<OneShot> oneShots_;
  // One-shots started before this index were cut by Stop.
  size_t firstSounding_ = 0;
};

}  // namespace engine
