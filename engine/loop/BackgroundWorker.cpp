#include "engine/loop/BackgroundWorker.h"

#include <exception>
#include <thread>

namespace engine {
namespace {
std::atomic<int32_t> g_running{0};
}

std::shared_ptr<BackgroundJob> BackgroundWorker::Run(std::function<void()> job) {
  auto handle = std::make_shared<BackgroundJob>();
  ++g_running;
  std::thread([handle, job = std::move(job)]() mutable {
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
  }).detach();
  return handle;
}

int32_t BackgroundWorker::Running() { return g_running.load(); }

}  // namespace engine
