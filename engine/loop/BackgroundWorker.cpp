#include "engine/loop/BackgroundWorker.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::atomic<int32_t> g_running{0};

// Every worker thread is owned here and joined: finished ones when the next job starts, the
// rest by JoinAll (the program's exit) or, at the latest, when the registry itself goes.
struct Workers {
  std::mutex mutex;
  std::vector<std::pair<std::shared_ptr<BackgroundJob>, std::thread>> threads;

  std::vector<std::thread> TakeFinished(bool all) {
    std::vector<std::thread> out;
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < threads.size();) {
      if (all || threads[i].first->IsDone()) {
        out.push_back(std::move(threads[i].second));
        threads[i] = std::move(threads.back());
        threads.pop_back();
      } else {
        ++i;
      }
    }
    return out;
  }
  ~Workers() {
    for (auto& t : TakeFinished(true))
      if (t.joinable()) t.join();
  }
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

std::shared_ptr<BackgroundJob> BackgroundWorker::Run(std::function<void()> job) {
  Workers& workers = TheWorkers();
  for (auto& t : workers.TakeFinished(false)) t.join();
  auto handle = std::make_shared<BackgroundJob>();
  ++g_running;
  std::thread thread([handle, job = std::move(job)]() mutable {
    try {
      job();
    } catch (const std::exception& e) {
      handle->failed_ = true;
      handle->error_ = e.what();
    } catch (...) {
      handle->failed_ = true;
      handle->error_ = "unknown exception";
    }
    job = nullptr;  // free what the job captured before the flag is seen
    --g_running;
    handle->done_.store(true, std::memory_order_release);
  });
  std::lock_guard<std::mutex> lock(workers.mutex);
  workers.threads.emplace_back(handle, std::move(thread));
  return handle;
}

int32_t BackgroundWorker::Running() { return g_running.load(); }

void BackgroundWorker::JoinAll() {
  for (auto& t : TheWorkers().TakeFinished(true))
    if (t.joinable()) t.join();
}

}  // namespace engine
