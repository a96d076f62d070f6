#include "assets/transfer/CacheStoreWorker.h"

#include <filesystem>
#include <fstream>

#include "assets/transfer/Utility.h"

namespace fs = std::filesystem;

CacheStoreWorker::~CacheStoreWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CacheStoreWorker::Push(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++outstanding_;
    // Started with the first job: a cache that never stores in the background owns no thread.
    if (!thread_.joinable()) thread_ = std::thread(&CacheStoreWorker::Run, this);
  }
  wake_.notify_one();
}

std::vector<CacheStoreWorker::Result> CacheStoreWorker::Poll() {
  std::vector<Result> out;
  std::lock_guard lock(mutex_);
  out.swap(results_);
  outstanding_ -= out.size();
  return out;
}

void CacheStoreWorker::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

size_t CacheStoreWorker::Outstanding() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

void CacheStoreWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    // Queued stores are finished even when stopping: they were promised to the caller.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    Result r{job.name, job.crc, false, {}};
    if (job.checkCrc && OldAssetBundles::Utility::CalcCrc32(job.data) != job.crc) {
      r.error = "crc mismatch";
    } else if (!WriteWhole(job.path, job.data)) {
      r.error = "cannot write " + job.path;
    } else {
      r.stored = true;
    }
    job.data = {};  // freed off the main thread too
    lock.lock();
    results_.push_back(std::move(r));
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

bool CacheStoreWorker::WriteWhole(const std::string& path, std::span<const uint8_t> data) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code renamed;
  fs::rename(tmp, path, renamed);
  // The clean-up must not overwrite the rename's failure.
  if (renamed) fs::remove(tmp, ec);
  return !renamed;
}
