/*
 * Gives each job a thread of its own and keeps that thread in one process-wide registry until it
 * is joined. Run joins the threads of ended jobs before it adds a new one. The mutex guards the
 * worker list, while the counters and the stop flag are atomics that job threads touch without it.
 * A job reports through its handle, whose plain fields are published by the done flag.
 */
#include "engine/loop/BackgroundWorker.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<BackgroundJob> job;
};

// The threads started and not joined yet.
struct Registry {
  std::mutex mutex;
  std::vector<Worker> workers;
  std::atomic<int32_t> running{0};
  std::atomic<uint64_t> finished{0};
  std::atomic<bool> stop{false};

  // Joins the threads whose jobs have ended; called with the mutex held.
  void JoinFinished() {
    for (auto it = workers.begin(); it != workers.end();) {
      if (it->job->IsDone()) {
        // The job is done, so this waits at most for the thread's last few instructions, which do
        // not take the mutex.
        if (it->thread.joinable()) it->thread.join();
        it = workers.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Last line of defence for programs that never called StopAndJoinAll: a joinable thread may not
  // be destroyed.
  ~Registry() {
    stop = true;
    for (auto& w : workers)
      if (w.thread.joinable()) w.thread.join();
  }
};

Registry& R() {
  static Registry registry;
  return registry;
}

}  // namespace

bool BackgroundJob::WaitFor(std::chrono::microseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!IsDone()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  return true;
}

std::shared_ptr<BackgroundJob> BackgroundWorker::Run(std::function<void()> job) {
  Registry& r = R();
  auto handle = std::make_shared<BackgroundJob>();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.JoinFinished();
  // Counted before the thread exists, so Running() includes a job that has not reached its first
  // instruction yet.
  ++r.running;
  std::thread thread([handle, job = std::move(job)]() mutable {
    bool failed = false;
    std::string error;
    try {
      job();
    } catch (const std::exception& e) {
      failed = true;
      error = e.what();
    } catch (...) {
      failed = true;
      error = "unknown exception";
    }
    job = nullptr;  // free what the job captured before the flag is seen
    handle->failed_ = failed;
    handle->error_ = std::move(error);
    handle->cancelled_ = R().stop.load();
    --R().running;
    // The release store pairs with the acquire load in IsDone(): a caller that sees true also sees
    // the three fields written above.
    handle->done_.store(true, std::memory_order_release);
    ++R().finished;
  });
  r.workers.push_back(Worker{std::move(thread), handle});
  return handle;
}

int32_t BackgroundWorker::Running() { return R().running.load(); }

uint64_t BackgroundWorker::FinishedCount() { return R().finished.load(); }

bool BackgroundWorker::StopRequested() { return R().stop.load(std::memory_order_relaxed); }

void BackgroundWorker::StopAndJoinAll() {
  Registry& r = R();
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.stop = true;
    // Taking the list out lets the joins run without the mutex, so a Run call made meanwhile is
    // not blocked by them.
    workers.swap(r.workers);
  }
  for (auto& w : workers)
    if (w.thread.joinable()) w.thread.join();
  // Cleared only after the joins, since jobs may poll the flag until they return.
  r.stop = false;
}

}  // namespace engine
