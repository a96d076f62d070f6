#pragma once
// Two announcement screens of the battle beside the end screens: the target-complete screen that
// asks whether to go on, and the preparation banner that opens the pre-battle placement. Their
// waits run in real time, so the battle's speed does not stretch them.
#include <functional>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_TargetCompleteScreen : public engine::MonoBehaviour {
 public:
  void Start() override;
  void Update() override;
  // Shows the screen; after TimeBeforeCanControl seconds the first press of either button counts.
  void Show(std::function<void()> continueCallback, std::function<void()> noContinueCallback);
  void Hide();
  // The end of the out animation.
  void _Animator_Hide();
  void OnContinue();
  void OnNoContinue();
  bool CanPress() const { return _canPress; }

  float TimeBeforeCanControl = 2.0f;
  float timeDelaySfx = 0.0f;
  // The screen's sound, played by its own source timeDelaySfx after it shows.
  engine::AssetRef<engine::AudioClip> sfx;
  engine::AudioSource AudioSource;
  static constexpr auto Fields() {
    using S = CB_TargetCompleteScreen;
    return record::FieldList{CLIENT_FIELD(S, TimeBeforeCanControl), CLIENT_FIELD(S, timeDelaySfx), CLIENT_FIELD(S, sfx)};
  }

 private:
  engine::IEnumerator DelayedSfx();
  std::function<void()> _continueCallback;
  std::function<void()> _noContinueCallback;
  float _timer = 0.0f;
  bool _canPress = false;
  bool _pressed = false;
  bool m_wired = false;
};

class CB_PreparationScreen : public engine::MonoBehaviour {
 public:
  void Awake() override;
  // Plays the banner and calls back 1.5 s in, or at the first press; the banner is gone 1 s later.
  // The play runs on the global manager, so it goes on whatever the banner's own activity.
  void Show(std::function<void()> callback);
  // The animation event that plays the banner's sound.
  void SFX(int32_t ignored);
  void OnSkip();
  int32_t SfxPlays() const { return m_sfxPlays; }
  // The banner's sound, played through the audio manager's effects.
  engine::AssetRef<engine::AudioClip> Sfx;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_PreparationScreen, Sfx)}; }

 private:
  engine::MonoBehaviour* Runner();
  engine::IEnumerator PlayTask();
  // The end sequence: the callback and the out animation, then the banner goes a second later.
  void BeginEnd();
  engine::IEnumerator OutTask();
  std::function<void()> _callback;
  bool pressed = false;
  engine::Coroutine m_play;
  int32_t m_sfxPlays = 0;
  bool m_wired = false;
};
