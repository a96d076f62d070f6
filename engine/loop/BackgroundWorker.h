#pragma once
// Runs a job off the main thread. The job's handle carries a completion flag that main-thread code
// polls (once a frame, typically); nothing is called back on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class BackgroundJob {
 public:
  // True once the job has returned or thrown.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Set when the job ended with an exception; read it only after IsDone().
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }

 private:
  friend class BackgroundWorker;
  std::atomic<bool> done_{false};
  bool failed_ = false;
  std::string error_;
};

class BackgroundWorker {
 public:
  // Starts the job on a thread of its own, which the worker owns and joins. The job must only touch
  // data it owns or that is handed back through its handle; the thread keeps the handle alive
  // until the job ends.
  static std::shared_ptr<BackgroundJob> Run(std::function<void()> job);
  // Number of jobs still running (start-up and tests wait on this).
  static int32_t Running();
  // Waits for every job and joins its thread; the program calls it before it ends, so that no
  // job outlives the libraries it uses.
  static void JoinAll();
};

}  // namespace engine
