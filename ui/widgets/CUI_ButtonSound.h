#pragma once
// Plays the down, click and up sounds of a button by following its events.
#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_ButtonSound : public engine::Cloneable<CUI_ButtonSound, engine::MonoBehaviour> {
 public:
  engine::Ref<IUI_Button> button;
  std::shared_ptr<const engine::AudioClip> ButtonDown;
  std::shared_ptr<const engine::AudioClip> ButtonClick;
  std::shared_ptr<const engine::AudioClip> ButtonUp;
  std::string ButtonDownSoundId = "ButtonDown";
  std::string ButtonClickSoundId = "ButtonClick";
  std::string ButtonUpSoundId = "ButtonUp";
  bool enter = false;

  // Templates name the sound board's ids; a button left unset is the one on the same object, as
  // the editor's reset would have chosen. Clips given directly are set by code.
  static constexpr auto Fields() {
    using S = CUI_ButtonSound;
    return record::FieldList{CLIENT_FIELD(S, button), CLIENT_FIELD(S, ButtonDownSoundId),
                             CLIENT_FIELD(S, ButtonClickSoundId), CLIENT_FIELD(S, ButtonUpSoundId)};
  }

  // Editor-time reset: the button on the same object.
  void Reset() { button = GetComponent<IUI_Button>(); }

  // A random clip of the id from the default sound board, then the clip itself, as effects.
  static void Play(const std::string& soundId, const std::shared_ptr<const engine::AudioClip>& clip);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // What Start subscribed to the button (pressed, down, up, exit); a copy of the component starts
  // with none, its own Start subscribes it.
  struct Subscriptions {
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) {}
    Subscriptions& operator=(const Subscriptions&) { return *this; }
    int ids[4] = {0, 0, 0, 0};
  } handlers_;
};
