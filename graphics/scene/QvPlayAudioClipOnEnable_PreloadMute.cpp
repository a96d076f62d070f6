#include "graphics/scene/QvPlayAudioClipOnEnable_PreloadMute.h"

#include "assets/CAssetResolver.h"
#include "battle/core/CB_Manager.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvPlayAudioClipOnEnable_PreloadMute);

void QvPlayAudioClipOnEnable_PreloadMute::Awake() {
  if (!clip.empty()) audioSource.clip(CAssetResolver::Get(clip));
  // It plays when enabled, never on its own at creation.
  audioSource.playOnAwake = false;
}

void QvPlayAudioClipOnEnable_PreloadMute::OnEnable() {
  // During a battle's set-up the clip is only loaded, which its look-up at creation has done.
  if (const CB_Manager* battle = CB_Manager::Instance(); battle && battle->gamePhase() == CB_Manager::EGamePhase::SETUP) return;
  audioSource.Play();
}
