#pragma once
// Drives awaitable tasks from the frame loop without any component: two entries at the end of the
// update phase and of the post-late-update phase step the awaiters queued in two lists, at most
// AsyncNum of each list per pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/app/EngineAwaiter.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/Task.h"

class LoopRunner {
 public:
  static inline int32_t AsyncNum = 15;

  // Adds the two passes to the engine's frame loop (once; a second call changes nothing).
  static void Init();

  // Completes when the condition returns true (tried at most frameNum + 1 times a frame when
  // frameNum >= 0).
  static engine::Task<> WaitUntil(std::function<bool()> condition, int32_t frameNum = -1, bool isLate = false);
  // Runs the routine to its end, for at most `duration` seconds of real time per pass.
  static engine::Task<> Wait(engine::IEnumerator routine, float duration, bool isLate = false);
  // Runs the routine to its end, one step per pass.
  static engine::Task<> RunForView(engine::IEnumerator routine, int32_t frameRunNum, bool isLate = false);
  // Completes after frameNum passes (0: in the first pass).
  static engine::Task<> WaitFrame(int32_t frameNum, bool isLate = false);
  // Completes once delay seconds of scaled game time have passed since the first pass.
  static engine::Task<> Delay(float delay, bool isLate = false);

  // Drops every queued awaiter; their tasks never complete.
  static void CleanAll();

  static void Add(std::shared_ptr<EngineAwaiter> awaiter, bool isLate);
  static void RunAwaiter(std::vector<std::shared_ptr<EngineAwaiter>>& list, int32_t count);
  static void Update();
  static void LateUpdate();

  static const std::vector<std::shared_ptr<EngineAwaiter>>& upFuncs() { return upFuncs_; }
  static const std::vector<std::shared_ptr<EngineAwaiter>>& lateUpFuncs() { return lateUpFuncs_; }

 private:
  static inline std::vector<std::shared_ptr<EngineAwaiter>> upFuncs_;
  static inline std::vector<std::shared_ptr<EngineAwaiter>> lateUpFuncs_;
};
