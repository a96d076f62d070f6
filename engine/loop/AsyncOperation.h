#pragma once
// An operation that completes over frames (a scene load or unload); a step task can yield it.
#include <functional>

#include "engine/base/Event.h"

namespace engine {

class AsyncOperation {
 public:
  bool isDone() const { return isDone_; }
  float progress() const { return progress_; }
  // While false, a scene load stops at progress 0.9 and the scene is not activated.
  bool allowSceneActivation() const { return allowSceneActivation_; }
  void allowSceneActivation(bool value) { allowSceneActivation_ = value; }
  int32_t priority() const { return priority_; }
  void priority(int32_t value) { priority_ = value; }
  // Raised once when the operation is done.
  Event<AsyncOperation*>& completed() { return completed_; }

  void SetProgress(float value) { progress_ = value; }
  void Complete() {
    if (isDone_) return;
    isDone_ = true;
    progress_ = 1.0f;
    completed_.Invoke(this);
  }

 private:
  bool isDone_ = false;
  float progress_ = 0.0f;
  bool allowSceneActivation_ = true;
  int32_t priority_ = 0;
  Event<AsyncOperation*> completed_;
};

}  // namespace engine
