#pragma once
// The disk cache's file writer: one owned thread that checks a body's CRC and writes it as a whole
// file (through a temporary file that is renamed over the old one), so a frame that finishes
// several downloads does not wait for the disk. The main thread pushes jobs and polls the finished
// ones; nothing on the worker touches the cache's map. The destructor finishes the queued jobs and
// joins the thread.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

class CacheStoreWorker {
 public:
  struct Job {
    std::string name;
    std::string path;
    uint32_t crc = 0;
    bool checkCrc = false;
    std::vector<uint8_t> data;
  };
  struct Result {
    std::string name;
    uint32_t crc = 0;
    bool stored = false;
    std::string error;  // empty when stored
  };

  CacheStoreWorker() = default;
  CacheStoreWorker(const CacheStoreWorker&) = delete;
  CacheStoreWorker& operator=(const CacheStoreWorker&) = delete;
  ~CacheStoreWorker();

  void Push(Job job);
  // The jobs finished since the last call, in the order they were pushed.
  std::vector<Result> Poll();
  // Blocks until every pushed job has finished (its result still waits for Poll).
  void WaitIdle();
  // Jobs pushed whose results Poll has not yet returned.
  size_t Outstanding() const;

  // Writes the bytes as the whole file at path, creating its folder; false (and no file left
  // behind but the old one) on any failure.
  static bool WriteWhole(const std::string& path, std::span<const uint8_t> data);

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  size_t outstanding_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};
