#pragma once
// Plays its own audio source each time its object is enabled, except while a battle is being set
// up: the object is then only being made ready, and its clip is only loaded (clips are read whole
// when they are looked up, so that happens when the component is created). The engine's audio
// sources are plain channels rather than components of their own, so the component holds its
// source and names its clip.
#include <tuple>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvPlayAudioClipOnEnable_PreloadMute : public engine::MonoBehaviour {
 public:
  // The clip its source holds, looked up when the component is created; none keeps the source's.
  engine::AssetRef<engine::AudioClip> clip;
  engine::AudioSource audioSource;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvPlayAudioClipOnEnable_PreloadMute, clip)}; }

 protected:
  void Awake() override;
  void OnEnable() override;
};
