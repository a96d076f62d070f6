#pragma once
// An HTTP request over the engine's web requests that is rebuilt and sent again after a failed
// try, aborts a try that receives nothing for longer than its stall limit, and reports an error
// only when its last try has failed. Run it by yielding Start() from a step task.
//
// Error texts: "timeout" after a stalled last try, the engine request's error otherwise, and "no
// tries" for a request made with no tries (it ends at once as a failure). The stall limit grows
// by the added limit after every failed try; a pause (game seconds) may separate tries.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/transfer/StreamingDownloadHandlers.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/Task.h"
#include "engine/net/WebRequest.h"

namespace engine {
class AssetBundle;
}

class RetryableRequest : public std::enable_shared_from_this<RetryableRequest> {
 public:
  using RequestFactory = std::function<std::shared_ptr<engine::WebRequest>(const std::string& url)>;
  using ProgressCallback = std::function<void(uint64_t received, int32_t fileSize)>;
  using SetupCallback = std::function<void(engine::WebRequest& request, FileStreamingDownloadHandler& handler)>;

  static std::shared_ptr<RetryableRequest> Get(std::string url, int32_t tries, float timeout, float interval = 0,
                                               float addTimeout = 0);
  static std::shared_ptr<RetryableRequest> GetFileSize(std::string url, int32_t tries, float timeout, float interval = 0,
                                                       float addTimeout = 0);
  // A POST of the raw body with its content type.
  static std::shared_ptr<RetryableRequest> Post(std::string url, std::string body, std::string contentType, int32_t tries,
                                                float timeout, float interval = 0, float addTimeout = 0);
  // A GET whose body goes to a new FileStreamingDownloadHandler per try; setup sees the request
  // and the handler of each try before it is sent (to add "Range", say).
  static std::shared_ptr<RetryableRequest> Download(std::string url, std::string path, int32_t expectedSize,
                                                    FileStreamingDownloadHandler::ChunkCallback onChunk, SetupCallback setup,
                                                    int32_t tries, float timeout);
  // A GET of a bundle file; getAssetBundle opens the body of the successful try.
  static std::shared_ptr<RetryableRequest> AssetBundle(std::string url, int32_t tries, float timeout, float interval = 0,
                                                       float addTimeout = 0);
  static std::shared_ptr<RetryableRequest> DownloadByte(std::string url, std::shared_ptr<std::vector<uint8_t>> ms,
                                                        int32_t tries, float timeout);

  RetryableRequest(std::string url, RequestFactory factory, int32_t tries, float timeout, float interval, float addTimeout);
  ~RetryableRequest();

  engine::IEnumerator Start(std::function<void()> onComplete = nullptr, ProgressCallback onProgress = nullptr);
  // The steps of Start run by an awaitable task of its own (kept in task()) rather than by a
  // component's step scheduler: one step, then the given delay in milliseconds, and so on; every
  // per-frame wait and the pause between tries is one step. An exception of a step ends the task
  // with it.
  void StartAsync(std::function<void()> onComplete = nullptr, ProgressCallback onProgress = nullptr,
                  int32_t delayMs = 0);
  const engine::Task<>& task() const { return task_; }

  bool isDone() const { return _doneReq != nullptr || _retryTimes <= 0; }
  const std::optional<std::string>& error() const { return error_; }
  bool isHttpError() const { return error_ && !error_->empty(); }
  std::string getText() const;
  std::vector<uint8_t> getBytes() const;
  std::shared_ptr<engine::DownloadHandler> downloadHandler() const;
  // The bundle in the body of the successful try, opened once under the address's path (without
  // its query); null while no try has succeeded or when the body is not a whole bundle (logged).
  // The flag is not used.
  std::shared_ptr<engine::AssetBundle> getAssetBundle(bool = false);
  uint64_t downloadedBytes() const { return req ? req->downloadedBytes() : 0; }
  uint64_t ReadSize() const { return downloadedBytes(); }
  float downloadProgress() const { return GetDownloadProgress(FileSize); }
  float GetDownloadProgress(int64_t total) const;
  const std::string& url() const { return _url; }
  float timeout() const { return _timeout; }
  int32_t triesLeft() const { return _retryTimes; }

  // No tries left, "abort", the current try aborted.
  void Abort();
  // "abort" and the current try aborted; the other tries go on.
  void Abort2();
  void Dispose();

  // The body limit of every try's handler (its handler's own limit when 0): a bundle's size from
  // the manifest, so a longer reply fails the try instead of filling memory.
  void bodyLimit(uint64_t bytes) { bodyLimit_ = bytes; }

  int32_t FileSize = 0;
  int64_t responseCode = 0;

 private:
  uint64_t bodyLimit_ = 0;
  void Release();

  std::string _url;
  float _timeout;
  int32_t _retryTimes;
  RequestFactory _factory;
  float _retryInterval;
  float _retryAddTimeout;
  std::optional<std::string> error_;
  std::shared_ptr<engine::WebRequest> _doneReq;
  std::shared_ptr<engine::WebRequest> req;
  bool started_ = false;
  engine::Task<> task_;
  // Ends a StartAsync run at its next step (an abort or a dispose).
  bool stopAsync_ = false;
  std::shared_ptr<engine::AssetBundle> bundle_;
};
