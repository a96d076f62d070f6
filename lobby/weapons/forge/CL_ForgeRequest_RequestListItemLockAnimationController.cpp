/*
 * Plays the unlocking of a forge slot as one sequence that can be started again at any time.
 * PlayUnlockAnimation first restores the images and particles a former run left changed, then
 * queues the steps; the shake and the screen effects run beside the sequence, while the white fade
 * is part of it and sets its pace. sequence_ is held from the start until completion or
 * destruction, and Playing reads it.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_RequestListItemLockAnimationController.h"

#include "assets/CAssetResolver.h"
#include "battle/hud/CBUI_BattleScreenEffects.h"
#include "core/app/CGlobalManager.h"
#include "services/audio/CAudioManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_RequestListItemLockAnimationController);

using LockController = CL_ForgeRequest_RequestListItemLockAnimationController;

void LockController::OnEnable() {
  // The starting look is set on the first enable alone, so switching the object off and on later
  // does not hide effects that are already showing.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (engine::Image* white = lockWhiteEffect.Get()) white->enabled(false);
  if (engine::GameObject* burst = lockDisappearPSRoot.Get()) burst->SetActive(false);
  if (!sfx.empty()) StartCoroutine(CAssetResolver::Preload({sfx.id}, "the forge slot's unlock"));
}

void LockController::PlayUnlockAnimation() {
  // Stops a run still under way, whose later steps would otherwise hide the lock in the middle of
  // the new one.
  if (sequence_) sequence_->Kill();
  if (engine::GameObject* burst = lockDisappearPSRoot.Get()) burst->SetActive(false);
  if (engine::Image* white = lockWhiteEffect.Get()) {
    engine::Color c = white->color();
    // The fade goes up to 1 from the current alpha, so it has to start at 0; the image's own tint
    // is kept.
    c.a = 0.0f;
    white->color(c);
    white->enabled(true);
  }
  if (engine::Image* lock = Lock.Get()) lock->enabled(true);
  engine::Ref<LockController> self(this);
  auto seq = engine::TweenManager::CreateSequence();
  seq->SetTarget(this);
  seq->SetDelay(0.2f);
  seq->AppendCallback([self] {
    if (LockController* c = self.Get())
      if (auto* fx = c->darkenBGScript.Get()) fx->VfxStartNow();
  });
  // Callbacks take no time in the sequence, so the darkening, this shake, the sound and the fade
  // all begin together at 0.2 s.
  seq->AppendCallback([self] {
    if (LockController* c = self.Get())
      if (engine::Image* lock = c->Lock.Get())
        engine::DOShakePosition(lock->transform(), 2.0f, engine::Vector3(10, 10, 0), 10, true)->SetTarget(lock->transform());
  });
  // A sound still loading when it is due is not heard.
  seq->AppendCallback([self] {
    LockController* c = self.Get();
    if (!c || c->sfx.empty()) return;
    if (CAudioManager* audio = CGlobalManager::IsInstanceExist() ? CGlobalManager::AudioManager() : nullptr)
      audio->PlaySFX(CAssetResolver::Get(c->sfx));
  });
  if (engine::Image* white = lockWhiteEffect.Get()) {
    auto fade = engine::DOFade(white, 1.0f, 2.0f);
    fade->SetEase(engine::Ease::InOutQuad);
    seq->Append(fade);
  } else {
    // Stands in for the fade's two seconds, so the burst still comes at 2.2 s, as the shake ends.
    seq->AppendInterval(2.0f);
  }
  seq->AppendCallback([self] {
    LockController* c = self.Get();
    if (!c) return;
    // Burst and disappearance share one step, so the lock is gone in the moment the particles
    // cover it.
    if (engine::GameObject* burst = c->lockDisappearPSRoot.Get()) burst->SetActive(true);
    if (engine::Image* lock = c->Lock.Get()) lock->enabled(false);
    if (engine::Image* white = c->lockWhiteEffect.Get()) white->enabled(false);
    if (auto* fx = c->radialBlurVFXScript.Get()) fx->VfxStartNow();
    if (auto* fx = c->colorTintVFXScript.Get()) fx->VfxStartNow();
    if (auto* fx = c->cameraShackVFXScript.Get()) fx->VfxStartNow();
  });
  seq->AppendInterval(3.0f);
  seq->OnComplete([self] {
    LockController* c = self.Get();
    if (!c) return;
    // Released before the completion is called, so Playing() is false inside it and a new unlock
    // started there is not cleared afterwards.
    c->sequence_.reset();
    if (auto done = c->_onCompletedAnimation) done();
  });
  sequence_ = seq;
}

bool LockController::Playing() const { return sequence_ && sequence_->IsActive(); }

void LockController::OnDestroy() {
  if (sequence_) sequence_->Kill();
  sequence_.reset();
}
