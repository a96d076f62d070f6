#pragma once
// The game's sound: the mixer with its music, voice and effect channels, one-shot effects and
// voice lines, and the routing of other components' sources into the mixer's groups. Volumes are
// the player's settings, 0 to 1, applied to the mixer in decibels. There is no audio device: the
// sources and the mixer keep the state a listener would hear.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/ApplicationEvents.h"
#include "services/audio/CB_UnitSoundboard.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CAudioManager : public engine::MonoBehaviour, public engine::IApplicationEventHandler {
 public:
  // The UI sounds of the default soundboard.
  static constexpr const char* BUTTON_DOWN = "ButtonDown";
  static constexpr const char* BUTTON_CLICK = "ButtonClick";
  static constexpr const char* BUTTON_UP = "ButtonUp";

  // The mixer's exposed parameters and groups.
  static constexpr const char* kMusicVolumeParameter = "MusicMasterVolume";
  static constexpr const char* kVoiceVolumeParameter = "VoiceMasterVolume";
  static constexpr const char* kSFXVolumeParameter = "SFXMasterVolume";
  static constexpr const char* kSFXPitchParameter = "SFXMasterPitch";
  static constexpr const char* kMusicGroup = "Music";
  static constexpr const char* kVoiceGroup = "Voice";
  static constexpr const char* kSFXGroup = "SFX";
  // The game's mixer: the three groups and the four exposed parameters (full volume, pitch 1).
  static std::shared_ptr<engine::AudioMixer> CreateDefaultMixer();

  // A stored volume as the mixer's decibels: −80 below 0, otherwise min(v, 1) × 80 − 80.
  static float VolumeToDecibel(float volume);

  engine::AudioSource audioSource;
  engine::AudioSource audioSource_Voice;
  std::shared_ptr<engine::AudioMixer> audioMixer;
  // The UI sounds by id ("ButtonDown", "ButtonClick", "ButtonUp", "Error").
  CB_UnitSoundboard DefaultSound;
  // The built-in board the game fills it from.
  static constexpr const char* DEFAULT_SOUNDBOARD_ID = "sfx_Default";

  float GetMusicVolume() const;
  float GetVoiceVolume() const;
  float GetSFXVolume() const;
  // Store the volume, then set the mixer's channel to its decibels (only stored without a mixer).
  void SetMusicVolume(float v);
  void SetVoiceVolume(float v);
  void SetSFXVolume(float v);
  void SetSFXPitch(float v);
  void MuteSFX(bool mute) { muteSFX = mute; }
  bool IsSFXMuted() const { return muteSFX; }

  // Plays an effect once on the effect source; a clip sounds at most once a frame, however many
  // callers ask, and nothing sounds while effects are muted.
  void PlaySFX(const std::shared_ptr<const engine::AudioClip>& clip);
  // Plays a voice line once on the voice source, over any line still sounding.
  void PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip);
  // Cuts every voice line sounding.
  void StopAllVoice() { audioSource_Voice.Stop(); }
  // Sends a source to the mixer group named exactly key; no source or no such group changes nothing.
  void SetMatchGroup(engine::AudioSource* source, const std::string& key) const;
  // The mixer group named exactly key, or none.
  std::shared_ptr<engine::AudioMixerGroup> GetMatchGroup(const std::string& key) const;

  // Every effect played, oldest first (only the recent past is kept).
  const std::vector<engine::AudioSource::OneShot>& PlayedEffects() const { return audioSource.OneShots(); }
  // Every voice line played, oldest first.
  const std::vector<engine::AudioSource::OneShot>& PlayedVoices() const { return audioSource_Voice.OneShots(); }

  void Start() override;
  // The stored volumes are applied again whenever the application comes back to the front.
  void OnApplicationFocus(bool hasFocus) override;

 private:
  engine::IEnumerator ApplyStoredVolumes();
  void ApplyVolumes();

  std::vector<std::shared_ptr<const engine::AudioClip>> allPlayedClipWithinCurrentFrame;
  int32_t lastFrameCount = -1;
  bool muteSFX = false;
};
