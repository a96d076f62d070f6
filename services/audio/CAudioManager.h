#pragma once
// Music and sound of the game. Sound effects are recorded as played (there is no audio device):
// a clip is played at most once a frame and nothing plays while effects are muted. Voice lines
// play on a channel of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/units/CB_UnitSoundboard.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/MonoBehaviour.h"

class CAudioManager : public engine::MonoBehaviour {
 public:
  struct PlayedEffect {
    std::shared_ptr<const engine::AudioClip> clip;
    int32_t frame = 0;
  };

  void PlaySFX(const std::shared_ptr<const engine::AudioClip>& clip);
  bool EffectMuted = false;
  // The voice channel: one line at a time, a new line cuts the one before.
  void PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip);
  engine::AudioSource audioSource_Voice;
  // Every voice line played, oldest first.
  const std::vector<PlayedEffect>& PlayedVoices() const { return playedVoices_; }
  // The UI sounds by id ("ButtonDown", "ButtonClick", "ButtonUp").
  CB_UnitSoundboard DefaultSound;
  // Every effect played, oldest first.
  const std::vector<PlayedEffect>& PlayedEffects() const { return played_; }

 private:
  std::vector<PlayedEffect> played_;
  std::vector<PlayedEffect> playedVoices_;
};
