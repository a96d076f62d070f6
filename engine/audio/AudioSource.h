#pragma once
// One playing channel as state: the clip it holds and whether it plays. There is no audio device;
// a clip counts as playing from Play until its length has passed on the real clock or Stop.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource {
 public:
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  void clip(std::shared_ptr<const AudioClip> value) { clip_ = std::move(value); }
  float volume = 1.0f;

  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const;

 private:
  std::shared_ptr<const AudioClip> clip_;
  bool playing_ = false;
  float startedAt_ = 0.0f;
};

}  // namespace engine
