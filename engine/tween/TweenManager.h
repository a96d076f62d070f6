#pragma once
// Every active tween, advanced once per frame by one system of the frame loop (scaled time for
// ordinary tweens, unscaled for independent ones). Tweens made during the update join the next.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager {
 public:
  // Registers a tween made by hand; the factories below call it.
  static void Add(const std::shared_ptr<Tween>& tween);

  // A tween of any value through a getter and a setter.
  template <class T>
  static std::shared_ptr<ValueTween<T>> To(std::function<T()> getter, std::function<void(const T&)> setter, T end,
                                           float duration) {
    auto t = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    Add(t);
    return t;
  }
  static std::shared_ptr<Sequence> CreateSequence();

  // Kills the active tweens of the target (or with the id); their number.
  static int32_t Kill(const Object* target, bool complete = false);
  static int32_t Kill(const std::string& id, bool complete = false);
  static int32_t KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int32_t TotalActiveTweens();

  // The frame loop's update, with this frame's time.
  static void Update();
  static void Update(float scaledDelta, float unscaledDelta);
  static void ResetForTests();
};

}  // namespace engine
