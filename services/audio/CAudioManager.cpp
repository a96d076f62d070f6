#include "services/audio/CAudioManager.h"

#include "engine/loop/Time.h"

void CAudioManager::PlaySFX(const std::shared_ptr<const engine::AudioClip>& clip) {
  if (EffectMuted || !clip) return;
  const int32_t frame = engine::Time::frameCount();
  for (auto it = played_.rbegin(); it != played_.rend() && it->frame == frame; ++it)
    if (it->clip == clip) return;
  // Only the recent past is kept.
  if (played_.size() >= 1024) played_.erase(played_.begin(), played_.begin() + 512);
  played_.push_back({clip, frame});
}

void CAudioManager::PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip) {
  audioSource_Voice.Stop();
  if (!clip) return;
  audioSource_Voice.clip(clip);
  audioSource_Voice.Play();
  if (playedVoices_.size() >= 1024) playedVoices_.erase(playedVoices_.begin(), playedVoices_.begin() + 512);
  playedVoices_.push_back({clip, engine::Time::frameCount()});
}
