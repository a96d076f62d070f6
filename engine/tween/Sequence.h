#pragma once
// A timeline of tweens and callbacks: appended tweens play one after another, joined ones start
// together with the last appended, inserted ones start at a given time. The sequence owns its
// children and moves them along its own time; it loops and completes as one tween.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence();
  Sequence& Append(const std::shared_ptr<Tween>& tween);
  Sequence& Join(const std::shared_ptr<Tween>& tween);
  Sequence& Insert(float at, const std::shared_ptr<Tween>& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(Callback callback);
  Sequence& InsertCallback(float at, Callback callback);
  size_t size() const { return items_.size(); }

 protected:
  void Apply(float easedProgress, int32_t loopIndex) override;
  void OnDeactivate() override;

 private:
  struct Item {
    float at = 0.0f;
    std::shared_ptr<Tween> tween;
    Callback callback;
  };
  void Add(float at, const std::shared_ptr<Tween>& tween);
  std::vector<Item> items_;
  float lastAppendAt_ = 0.0f;
  float lastPosition_ = -1.0f;
};

}  // namespace engine
