#pragma once
// Plays the down, click and up sounds straight from the UI toolkit's pointer events of its object,
// whatever any button's enabled state. The template names the clips by id.
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/EventInterfaces.h"

class CUI_UGUIButtonSound : public engine::Cloneable<CUI_UGUIButtonSound, engine::MonoBehaviour>,
                            public engine::IPointerClickHandler,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler {
 public:
  engine::AssetRef<engine::AudioClip> ButtonDown;
  engine::AssetRef<engine::AudioClip> ButtonClick;
  engine::AssetRef<engine::AudioClip> ButtonUp;
  std::string ButtonDownSoundId = "ButtonDown";
  std::string ButtonClickSoundId = "ButtonClick";
  std::string ButtonUpSoundId = "ButtonUp";
  bool entered = false;

  static constexpr auto Fields() {
    using S = CUI_UGUIButtonSound;
    return record::FieldList{CLIENT_FIELD(S, ButtonDown),         CLIENT_FIELD(S, ButtonClick),
                             CLIENT_FIELD(S, ButtonUp),           CLIENT_FIELD(S, ButtonDownSoundId),
                             CLIENT_FIELD(S, ButtonClickSoundId), CLIENT_FIELD(S, ButtonUpSoundId)};
  }

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};
