/*
 * Drives the life of a tween: delay, start, loops, completion and kill. Advance (by frame time)
 * and GotoAt (by a sequence's position) both end in GotoElapsed, which picks the loop and its
 * progress, eases it and passes it to the subclass through Apply. Reaching the end leads through
 * ApplyEnd to Finish. Handlers may kill the tween, so active_ is checked again after most of them,
 * and active_ is cleared before FireKill.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

namespace engine {

Tween& Tween::SetEase(Ease ease, float overshoot) {
  ease_ = ease;
  overshoot_ = overshoot;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}
Tween& Tween::SetLoops(int32_t loops, LoopType type) {
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}
Tween& Tween::SetUpdate(bool independentUpdate) {
  independent_ = independentUpdate;
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  target_ = const_cast<Object*>(target);
  // Remembered separately, so that an empty target_ later on means a destroyed target and not one
  // that was never set.
  hasTarget_ = target != nullptr;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}
Tween& Tween::OnStart(Callback c) { onStart_ = std::move(c); return *this; }
Tween& Tween::OnUpdate(Callback c) { onUpdate_ = std::move(c); return *this; }
Tween& Tween::OnStepComplete(Callback c) { onStepComplete_ = std::move(c); return *this; }
Tween& Tween::OnComplete(Callback c) { onComplete_ = std::move(c); return *this; }
Tween& Tween::OnKill(Callback c) { onKill_ = std::move(c); return *this; }

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(loops_);
}

int32_t Tween::CompletedLoops() const {
  if (duration_ <= 0.0f) return completed_ ? 1 : 0;
  auto n = static_cast<int32_t>(std::floor(elapsed_ / duration_));
  return loops_ > 0 && n > loops_ ? loops_ : n;
}

float Tween::EaseOf(float progress) const { return Evaluate(ease_, progress, overshoot_); }

// The last loop decides where the tween rests: with Yoyo, 2 loops end at progress 0 (the start
// value) and 3 loops at progress 1.
void Tween::ApplyEnd() {
  int32_t count = loops_ < 1 ? 1 : loops_;
  int32_t last = count - 1;
  float p = (loopType_ == LoopType::Yoyo && last % 2 == 1) ? 0.0f : 1.0f;
  Apply(EaseOf(p), last);
}

void Tween::FireKill() {
  // Several paths can reach this point, so the flag lets OnDeactivate and the handler run only
  // once.
  if (killFired_) return;
  killFired_ = true;
  OnDeactivate();
  // The handler may drop the last outside reference; keep this object alive through the call.
  auto self = weak_from_this().lock();
  if (onKill_) {
    // Called through a copy, because the handler may replace onKill_ while it runs.
    Callback c = onKill_;
    c();
  }
}

void Tween::Finish() {
  completed_ = true;
  auto self = weak_from_this().lock();
  if (onComplete_) {
    Callback c = onComplete_;
    c();
  }
  // A child of a sequence stays active when it completes, so that the sequence can move it back
  // and play it again.
  if (!inSequence_ && active_) {
    active_ = false;
    FireKill();
  }
}

// Startup runs on the first call, when the delay is over, so start values are read then and not at
// creation. A jump across several loops calls the step handler once. A finite tween of zero
// duration goes straight to the end branch.
void Tween::GotoElapsed(float e, bool fireCallbacks) {
  if (!started_) {
    started_ = true;
    Startup();
    if (fireCallbacks && onStart_) onStart_();
    if (!active_) return;
  }
  const float total = Duration(true);
  if (loops_ < 0 || e < total) {
    elapsed_ = e < 0.0f ? 0.0f : e;
    int32_t loop = duration_ > 0.0f ? static_cast<int32_t>(std::floor(elapsed_ / duration_)) : 0;
    // Rounding in the division could give an index one past the last loop.
    if (loops_ > 0 && loop >= loops_) loop = loops_ - 1;
    if (loop != lastLoop_) {
      bool forward = loop > lastLoop_;
      lastLoop_ = loop;
      if (forward && fireCallbacks && onStepComplete_) onStepComplete_();
      if (!active_) return;
    }
    // With duration 2 and elapsed 3.5, loop is 1, local is 1.5 and p is 0.75; Yoyo plays this odd
    // loop backwards, so p becomes 0.25.
    float local = elapsed_ - static_cast<float>(loop) * duration_;
    float p = duration_ > 0.0f ? local / duration_ : 1.0f;
    if (loopType_ == LoopType::Yoyo && loop % 2 == 1) p = 1.0f - p;
    Apply(EaseOf(p), loop);
    if (fireCallbacks && onUpdate_) onUpdate_();
    return;
  }
  elapsed_ = total;
  ApplyEnd();
  if (fireCallbacks && onUpdate_) onUpdate_();
  if (!active_) return;
  if (fireCallbacks && onStepComplete_) onStepComplete_();
  if (!active_) return;
  Finish();
}

bool Tween::Advance(float scaledDelta, float unscaledDelta) {
  if (!active_) return false;
  if (TargetLost()) {
    active_ = false;
    FireKill();
    return false;
  }
  if (!playing_ || completed_) return active_;
  float dt = independent_ ? unscaledDelta : scaledDelta;
  if (dt < 0.0f) dt = 0.0f;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += dt;
    if (delayElapsed_ < delay_) return true;
    // Time beyond the delay is played in the same frame: delay 1, 0.9 already waited and a step of
    // 0.3 leave 0.2.
    dt = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  GotoElapsed(elapsed_ + dt, true);
  return active_;
}

void Tween::GotoAt(float position) {
  if (!active_) return;
  if (TargetLost()) {
    active_ = false;
    FireKill();
    return;
  }
  float e = position - delay_;
  if (e < 0.0f) {
    // The sequence stands before this child's start; a child that has already moved is put back on
    // its start value.
    if (started_ && (elapsed_ > 0.0f || completed_)) {
      elapsed_ = 0.0f;
      completed_ = false;
      lastLoop_ = 0;
      Apply(EaseOf(0.0f), 0);
    }
    return;
  }
  // Going back reopens a finished child.
  if (e < elapsed_ || (completed_ && e < Duration(true))) {
    completed_ = false;
    if (e < elapsed_) lastLoop_ = duration_ > 0.0f ? static_cast<int32_t>(std::floor(e / duration_)) : 0;
  }
  // Past its end, a finished child is left alone, so its handlers don't fire again on each later
  // step of the sequence.
  if (completed_) return;
  GotoElapsed(e, true);
}

void Tween::Kill(bool complete) {
  if (!active_) return;
  if (complete) {
    Complete();
    // A standalone tween is already deactivated by Finish; a sequence child or one completed
    // earlier is still active and is killed below.
    if (!active_) return;
  }
  active_ = false;
  FireKill();
}

void Tween::Complete() {
  if (!active_ || completed_) return;
  if (TargetLost()) {
    active_ = false;
    FireKill();
    return;
  }
  if (!started_) {
    started_ = true;
    Startup();
    if (onStart_) onStart_();
    if (!active_) return;
  }
  if (loops_ >= 0) {
    elapsed_ = Duration(true);
    ApplyEnd();
    if (onUpdate_) onUpdate_();
    if (!active_) return;
  }
  Finish();
}

void Tween::Restart() {
  if (!active_) return;
  elapsed_ = 0.0f;
  delayElapsed_ = 0.0f;
  completed_ = false;
  lastLoop_ = 0;
  playing_ = true;
  // started_ stays true, so Startup doesn't run again; for a relative ValueTween it would add the
  // start to the end a second time.
  if (started_) Apply(EaseOf(0.0f), 0);
}

}  // namespace engine
