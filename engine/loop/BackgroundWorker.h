#pragma once
// Runs a job off the main thread. The job's handle carries a completion flag that main-thread code
// polls (once a frame, typically); nothing is called back on the main thread. Every thread started
// here is owned by the worker registry and joined: finished threads when the next job starts, and
// all of them by StopAndJoinAll, which the program calls before it exits.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class BackgroundJob {
 public:
  // True once the job has returned or thrown.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Blocks the caller until the job is done or the limit passes; true when it is done. For a job
  // so short that a frame's wait for it would cost more than the job itself.
  bool WaitFor(std::chrono::microseconds limit) const;
  // Set when the job ended with an exception; read it only after IsDone().
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  // Set when a stop was asked for while the job ran: its work may be incomplete. Read it only
  // after IsDone().
  bool Cancelled() const { return cancelled_; }

 private:
  friend class BackgroundWorker;
  std::atomic<bool> done_{false};
  bool failed_ = false;
  bool cancelled_ = false;
  std::string error_;
};

class BackgroundWorker {
 public:
  // Starts the job on a thread of its own. The job must only touch data it owns or that is handed
  // back through its handle; the thread keeps the handle alive until the job ends.
  static std::shared_ptr<BackgroundJob> Run(std::function<void()> job);
  // Number of jobs still running (start-up and tests wait on this).
  static int32_t Running();
  // Number of jobs that have ended since start-up (it only grows): a waiter compares two reads.
  static uint64_t FinishedCount();
  // True while StopAndJoinAll waits: a long job checks it between its steps and returns early.
  static bool StopRequested();
  // Asks every running job to stop, joins every thread the registry started, then accepts jobs
  // again. The program calls it before it exits, so no job outlives the process's tear-down.
  static void StopAndJoinAll();
};

}  // namespace engine
