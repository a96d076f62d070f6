/*
 * Plays one-shot effects and voices, and keeps the mixer's gains in step with the player's stored
 * volumes. Each volume setter stores the value first and then, if there is a mixer, sets the
 * matching decibel parameter. Start and each return of focus run all three volumes through those
 * setters again.
 */
#include "services/audio/CAudioManager.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "core/device/CPlayerSetting.h"

// The parameters are registered under the same constants the setters use, so the two must change
// together. Volumes begin at 0 dB, which is full volume, and pitch at 1.
std::shared_ptr<engine::AudioMixer> CAudioManager::CreateDefaultMixer() {
  return std::make_shared<engine::AudioMixer>(
      "AudioMixer", std::vector<std::string>{kMusicGroup, kVoiceGroup, kSFXGroup},
      std::vector<std::pair<std::string, float>>{
          {kMusicVolumeParameter, 0.0f}, {kVoiceVolumeParameter, 0.0f}, {kSFXVolumeParameter, 0.0f}, {kSFXPitchParameter, 1.0f}});
}

float CAudioManager::VolumeToDecibel(float volume) {
  // A NaN volume (a damaged store) reads as silence, never as a NaN gain.
  if (!(volume >= 0.0f)) return -80.0f;
  // A straight line from volume to decibels: 0 gives -80, 0.5 gives -40, 0.75 gives -20 and 1
  // gives 0. Anything above 1 is held at 0 dB, so a setting cannot amplify.
  return std::min(volume, 1.0f) * 80.0f - 80.0f;
}

float CAudioManager::GetMusicVolume() const { return CPlayerSetting::AudioSetting::MusicVolume(); }
float CAudioManager::GetVoiceVolume() const { return CPlayerSetting::AudioSetting::VoiceVolume(); }
float CAudioManager::GetSFXVolume() const { return CPlayerSetting::AudioSetting::SFXVolume(); }

void CAudioManager::SetMusicVolume(float v) {
  CPlayerSetting::AudioSetting::MusicVolume(v);
  if (audioMixer) audioMixer->SetFloat(kMusicVolumeParameter, VolumeToDecibel(v));
}

void CAudioManager::SetVoiceVolume(float v) {
  CPlayerSetting::AudioSetting::VoiceVolume(v);
  if (audioMixer) audioMixer->SetFloat(kVoiceVolumeParameter, VolumeToDecibel(v));
}

void CAudioManager::SetSFXVolume(float v) {
  CPlayerSetting::AudioSetting::SFXVolume(v);
  if (audioMixer) audioMixer->SetFloat(kSFXVolumeParameter, VolumeToDecibel(v));
}

// Pitch is not stored with the player's settings, so ApplyVolumes does not bring it back.
void CAudioManager::SetSFXPitch(float v) {
  if (audioMixer) audioMixer->SetFloat(kSFXPitchParameter, v);
}

void CAudioManager::PlaySFX(const std::shared_ptr<const engine::AudioClip>& clip) {
  // The mute flag covers effects only; PlayVoice does not look at it.
  if (muteSFX || !clip) return;
  const int32_t frame = engine::Time::frameCount();
  // The list describes a single frame and is emptied by the first effect of a new one, so no
  // per-frame update is needed.
  if (frame != lastFrameCount) {
    allPlayedClipWithinCurrentFrame.clear();
    lastFrameCount = frame;
  }
  // Clips are compared by pointer: the same clip asked for three times in a frame plays once,
  // while two separate clip objects both play.
  if (std::find(allPlayedClipWithinCurrentFrame.begin(), allPlayedClipWithinCurrentFrame.end(), clip) !=
      allPlayedClipWithinCurrentFrame.end())
    return;
  allPlayedClipWithinCurrentFrame.push_back(clip);
  audioSource.PlayOneShot(clip, 1.0f);
}

void CAudioManager::PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip) {
  if (clip) audioSource_Voice.PlayOneShot(clip, 1.0f);
}

std::shared_ptr<engine::AudioMixerGroup> CAudioManager::GetMatchGroup(const std::string& key) const {
  if (!audioMixer) return nullptr;
  // The search may return groups that merely match the key, so only one with exactly that name is
  // accepted.
  for (const auto& g : audioMixer->FindMatchingGroups(key))
    if (g->name() == key) return g;
  return nullptr;
}

void CAudioManager::SetMatchGroup(engine::AudioSource* source, const std::string& key) const {
  if (!source) return;
  // With no such group the source keeps the output it already had.
  if (auto group = GetMatchGroup(key)) source->outputAudioMixerGroup = std::move(group);
}

void CAudioManager::Start() {
  allPlayedClipWithinCurrentFrame.reserve(10);
  StartCoroutine(ApplyStoredVolumes());
}

// The co_return is what makes this a coroutine that StartCoroutine can take; it finishes without
// waiting for a frame.
engine::IEnumerator CAudioManager::ApplyStoredVolumes() {
  ApplyVolumes();
  co_return;
}

void CAudioManager::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) ApplyVolumes();
}

void CAudioManager::ApplyVolumes() {
  // Each through its setter, so a first start also writes the defaults back.
  SetMusicVolume(GetMusicVolume());
  SetVoiceVolume(GetVoiceVolume());
  SetSFXVolume(GetSFXVolume());
}
