#pragma once
// An asynchronous whole-file write that never leaves a torn file: the bytes go to a temporary file
// beside the target, which is flushed to the disk and then renamed over the target, so a crash or a
// killed process leaves either the previous file or the new one, whole. The write runs on a
// background worker (engine/loop/BackgroundWorker.h); main-thread code polls IsDone once a frame.
#include <atomic>
#include <memory>
#include <string>

namespace engine {

class AsyncFileWrite {
 public:
  // Starts writing bytes to path (the folder must exist). The handle stays valid after the write
  // ends; completion is also signalled when the write failed.
  static std::shared_ptr<AsyncFileWrite> Start(std::string path, std::string bytes);
  // The same work on the calling thread; false (with error) when any step failed.
  static bool WriteNow(const std::string& path, const std::string& bytes, std::string& error);

  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Read only after IsDone().
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string error_;
  std::atomic<bool> done_{false};
};

}  // namespace engine
