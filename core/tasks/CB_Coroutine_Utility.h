#pragma once
// The battle's presentation key [tick, action number, action phase, sub-action] under which battle
// step tasks are queued on the scheduler, so that what a turn computes in one go is shown in order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/tasks/CB_Coroutine.h"

class CB_Coroutine_Utility {
 public:
  enum class EActionPhase : int32_t { BEFORE = -1, ACTION = 0, AFTER = 1 };

  // Queues the routine under the current battle key.
  static void Next(engine::IEnumerator routine);
  // Queues the callback to run after every step of the tick queued so far by the current action
  // and those after it; the counters are as before the call.
  static void WaitQueue(std::function<void()> callback);
  // A routine whose only step calls the callback.
  static engine::IEnumerator InnerWaitAnim(std::function<void()> callback);
  static void ResetPriority();

  // The sub-action counter of the current phase.
  static int32_t SubAction();
  static void SubAction(int32_t value);

  // "No" before the first battle key, else its four entries joined by blanks.
  static std::string LastPriority();

  static inline int32_t ActionNumber = 0;
  static inline EActionPhase ActionPhase = EActionPhase::BEFORE;
  static inline int32_t SubActionBefore = 0;
  static inline int32_t SubActionAction = 0;
  static inline int32_t SubActionAfter = 0;

 private:
  static const CB_Coroutine::Priority& Priority(int32_t tick, int32_t actionNumber, int32_t actionPhase,
                                                int32_t subAction);
  static int32_t CurrentTick();

  static inline std::shared_ptr<CB_Coroutine::Priority> gPriority;
};
