/*
 * Steers one music source through a target volume that the per-frame update approaches. A track
 * change puts the new clip on the source straight away, then either plays it at once or lowers the
 * target to 0 and leaves the restart to a coroutine. That coroutine's handle is shared state:
 * while it is pending the control counts as playing, and a further change cancels it first.
 */
#include "services/audio/CB_BGMControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "services/audio/CAudioManager.h"

CLIENT_REGISTER_COMPONENT(CB_BGMControl);

namespace {
std::function<void()>& PageMusicFadeOut() {
  static std::function<void()> fadeOut;
  return fadeOut;
}
const engine::ResetRegistry::Registration kReset_CB_BGMControl{"CB_BGMControl.pages", [] { PageMusicFadeOut() = nullptr; }};
}  // namespace

void CB_BGMControl::Awake() {
  CSingleton<CB_BGMControl>::Awake();
  BGMAudioSource.playOnAwake = PlayOnAwake;
  if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
    audio->SetMatchGroup(&BGMAudioSource, CAudioManager::kMusicGroup);
  if (PlayOnAwake) BGMAudioSource.Play();
  else BGMAudioSource.Stop();
}

void CB_BGMControl::OnDestroy() {
  delayCor = {};
  CSingleton<CB_BGMControl>::OnDestroy();
}

void CB_BGMControl::Update() {
  float& v = BGMAudioSource.volume;
  if (v == ToVolume) return;
  // The share is clamped to 1 so that a frame longer than 0.2 s lands on the target instead of
  // passing it. At 0.016 s the share is 0.08: from 1 towards 0.2 the volume becomes 0.936.
  v += (ToVolume - v) * std::clamp(engine::Time::deltaTime() * kFadeRate, 0.0f, 1.0f);
  if (std::abs(v - ToVolume) < kFadeSnap) v = ToVolume;
}

void CB_BGMControl::SetBGM(std::shared_ptr<const engine::AudioClip> clip) {
  if (!clip) return;
  // The list copies the pointer before the next line moves it away; in the other order the list
  // would hold a null clip.
  BGM = {clip};
  BGMAudioSource.clip(std::move(clip));
}

void CB_BGMControl::SetBGM(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips) {
  BGM.clear();
  for (const auto& c : clips)
    if (c) BGM.push_back(c);
  if (BGM.empty()) return;
  BGMAudioSource.clip(BGM.front());
  BGMAudioSource.loop = true;
}

void CB_BGMControl::ChooseIndex(int32_t index) {
  if (index < 0 || BGM.empty()) return;
  const size_t i = static_cast<size_t>(index) < BGM.size() ? static_cast<size_t>(index) : 0;
  BGMAudioSource.clip(BGM[i]);
}

void CB_BGMControl::SetBGMIndex(int32_t index) { ChooseIndex(index); }

bool CB_BGMControl::IsPlaying() const { return BGMAudioSource.isPlaying() || IsRestartPending(); }

void CB_BGMControl::SetBGMIndexAndPlay(int32_t index, float fadeTime) {
  if (delayCor) {
    StopCoroutine(delayCor);
    delayCor = {};
  }
  ChooseIndex(index);
  // Any pending restart was cancelled above, so only the source itself decides here. The negated
  // comparison also sends a NaN fade time down the immediate path.
  if (!IsPlaying() || !(fadeTime > 0.0f)) {
    SetVolume(1.0f, false);
    Play();
    return;
  }
  ToVolume = 0.0f;
  delayCor = StartCoroutine(DelayedRestart(fadeTime));
}

engine::IEnumerator CB_BGMControl::DelayedRestart(float seconds) {
  co_yield engine::WaitForSecondsRealtime(seconds);
  // Sets volume and target together; with the target left at 0, the next updates would fade the
  // new track out again.
  SetVolume(1.0f, false);
  Play();
  delayCor = {};
}

void CB_BGMControl::SetVolume(float v, bool anim) {
  if (!anim) BGMAudioSource.volume = v;
  ToVolume = v;
}

void CB_BGMControl::FadeOutCurrentBGM() {
  if (CB_BGMControl* current = Instance()) current->ToVolume = 0.0f;
  if (PageMusicFadeOut()) PageMusicFadeOut()();
}

void CB_BGMControl::SetPageMusicFadeOut(std::function<void()> fadeOut) { PageMusicFadeOut() = std::move(fadeOut); }
