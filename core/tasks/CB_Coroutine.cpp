/*
 * Runs routines in two ways on one scheduler component. The direct way advances a routine once
 * inside the caller's call and hands the rest to the engine as a task. The queued way collects
 * routines in jobs sorted by key, and one driver coroutine works through them at the end of the
 * frame, staying with a job until its list is empty. Ended routines are taken out of that list,
 * mostly by RestRoutine, and this is what lets the driver go on. A shared generation counter tells
 * a driver that a kill or destruction has happened since it was started.
 */
#include "core/tasks/CB_Coroutine.h"

#include <algorithm>
#include <exception>

#include "core/base/CLog.h"
#include "engine/loop/YieldInstruction.h"

using engine::Coroutine;
using engine::IEnumerator;
using engine::YieldValue;

namespace {

// One wait object for every end-of-frame wait of the queue.
const engine::WaitForEndOfFrame& EndOfFrame() {
  static const engine::WaitForEndOfFrame wait;
  return wait;
}

// Holds a handle to the inner routine and forwards both calls, so advancing the wrapper advances
// that same routine and its yielded values come out unchanged.
class SeamlessRoutine final : public engine::Enumerator {
 public:
  explicit SeamlessRoutine(IEnumerator inner) : inner_(std::move(inner)) {}
  bool MoveNext() override { return inner_.MoveNext(); }
  const YieldValue& Current() const override { return inner_.Current(); }

 private:
  IEnumerator inner_;
};

// Removes the first entry equal to the routine and keeps the order of the others; a routine that
// is no longer listed is ignored.
void RemoveRoutine(CB_Coroutine::CoroutineInfo& job, const IEnumerator& routine) {
  auto it = std::find(job.function.begin(), job.function.end(), routine);
  if (it != job.function.end()) job.function.erase(it);
}

// Advances a routine, logging and ending it when it throws.
bool GuardedMoveNext(IEnumerator& routine) {
  try {
    return routine.MoveNext();
  } catch (const std::exception& e) {
    CLog::Exception(e);
  } catch (...) {
    CLog::Error("CB_Coroutine: a queued routine failed with an unknown exception");
  }
  // Reached only after a caught exception, so to the callers a failure looks like a normal end.
  return false;
}

}  // namespace

// The rest of a routine whose first step already ran: the first resumption hands the engine that
// step's value without advancing again; later ones advance the wrapper.
class CB_Coroutine::RestRoutine final : public engine::Enumerator {
 public:
  enum class Mode { Inner, Queued, OnEnd };

  RestRoutine(IEnumerator wrapper, Mode mode) : wrapper_(std::move(wrapper)), mode_(mode) {}

  static std::shared_ptr<RestRoutine> Queued(IEnumerator wrapper, const std::shared_ptr<CoroutineInfo>& job,
                                             IEnumerator routine) {
    auto rest = std::make_shared<RestRoutine>(std::move(wrapper), Mode::Queued);
    rest->job_ = job;
    rest->serial_ = job->serial;
    rest->routine_ = std::move(routine);
    return rest;
  }
  static std::shared_ptr<RestRoutine> OnEnd(IEnumerator wrapper, std::function<void()> ended) {
    auto rest = std::make_shared<RestRoutine>(std::move(wrapper), Mode::OnEnd);
    rest->ended_ = std::move(ended);
    return rest;
  }

  bool MoveNext() override {
    if (first_) {
      first_ = false;
      return true;
    }
    // In Queued mode an exception becomes an end, so End() still runs and unlists the routine; in
    // the other modes it passes on to the engine.
    const bool more = mode_ == Mode::Queued ? GuardedMoveNext(wrapper_) : wrapper_.MoveNext();
    if (!more) End();
    return more;
  }
  const YieldValue& Current() const override { return wrapper_.Current(); }

 private:
  void End() {
    if (mode_ == Mode::Queued) {
      auto job = job_.lock();
      // A retired record may still lock. Its list is empty until next() reuses it, and then it has
      // a higher serial, so a late end cannot touch another job.
      if (job && job->serial == serial_) RemoveRoutine(*job, routine_);
    } else if (mode_ == Mode::OnEnd && ended_) {
      // The local keeps the callback alive should the call lead to the destruction of this object.
      auto ended = std::move(ended_);
      ended();
    }
  }

  IEnumerator wrapper_;
  Mode mode_;
  bool first_ = true;
  std::weak_ptr<CoroutineInfo> job_;
  uint64_t serial_ = 0;
  IEnumerator routine_;
  std::function<void()> ended_;
};

// Compares entry by entry over the longer length, filling the shorter key with 0: for [3] against
// [3, -1], index 1 compares 0 with -1 and the result is 1. Comparing with < instead of subtracting
// avoids overflow for extreme values.
int32_t CB_Coroutine::Priority::Compare(const Priority& x, const Priority& y) const {
  const size_t nx = x.prioritys.size();
  const size_t ny = y.prioritys.size();
  const size_t n = std::max(nx, ny);
  for (size_t i = 0; i < n; ++i) {
    const int32_t a = i < nx ? x.prioritys[i] : 0;
    const int32_t b = i < ny ? y.prioritys[i] : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

IEnumerator CB_Coroutine::StartSeamlessCoroutine(IEnumerator routine) {
  return IEnumerator(std::make_shared<SeamlessRoutine>(std::move(routine)));
}

IEnumerator CB_Coroutine::StartSeamlessCoroutine_NonStopable(IEnumerator routine) {
  return IEnumerator(std::make_shared<SeamlessRoutine>(std::move(routine)));
}

Coroutine CB_Coroutine::StartNewCoroutine(IEnumerator routine) {
  IEnumerator wrapper = StartSeamlessCoroutine(std::move(routine));
  // A routine that ends here needs no scheduler, so it works even when none exists.
  if (!wrapper.MoveNext()) return {};
  CB_Coroutine* scheduler = Instance();
  if (!scheduler) {
    CLog::Error("CB_Coroutine: no scheduler exists, the routine stops after its first step");
    return {};
  }
  return scheduler->StartCoroutine(IEnumerator(std::make_shared<RestRoutine>(std::move(wrapper), RestRoutine::Mode::Inner)));
}

CB_Coroutine::OnEndCoroutine::OnEndCoroutine(std::function<void()> callback) : state_(std::make_shared<State>()) {
  state_->_callback = std::move(callback);
}

void CB_Coroutine::OnEndCoroutine::Run(IEnumerator routine) {
  auto state = state_;
  // Captures the shared state and not this, so the OnEndCoroutine object may be gone before the
  // routine ends.
  auto ended = [state] {
    // Set before the call, so a callback that polls isEnded() already sees true.
    state->isEnded = true;
    if (state->_callback) state->_callback();
  };
  IEnumerator wrapper = StartSeamlessCoroutine(std::move(routine));
  if (!wrapper.MoveNext()) {
    ended();
    return;
  }
  CB_Coroutine* scheduler = Instance();
  if (!scheduler) {
    // Nothing will run the rest, so the routine ends here: whoever waits for its end must not
    // wait for ever.
    CLog::Error("CB_Coroutine: no scheduler exists, the routine stops after its first step");
    ended();
    return;
  }
  scheduler->StartCoroutine(IEnumerator(RestRoutine::OnEnd(std::move(wrapper), std::move(ended))));
}

void CB_Coroutine::Next(const Priority& priority, IEnumerator routine) {
  CB_Coroutine* scheduler = Instance();
  if (!scheduler) {
    CLog::Error("CB_Coroutine: no scheduler exists, the routine is not queued");
    return;
  }
  scheduler->next(priority, std::move(routine));
}

void CB_Coroutine::next(const Priority& priority, IEnumerator routine) {
  // Started on first use and again after a kill has cleared the handle. No job is stored yet at
  // this point, so the driver's first step only waits for the end of the frame and nothing queued
  // runs inside this call.
  if (!CoroutineQueueCoroutine_) {
    CoroutineQueueCoroutine_ = StartCoroutine(CoroutineQueue(generation_, *generation_));
  }
  auto it = Jobs_.find(priority);
  if (it != Jobs_.end()) {
    it->second->function.push_back(std::move(routine));
    return;
  }
  std::shared_ptr<CoroutineInfo> job = coroutineInfoPool.Get();
  job->coroutines.clear();
  job->function.clear();
  job->function.push_back(std::move(routine));
  job->serial = ++nextSerial_;
  // The entries are copied into a key of our own, because CB_Coroutine_Utility overwrites one key
  // object for every call, and a map key that changed in place would break the map's order.
  std::shared_ptr<Priority> key = priorityPool.Get();
  if (key->prioritys.size() != priority.prioritys.size()) key->prioritys.resize(priority.prioritys.size());
  std::copy(priority.prioritys.begin(), priority.prioritys.end(), key->prioritys.begin());
  job->priority = key;
  Jobs_.emplace(std::move(key), std::move(job));
}

// The generation comes in as a shared pointer, so comparing it with mine works even when the
// component is gone by then.
IEnumerator CB_Coroutine::CoroutineQueue(std::shared_ptr<uint64_t> generation, uint64_t mine) {
  std::vector<IEnumerator> pass;
  for (;;) {
    while (Jobs_.empty()) co_yield EndOfFrame();
    // The smallest key at this moment. A smaller key queued later has to wait until this job is
    // finished.
    std::shared_ptr<CoroutineInfo> job = Jobs_.begin()->second;
    for (;;) {
      // Over a copy: a routine may queue others into this job while it runs.
      pass.assign(job->function.begin(), job->function.end());
      for (const IEnumerator& routine : pass) {
        auto found = job->coroutines.find(routine);
        if (found == job->coroutines.end()) {
          Coroutine handle = RunCoroutine(job, routine);
          // A kill inside that step has already given the job's record back to the pool, so the
          // handle must not be stored in it.
          if (*generation != mine) co_return;
          job->coroutines.emplace(routine, std::move(handle));
        } else if (found->second && found->second.IsDone()) {
          // Its task ended without the routine ending (a routine it yielded failed): drop it so
          // that the keys behind this job still run.
          RemoveRoutine(*job, routine);
        }
      }
      pass.clear();
      // Checked before the yield, so when the routines of a job have all ended, the next key
      // starts in the same frame.
      if (job->function.empty()) break;
      co_yield EndOfFrame();
      if (*generation != mine) co_return;
    }
    RetireJob(Jobs_.find(job->priority));
  }
}

Coroutine CB_Coroutine::RunCoroutine(const std::shared_ptr<CoroutineInfo>& job, const IEnumerator& routine) {
  std::shared_ptr<uint64_t> generation = generation_;
  const uint64_t mine = *generation;
  IEnumerator wrapper = StartSeamlessCoroutine(routine);
  const bool more = GuardedMoveNext(wrapper);
  // The first step may have killed the queue or destroyed this component.
  if (*generation != mine) return {};
  if (!more) {
    // No RestRoutine exists for a routine that ended at once, so it is unlisted here.
    RemoveRoutine(*job, routine);
    return {};
  }
  return StartCoroutine(IEnumerator(RestRoutine::Queued(std::move(wrapper), job, routine)));
}

void CB_Coroutine::RetireJob(JobMap::iterator it) {
  if (it == Jobs_.end()) return;
  // Copied out first, as erasing the entry destroys the map's own pointers and both objects are
  // still needed for the pools.
  std::shared_ptr<Priority> key = it->first;
  std::shared_ptr<CoroutineInfo> job = it->second;
  Jobs_.erase(it);
  job->coroutines.clear();
  job->function.clear();
  job->priority.reset();
  priorityPool.Release(key);
  coroutineInfoPool.Release(job);
}

void CB_Coroutine::DropJobs() {
  while (!Jobs_.empty()) RetireJob(Jobs_.begin());
}

void CB_Coroutine::KillAllCoroutine() {
  // Raised first, so that a driver further up the call stack notices the kill when control returns
  // to it; a queued routine may therefore kill the queue that runs it.
  ++*generation_;
  StopAllCoroutines();
  CoroutineQueueCoroutine_ = {};
  DropJobs();
}

void CB_Coroutine::OnDestroy() {
  ++*generation_;
  CoroutineQueueCoroutine_ = {};
  DropJobs();
  CSingleton<CB_Coroutine>::OnDestroy();
}
