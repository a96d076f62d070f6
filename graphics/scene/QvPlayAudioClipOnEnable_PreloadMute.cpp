#include "graphics/scene/QvPlayAudioClipOnEnable_PreloadMute.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/scene/IQvBattleView.h"

CLIENT_REGISTER_COMPONENT(QvPlayAudioClipOnEnable_PreloadMute);

void QvPlayAudioClipOnEnable_PreloadMute::Awake() {
  audioSource = engine::Ref<engine::AudioSourceComponent>(GetComponent<engine::AudioSourceComponent>());
  // It plays when enabled, never on its own at creation. A source placed before this component
  // on the object has been enabled first and may already have started on its own: it stops.
  engine::AudioSourceComponent* source = audioSource.Get();
  if (!source || !source->playOnAwake) return;
  source->playOnAwake = false;
  source->Stop();
}

void QvPlayAudioClipOnEnable_PreloadMute::OnEnable() {
  engine::AudioSourceComponent* source = audioSource.Get();
  if (!source) return;
  // During a battle's set-up the clip is only loaded, which the source's look-up at creation has done.
  if (IQvBattleView::CurrentPhase() == IQvBattleView::EPhase::SetUp) return;
  source->Play();
}
