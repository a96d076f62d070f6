#pragma once
// Plays the down, click and up sounds of a button by following its events.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_ButtonSound : public engine::MonoBehaviour {
 public:
  engine::Ref<IUI_Button> button;
  std::shared_ptr<const engine::AudioClip> ButtonDown;
  std::shared_ptr<const engine::AudioClip> ButtonClick;
  std::shared_ptr<const engine::AudioClip> ButtonUp;
  std::string ButtonDownSoundId = "ButtonDown";
  std::string ButtonClickSoundId = "ButtonClick";
  std::string ButtonUpSoundId = "ButtonUp";
  bool enter = false;

  // Editor-time reset: the button on the same object.
  void Reset() { button = GetComponent<IUI_Button>(); }

  // A random clip of the id from the default sound board, then the clip itself, as effects.
  static void Play(const std::string& soundId, const std::shared_ptr<const engine::AudioClip>& clip);

 protected:
  void Start() override;
};
