#pragma once
// The shared scheduler of step tasks: routines started at once (their first step runs inside the
// caller's call), a priority queue that runs the routines of one key at a time at the end of the
// frame, smallest key first, and pass-through wrappers for nesting routines.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/base/CObjectPool.h"
#include "core/base/CSingleton.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

class CB_Coroutine : public CSingleton<CB_Coroutine> {
 public:
  // A queue key: missing entries count as 0, so [3] equals [3, 0, 0].
  class Priority {
   public:
    Priority() : prioritys{0} {}
    explicit Priority(std::vector<int32_t> values) : prioritys(std::move(values)) {}

    int32_t Compare(const Priority& x, const Priority& y) const;
    int32_t CompareTo(const Priority& y) const { return Compare(*this, y); }
    std::shared_ptr<Priority> Clone() const { return std::make_shared<Priority>(prioritys); }

    std::vector<int32_t> prioritys;
  };

  // A job: the routines queued under one key.
  struct CoroutineInfo {
    std::shared_ptr<Priority> priority;
    // The engine task of each started routine (null when it ended in its first step).
    std::unordered_map<engine::IEnumerator, engine::Coroutine> coroutines;
    // The routines that have not ended yet, in the order they were queued.
    std::vector<engine::IEnumerator> function;
    uint64_t serial = 0;  // tells a reused record from the job a routine was started for
  };

  // Runs a routine and calls a callback when it has ended; callers may poll isEnded().
  class OnEndCoroutine {
   public:
    explicit OnEndCoroutine(std::function<void()> callback);
    void Run(engine::IEnumerator routine);
    bool isEnded() const { return state_->isEnded; }

   private:
    struct State {
      std::function<void()> _callback;
      bool isEnded = false;
    };
    std::shared_ptr<State> state_;
  };

  // Runs the routine's first step now; returns the engine task that runs the rest, or a null
  // handle when the routine ended in that step. An exception of the first step reaches the caller.
  static engine::Coroutine StartNewCoroutine(engine::IEnumerator routine);
  // A routine that yields exactly what the given one yields and ends when it ends.
  static engine::IEnumerator StartSeamlessCoroutine(engine::IEnumerator routine);
  static engine::IEnumerator StartSeamlessCoroutine_NonStopable(engine::IEnumerator routine);
  // Queues the routine under the key on the scheduler.
  static void Next(const Priority& priority, engine::IEnumerator routine);

  // Stops every task on this component and drops every job.
  void KillAllCoroutine();
  void next(const Priority& priority, engine::IEnumerator routine);

  // Ascending by key; a lookup by a plain key needs no allocation.
  struct PriorityLess {
    using is_transparent = void;
    bool operator()(const std::shared_ptr<Priority>& a, const std::shared_ptr<Priority>& b) const { return Less(*a, *b); }
    bool operator()(const Priority& a, const std::shared_ptr<Priority>& b) const { return Less(a, *b); }
    bool operator()(const std::shared_ptr<Priority>& a, const Priority& b) const { return Less(*a, b); }
    static bool Less(const Priority& a, const Priority& b) { return a.Compare(a, b) < 0; }
  };
  using JobMap = std::map<std::shared_ptr<Priority>, std::shared_ptr<CoroutineInfo>, PriorityLess>;

  const JobMap& Jobs() const { return Jobs_; }
  const engine::Coroutine& CoroutineQueueCoroutine() const { return CoroutineQueueCoroutine_; }

 protected:
  void OnDestroy() override;

 private:
  class QueueRoutine;
  class RestRoutine;

  engine::IEnumerator CoroutineQueue(std::shared_ptr<uint64_t> generation, uint64_t mine);
  engine::Coroutine RunCoroutine(const std::shared_ptr<CoroutineInfo>& job, const engine::IEnumerator& routine);
  void RetireJob(JobMap::iterator it);
  void DropJobs();

  CObjectPool<CoroutineInfo> coroutineInfoPool;
  CObjectPool<Priority> priorityPool;
  JobMap Jobs_;
  engine::Coroutine CoroutineQueueCoroutine_;
  // Raised by KillAllCoroutine and destruction; work of an older value stops at its next check.
  std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
  uint64_t nextSerial_ = 0;
};
