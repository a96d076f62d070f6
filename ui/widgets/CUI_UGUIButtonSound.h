#pragma once
// Plays the down, click and up sounds straight from the UI toolkit's pointer events of its object,
// whatever any button's enabled state.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

class CUI_UGUIButtonSound : public engine::MonoBehaviour,
                            public engine::IPointerClickHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
 public:
  std::shared_ptr<const engine::AudioClip> ButtonDown;
  std::shared_ptr<const engine::AudioClip> ButtonClick;
  std::shared_ptr<const engine::AudioClip> ButtonUp;
  std::string ButtonDownSoundId = "ButtonDown";
  std::string ButtonClickSoundId = "ButtonClick";
  std::string ButtonUpSoundId = "ButtonUp";
  bool entered = false;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};
