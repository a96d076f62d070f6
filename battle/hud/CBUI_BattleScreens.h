#pragma once
// The full-screen battle screens that end a battle: the victory with its crowns, the defeat and
// the times-up announcement. Each waits in real time, takes a press on its cover, and calls its
// caller back once; none waits for ever.
#include <cstdint>
#include <functional>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Animator;
}  // namespace engine

// The screens' own sounds and their animator's end event, shared by the screens below.
class CBUI_EndScreenSound {
 public:
  // Plays the clip through the audio manager's effects (nothing for none).
  static void PlaySfx(const engine::AssetRef<engine::AudioClip>& clip);
  // Gives the source the clip and plays it.
  static void Play(engine::AudioSource& source, const engine::AssetRef<engine::AudioClip>& clip);
};

class CBUI_Victory : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  // Shows the screen; the player may continue from 1.6 s, and it continues by itself at 4.6 s.
  // At 0.8 s the battle's music stops on the hit sound; at 1.6 s the fanfare plays.
  void Play(std::function<void()> callback);
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool CanOut() const { return canOut; }

  engine::AssetRef<engine::AudioClip> hitsfx;
  // The fanfare the screen's own source plays.
  engine::AssetRef<engine::AudioClip> fanfare;
  engine::AudioSource audio;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBUI_Victory, hitsfx), CLIENT_FIELD(CBUI_Victory, fanfare)};
  }

 private:
  engine::IEnumerator OutWait();
  void Continue();
  std::function<void()> _callback;
  bool canOut = false;
};

class CB_GameOverScreen : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  using HideAction = std::function<void()>;
  // Shows the screen; a press counts once TimeBeforeCanControl has passed, and without a press
  // the screen hands over after AutoContinueTime, so a battle nobody watches still ends.
  // Shows the screen with its "GameOver" state and its sound.
  void Show(std::function<void(HideAction)> callback);
  // Plays "GameOverOut", whose end event takes the screen away (at once without an animator).
  void Hide();
  // The out animation's end event.
  void _Animator_Hide();
  void Update() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  float TimeBeforeCanControl = 2.0f;
  float AutoContinueTime = 10.0f;
  // The defeat's sound, played by the screen's own source.
  engine::AssetRef<engine::AudioClip> sfx;
  engine::AudioSource AudioSource;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_GameOverScreen, TimeBeforeCanControl), CLIENT_FIELD(CB_GameOverScreen, AutoContinueTime),
                             CLIENT_FIELD(CB_GameOverScreen, sfx)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Animator> listened_;
  int32_t eventId_ = -1;
  std::function<void(HideAction)> _callback;
  float timer = 0.0f;
  bool pressed = false;
};

class CB_TimesUpScreen : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  using HideAction = std::function<void()>;
  // Shows the screen with its "TimesUp" state, its sound after timeDelaySfx; it hands over by a
  // press after TimeBeforeCanControl or by itself after 5 s.
  void Show(std::function<void(HideAction)> callback);
  // The first call plays "TimesUpOut", whose end event takes the screen away (at once without an
  // animator); later ones do nothing.
  void Hide();
  // The out animation's end event.
  void _Animator_Hide();
  void Update() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  float TimeBeforeCanControl = 2.0f;
  float timeDelaySfx = 0.3f;
  engine::AssetRef<engine::AudioClip> sfx;
  engine::AudioSource AudioSource;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_TimesUpScreen, TimeBeforeCanControl), CLIENT_FIELD(CB_TimesUpScreen, timeDelaySfx),
                             CLIENT_FIELD(CB_TimesUpScreen, sfx)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Animator> listened_;
  int32_t eventId_ = -1;
  engine::IEnumerator DelayedSfx();
  engine::IEnumerator AutoHandOver();
  void HandOver();
  std::function<void(HideAction)> _callback;
  float timer = 0.0f;
  bool pressed = false;
  bool hided = false;
};
