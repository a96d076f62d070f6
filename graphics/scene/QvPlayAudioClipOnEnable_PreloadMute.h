#pragma once
// Plays the audio source of its object each time the object is enabled, except while a battle is
// being set up: the object is then only being made ready, and its clip is only loaded (clips are
// read whole when they are looked up, which the source does when it is created).
#include <tuple>

#include "engine/audio/AudioSourceComponent.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class QvPlayAudioClipOnEnable_PreloadMute : public engine::MonoBehaviour {
 public:
  // The audio source on its object, taken when the component is created.
  engine::Ref<engine::AudioSourceComponent> audioSource;

  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Awake() override;
  void OnEnable() override;
};
