#include "engine/audio/AudioSource.h"

#include "engine/loop/Time.h"

namespace engine {

void AudioSource::Play() {
  playing_ = clip_ != nullptr;
  startedAt_ = Time::realtimeSinceStartup();
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip_) return false;
  // A clip of no known length plays until it is stopped.
  return clip_->length <= 0.0f || Time::realtimeSinceStartup() - startedAt_ < clip_->length;
}

}  // namespace engine
