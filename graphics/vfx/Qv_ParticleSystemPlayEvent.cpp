/*
 * Turns the running state of a particle system into a single start event by comparing each frame
 * with the one before. Update detects the change and starts a wrapper coroutine, which disarms the
 * trigger, waits for the subclass's own coroutine and then arms it again.
 */
#include "graphics/vfx/Qv_ParticleSystemPlayEvent.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(QvPlayAnimationWhenParticleStart);

void Qv_ParticleSystemPlayEvent::OnEnable() {
  // A task stopped by the object going off never re-armed the trigger: a fresh start may fire.
  isEventReadyToTrigger = true;
}

void Qv_ParticleSystemPlayEvent::Update() {
  if (!ps.Get() && gameObject()) ps = engine::Ref<engine::ParticleSystem>(gameObject()->GetComponent<engine::ParticleSystem>());
  const engine::ParticleSystem* system = ps.Get();
  const bool playing = system && system->isPlaying();
  if (playing && !previousParticleSystemIsEmitting && isEventReadyToTrigger) StartCoroutine(particleSystemStartEventCoroutine());
  // Recorded even while the trigger is disarmed, so a start during a run is dropped, not fired
  // late.
  previousParticleSystemIsEmitting = playing;
}

engine::IEnumerator Qv_ParticleSystemPlayEvent::particleSystemStartEventCoroutine() {
  isEventReadyToTrigger = false;
  engine::IEnumerator inner = particleSystemStartEventOverrideCoroutine();
  co_yield std::move(inner);
  isEventReadyToTrigger = true;
}

engine::IEnumerator QvPlayAnimationWhenParticleStart::particleSystemStartEventOverrideCoroutine() {
  if (engine::Animator* animator = targetAnimator.Get()) animator->Play(StateName);
  // The single yield makes this function a coroutine.
  co_yield nullptr;
}
