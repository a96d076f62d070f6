/*
 * Runs the pause blur as a state machine held by the most recently awakened component. The static
 * calls set its state and return the event to listen on, or null without a component. Update then
 * counts frames while blurring and seconds while fading, and invokes that event at the end.
 */
#include "graphics/blur/QvCameraPauseBlurManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"

CLIENT_REGISTER_COMPONENT(QvCameraPauseBlurManager);

namespace {
engine::Ref<QvCameraPauseBlurManager> g_current;
void ResetCurrent() { g_current.Reset(); }
const engine::ResetRegistry::Registration kReset_QvCameraPauseBlurManager{"QvCameraPauseBlurManager", &ResetCurrent};
}  // namespace

QvCameraPauseBlurManager* QvCameraPauseBlurManager::Current() { return g_current.Get(); }

bool QvCameraPauseBlurManager::isBlurring() {
  QvCameraPauseBlurManager* r = Current();
  return r != nullptr && r->state_ != EState::Normal;
}

engine::Event<>* QvCameraPauseBlurManager::StartPauseCameraAndBlur(int32_t blurFrameNumber, float memoryBudget,
                                                                  std::optional<engine::Color> tint) {
  QvCameraPauseBlurManager* r = Current();
  if (r == nullptr) return nullptr;
  // A count of 0 or 1, or a negative one clamped to 0, finishes at the next Update, which
  // increments before it compares.
  r->blurFrames_ = blurFrameNumber < 0 ? 0 : blurFrameNumber;
  r->framesBlurred_ = 0;
  r->memoryBudget_ = memoryBudget;
  r->tint_ = tint.value_or(engine::Color::white());
  r->state_ = EState::Blurring;
  return &r->OnBlurComplete;
}

engine::Event<>* QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(float duration) {
  QvCameraPauseBlurManager* r = Current();
  if (r == nullptr) return nullptr;
  r->fadeoutDuration_ = duration < 0.0f ? 0.0f : duration;
  r->fadeoutElapsed_ = 0.0f;
  r->state_ = EState::Fading;
  return &r->OnBackToNormal;
}

void QvCameraPauseBlurManager::Awake() { g_current = this; }

void QvCameraPauseBlurManager::OnDestroy() {
  // A component that woke later keeps its place when an older one is destroyed.
  if (g_current.Get() == this) g_current.Reset();
}

void QvCameraPauseBlurManager::Update() {
  if (state_ == EState::Blurring) {
    if (++framesBlurred_ >= blurFrames_) {
      // The state changes before the event, so a fade started by a listener is not overwritten.
      state_ = EState::Blurred;
      OnBlurComplete.Invoke();
    }
  } else if (state_ == EState::Fading) {
    fadeoutElapsed_ += engine::Time::deltaTime();
    if (fadeoutElapsed_ >= fadeoutDuration_) {
      state_ = EState::Normal;
      OnBackToNormal.Invoke();
    }
  }
}
