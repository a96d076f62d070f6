#pragma once
// The running step tasks: each task's stack of routines and what it waits for, resumed by the frame
// loop's phases. Only engine sources include this header.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/AsyncOperation.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

namespace engine {
class MonoBehaviour;
}  // namespace engine

namespace engine::detail {

struct CoroutineState {
  enum class Wait { Frame, Seconds, EndOfFrame, Custom, Task, Operation };
  MonoBehaviour* owner = nullptr;
  IEnumerator root;
  std::vector<IEnumerator> stack;
  Wait wait = Wait::Frame;
  int32_t frame = 0;
  double until = 0.0;
  std::shared_ptr<CustomYieldInstruction> custom;
  std::shared_ptr<CoroutineState> target;
  std::shared_ptr<AsyncOperation> operation;
  std::vector<std::weak_ptr<CoroutineState>> waiters;
  bool done = false;
  bool running = false;
};

class TaskScheduler {
 public:
  // Runs the routine's first step now; null handle (and an error) for a null routine or an owner
  // that is inactive or destroyed.
  Coroutine Start(MonoBehaviour* owner, IEnumerator routine);
  void Stop(const std::shared_ptr<CoroutineState>& state);
  void StopAll(MonoBehaviour* owner);

  // Frame phases: the tasks whose wait is over, then those that wait for the end of the frame.
  void ResumeWaiting();
  void ResumeEndOfFrame();

  // Ends every task without running it again.
  void Reset();

 private:
  void Advance(const std::shared_ptr<CoroutineState>& state);
  void Finish(const std::shared_ptr<CoroutineState>& state);

  std::vector<std::shared_ptr<CoroutineState>> coroutines_;
  bool coroutinesDirty_ = false;
  bool inEndOfFrame_ = false;
};

}  // namespace engine::detail
