/*
 * Hides the stamp and its effect at Awake; PlayNow then moves the hit point, shows the stamp and
 * starts its clip from the beginning, while playVFX and CleanUp switch only the effect and leave
 * the stamp as it is.
 */
#include "lobby/presentations/Qv_DailyLoginStampRenderer.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginStampRenderer);

void Qv_DailyLoginStampRenderer::Awake() {
  if (auto* stamp = stampGO.Get()) stamp->SetActive(false);
  if (auto* vfx = vfxOnStamp.Get()) vfx->SetActive(false);
}

void Qv_DailyLoginStampRenderer::PlayNow(float x, float y) {
  if (auto* hit = hitPosAdjust.Get()) hit->localPosition({x, y, 0.0f});
  if (auto* stamp = stampGO.Get()) stamp->SetActive(true);
  if (auto* animation = stampAnimation.Get()) animation->Play(engine::Animator::StringToHash(startAnimClip), 0, 0.0f);
}

void Qv_DailyLoginStampRenderer::playVFX() {
  if (auto* vfx = vfxOnStamp.Get()) {
    // Switched off first, since activating an object that is already active would not restart it.
    vfx->SetActive(false);
    vfx->SetActive(true);
  }
}

void Qv_DailyLoginStampRenderer::CleanUp() {
  if (auto* vfx = vfxOnStamp.Get()) vfx->SetActive(false);
}
