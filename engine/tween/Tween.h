#pragma once
// A tween: something that changes over a duration, with a delay, an easing curve, loops, scaled
// or unscaled time, a target whose destruction kills it, and its handlers. The tween manager
// advances every active tween once per frame; value tweens and sequences derive from this.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease, float overshoot = 1.70158f);
  Tween& SetDelay(float seconds);
  // loops: -1 repeats without end; 0 and 1 both play once.
  Tween& SetLoops(int32_t loops, LoopType type = LoopType::Restart);
  // true: runs on unscaled time (it goes on while the time scale is 0).
  Tween& SetUpdate(bool independentUpdate);
  // The tween dies, without completing, once the target has been destroyed.
  Tween& SetTarget(const Object* target);
  // The end value counts from the start value.
  Tween& SetRelative(bool relative = true);
  Tween& SetId(std::string id);
  Tween& OnStart(Callback callback);
  Tween& OnUpdate(Callback callback);
  Tween& OnStepComplete(Callback callback);
  Tween& OnComplete(Callback callback);
  Tween& OnKill(Callback callback);

  // Stops the tween for good; with complete, it first jumps to its end and completes.
  void Kill(bool complete = false);
  // Jumps to the end (of the last loop) and completes; endless loops end where they stand.
  void Complete();
  void Pause() { playing_ = false; }
  void Play() { playing_ = true; }
  // Plays from the start again (not after it was killed).
  void Restart();

  bool IsActive() const { return active_; }
  bool IsPlaying() const { return active_ && playing_; }
  bool IsComplete() const { return completed_; }
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended, over every loop.
  float Elapsed() const { return elapsed_; }
  int32_t CompletedLoops() const;
  float delay() const { return delay_; }
  Ease ease() const { return ease_; }
  int32_t loops() const { return loops_; }
  bool isIndependentUpdate() const { return independent_; }
  const std::string& id() const { return id_; }
  const Object* target() const { return target_.Get(); }
  bool HasTarget() const { return hasTarget_; }

  // The manager side: advances by the frame's scaled or unscaled time. False once the tween is
  // no longer active.
  bool Advance(float scaledDelta, float unscaledDelta);
  // Sequence side: moves this child to a position of its own timeline (delay included).
  void GotoAt(float position);

 protected:
  explicit Tween(float duration) : duration_(duration < 0.0f ? 0.0f : duration) {}
  // Captures the start values (the first time the tween plays after its delay).
  virtual void Startup() {}
  // Sets the values at the eased progress of one loop; loopIndex counts finished loops.
  virtual void Apply(float easedProgress, int32_t loopIndex) = 0;
  // The end of the whole tween; by default the last loop's progress.
  virtual void ApplyEnd();
  // The tween stopped for good (killed or completed outside a sequence).
  virtual void OnDeactivate() {}
  // Ease applied to the progress of a loop (sequences pass their progress through unchanged).
  virtual float EaseOf(float progress) const;
  bool relative() const { return relative_; }
  LoopType loopType() const { return loopType_; }
  float duration_;

 private:
  friend class Sequence;
  friend class TweenManager;
  void GotoElapsed(float elapsed, bool fireCallbacks);
  bool TargetLost() const { return hasTarget_ && !target_; }
  void Finish();
  void FireKill();

  float delay_ = 0.0f;
  float delayElapsed_ = 0.0f;
  float elapsed_ = 0.0f;
  int32_t loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = 1.70158f;
  bool independent_ = false;
  bool relative_ = false;
  bool active_ = true;
  bool playing_ = true;
  bool started_ = false;
  bool completed_ = false;
  bool killFired_ = false;
  bool inSequence_ = false;
  bool hasTarget_ = false;
  int32_t lastLoop_ = 0;
  Ref<Object> target_;
  std::string id_;
  Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

namespace tweenmath {
inline float Add(float a, float b) { return a + b; }
inline Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
inline Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float Sub(float a, float b) { return a - b; }
inline Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 Sub(Vector3 a, Vector3 b) { return a - b; }
inline Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float Scale(float a, float s) { return a * s; }
inline Vector2 Scale(Vector2 a, float s) { return a * s; }
inline Vector3 Scale(Vector3 a, float s) { return a * s; }
inline Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
template <class T>
T Lerp(const T& a, const T& b, float t) {
  return Add(a, Scale(Sub(b, a), t));
}
}  // namespace tweenmath

// A tween of one value between a start read through a getter and an end, written through a setter.
template <class T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;
  ValueTween(Getter getter, Setter setter, T end, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 protected:
  void Startup() override {
    start_ = getter_ ? getter_() : T{};
    if (relative()) end_ = tweenmath::Add(start_, end_);
  }
  void Apply(float p, int32_t loopIndex) override {
    T from = start_, to = end_;
    if (loopType() == LoopType::Incremental && loopIndex > 0) {
      T shift = tweenmath::Scale(tweenmath::Sub(end_, start_), static_cast<float>(loopIndex));
      from = tweenmath::Add(from, shift);
      to = tweenmath::Add(to, shift);
    }
    if (setter_) setter_(tweenmath::Lerp(from, to, p));
  }

 private:
  Getter getter_;
  Setter setter_;
  T start_{};
  T end_;
};

}  // namespace engine
