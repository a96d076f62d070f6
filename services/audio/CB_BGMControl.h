#pragma once
// The background music of a scene (the title, the lobby, battles): the scene that has music
// carries one control, the current one is the singleton. The music source fades towards a target
// volume each frame; a track change while music plays fades it out and restarts the new track
// after the fade, on the real clock. There is no audio device: the source keeps the state.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

class CB_BGMControl : public CSingleton<CB_BGMControl> {
 public:
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_BGMControl, PlayOnAwake)}; }

  // The fade closes this share of the gap per second of frame time, and snaps within kFadeSnap.
  static constexpr float kFadeRate = 5.0f;
  static constexpr float kFadeSnap = 0.05f;

  engine::AudioSource BGMAudioSource;
  bool PlayOnAwake = false;
  // The stage's clips; the first is the source's clip.
  std::vector<std::shared_ptr<const engine::AudioClip>> BGM;
  float ToVolume = 1.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // One clip: the list becomes that clip and the source takes it (none changes nothing).
  void SetBGM(std::shared_ptr<const engine::AudioClip> clip);
  // The given clips without absent ones; the source takes the first and loops.
  void SetBGM(const std::vector<std::shared_ptr<const engine::AudioClip>>& clips);
  // The source takes the list's clip of that index (the first when the index is past the end).
  void SetBGMIndex(int32_t index);
  // Switches track: at once when nothing plays or fadeTime is not positive, otherwise a fade to
  // silence and the new track at full volume fadeTime seconds of real time later.
  void SetBGMIndexAndPlay(int32_t index, float fadeTime);
  // The source plays or a delayed restart is pending.
  bool IsPlaying() const;
  bool IsRestartPending() const { return static_cast<bool>(delayCor) && !delayCor.IsDone(); }
  void Play() { BGMAudioSource.Play(); }
  void Stop() { BGMAudioSource.Stop(); }
  // At once, or as the target of the per-frame fade.
  void SetVolume(float v, bool anim);
  float Volume() const { return BGMAudioSource.volume; }

  // Fades every music of the scene to silence before a scene change: this control's, then the
  // music of the pages that play their own (the stage select map's and the arena page's).
  // Nothing is stopped.
  static void FadeOutCurrentBGM();
  // Fades the pages' own music to silence; the game installs it (until then only this
  // control's music fades).
  static void SetPageMusicFadeOut(std::function<void()> fadeOut);

 private:
  engine::IEnumerator DelayedRestart(float seconds);
  void ChooseIndex(int32_t index);
  engine::Coroutine delayCor;
};
