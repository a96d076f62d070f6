#pragma once
// Plays its sound through the audio manager each time its object is enabled, except while a
// battle is being set up (the object is then only being made ready; its clip is already in memory,
// as every clip is read whole).
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvPlaySFXOnEnable : public engine::MonoBehaviour {
 public:
  engine::AssetRef<engine::AudioClip> audioToPlay;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvPlaySFXOnEnable, audioToPlay)}; }

 protected:
  void OnEnable() override;
};
