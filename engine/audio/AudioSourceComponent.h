#pragma once
// An audio source placed on a scene object, as templates place one: the playing channel itself
// (see AudioSource) with the clip the template names, its volume, loop and play-on-awake. Code
// that takes "the audio source of its object" finds this component and uses it as the channel.
// The clip is named by its asset id and looked up when the component is created, through the
// clip source the program that holds the content sets; a clip named but not found is logged and
// the source keeps none, an unnamed one keeps what code gives it. With play-on-awake the source
// plays each time the component is enabled; disabling it stops it, as engines do.
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class AudioSourceComponent : public Cloneable<AudioSourceComponent, MonoBehaviour>, public AudioSource {
 public:
  // The clip the template names (empty: none named).
  AssetRef<AudioClip> clipAsset;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(AudioSourceComponent, clipAsset).Key("clip"), CLIENT_FIELD(AudioSourceComponent, volume),
                             CLIENT_FIELD(AudioSourceComponent, loop), CLIENT_FIELD(AudioSourceComponent, playOnAwake)};
  }

  using ClipSource = std::function<std::shared_ptr<const AudioClip>(const std::string& id)>;
  static ClipSource& ClipLoader();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
