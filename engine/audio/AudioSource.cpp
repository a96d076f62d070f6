#include "engine/audio/AudioSource.h"

#include "engine/loop/Time.h"

namespace engine {

void AudioSource::Play() {
  playing_ = clip_ != nullptr;
  startedAt_ = Time::realtimeSinceStartup();
}

void AudioSource::Stop() {
  playing_ = false;
  firstSounding_ = oneShots_.size();
}

bool AudioSource::isPlaying() const {
  const float now = Time::realtimeSinceStartup();
  if (playing_ && clip_ && (loop || clip_->length <= 0.0f || now - startedAt_ < clip_->length)) return true;
  for (size_t i = firstSounding_; i < oneShots_.size(); ++i) {
    const OneShot& s = oneShots_[i];
    if (s.clip->length <= 0.0f || now - s.startedAt < s.clip->length) return true;
  }
  return false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (oneShots_.size() >= kKeptOneShots) {
    const size_t drop = kKeptOneShots / 2;
    oneShots_.erase(oneShots_.begin(), oneShots_.begin() + static_cast<std::ptrdiff_t>(drop));
    firstSounding_ = firstSounding_ > drop ? firstSounding_ - drop : 0;
  }
  oneShots_.push_back({std::move(clip), volumeScale, Time::realtimeSinceStartup(), Time::frameCount()});
}

}  // namespace engine
