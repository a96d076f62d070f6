/*
 * Ties the playing channel to the life of its object: Awake finds the named clip through the
 * shared loader, enabling may start it, disabling stops it. The loader must be set before such
 * objects wake, since the clip is looked up only there.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT_AS(engine::AudioSourceComponent, "AudioSource");

namespace engine {

AudioSourceComponent::ClipSource& AudioSourceComponent::ClipLoader() {
  static ClipSource source;
  return source;
}

void AudioSourceComponent::Awake() {
  if (clipAsset.empty()) return;
  const ClipSource& source = ClipLoader();
  // With no loader set, a named clip counts as not found.
  std::shared_ptr<const AudioClip> found = source ? source(clipAsset.id) : nullptr;
  if (!found)
    Debug::LogWarning("The audio source of " + (gameObject() ? gameObject()->name() : std::string("?")) + " names the clip " +
                      clipAsset.id + ", which is not there");
  clip(std::move(found));
}

void AudioSourceComponent::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSourceComponent::OnDisable() { Stop(); }

}  // namespace engine
