#pragma once
// The engine's web request: GET, HEAD and raw-body POST over HTTPS, on one libcurl multi handle
// that the frame loop pumps once per frame (no thread per request). At most kMaxActive transfers
// run at once; later requests wait in a queue in the order they were sent.
//
// Use: make a request (Get, Head, Post), set headers, a body handler and a time-out, call
// SendWebRequest() and yield the returned operation from a step task (or poll isDone()). The body
// goes to the download handler (memory by default). Everything runs on the main thread: the
// handler's chunk calls come from the frame loop's pump.
//
// Security: certificate and host-name checks are always on. SetTrustedCaFile adds one extra CA
// (a local test CA) to the system's trusted set. Only https URLs are accepted, and http only to a
// loopback host (127.0.0.1, ::1, localhost); any other URL fails at once with a clear error.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/AsyncOperation.h"
#include "engine/net/DownloadHandler.h"

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result : int32_t { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };

  static constexpr int32_t kMaxActive = 6;

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Head(std::string url);
  // A POST of the given bytes as they stand, with the given Content-Type (none when empty).
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType = "application/octet-stream");
  // A request of another method ("PUT", "DELETE", ...) that carries the given bytes as its body.
  static std::shared_ptr<WebRequest> Send(std::string url, std::string method, std::string body, std::string contentType);
  ~WebRequest();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }

  // Request headers; set before SendWebRequest. A later value of the same name replaces it.
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::optional<std::string> GetRequestHeader(const std::string& name) const;

  // The body receiver; by default a DownloadHandlerBuffer (none for HEAD).
  const std::shared_ptr<DownloadHandler>& downloadHandler() const { return handler_; }
  void downloadHandler(std::shared_ptr<DownloadHandler> handler) { handler_ = std::move(handler); }

  // Whole-request time-out in seconds (0 = none) and the connection time-out.
  int32_t timeout() const { return timeout_; }
  void timeout(int32_t seconds) { timeout_ = seconds; }
  void connectTimeout(int32_t seconds) { connectTimeout_ = seconds; }

  // Queues the request; the operation completes when it ends in any way. A second call returns
  // the same operation.
  std::shared_ptr<AsyncOperation> SendWebRequest();
  // Ends the transfer now with the error "Request aborted"; the operation completes at once.
  void Abort();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  // Empty on success; the transport's message, "HTTP/1.1 500 Internal Server Error" style texts
  // for an error status, "Request aborted" after Abort.
  const std::string& error() const { return error_; }
  int64_t responseCode() const { return responseCode_; }
  uint64_t downloadedBytes() const { return downloaded_; }
  // Whether the transfer has left the engine's queue (at most kMaxActive run at once) and been
  // handed to the transport; a request that waits in the queue has sent nothing yet.
  bool transferStarted() const { return transferStarted_; }
  // Received bytes over the announced length; 0 while unknown, 1 when done.
  float downloadProgress() const;

  // Reply headers, names in lower case.
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  const std::map<std::string, std::string>& GetResponseHeaders() const { return responseHeaders_; }

  // The adopted body of the default buffer handler.
  const std::vector<uint8_t>& bytes() const;
  std::string text() const;

  // The pump: starts queued transfers, moves data, completes finished ones. The frame loop calls
  // it once per frame; a benchmark or tool may call it more often.
  static void Update();
  // Number of requests that are running or queued.
  static size_t PendingCount();
  // Counts events that give the next frame something to hand over: a request that ended, or a
  // transfer paused because a pump took its share of bytes. It only grows.
  static uint64_t ProgressCount();
  // Marks the peer (host and port) of an address as served by this process, or no longer so
  // (marks of one peer are counted). A transfer to such a peer is this process's own work: it
  // always ends, however slowly a loaded machine answers, while an outside peer may never answer.
  static void CountAsOwnWork(std::string_view url, bool own = true);
  // Number of running or queued requests to peers not served by this process.
  static size_t PendingOutsideCount();
  // Waits up to the limit for network activity of the running transfers (returns at once when
  // none runs). Does not pump: call Update afterwards.
  static void Poll(std::chrono::milliseconds limit);
  // An extra trusted CA file in PEM (empty: the system's set only); with onlyThisAuthority the
  // file is the whole trusted set (a private server set whose authority is all there is).
  static void SetTrustedCaFile(std::string path, bool onlyThisAuthority = false);
  static const std::string& TrustedCaFile();
  // Whether the trusted CA file is the whole trusted set.
  static bool TrustsOnlyCaFile();
  // Whether the URL is one the engine opens (https, or http to a loopback host).
  static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);
  // Aborts every request and closes the connections kept alive for later requests (before the
  // peers they lead to stop: a server may wait out its keep-alive time-out for an idle one).
  static void CloseConnections();
  // Aborts every request and forgets the CA option (tests).
  static void ResetForTests();

  struct Impl;

 private:
  WebRequest(std::string url, std::string method);
  void Finish(Result result, std::string error);

  std::string url_;
  std::string method_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::shared_ptr<DownloadHandler> handler_;
  int32_t timeout_ = 0;
  int32_t connectTimeout_ = 30;
  std::shared_ptr<AsyncOperation> op_;
  Result result_ = Result::InProgress;
  std::string error_;
  int64_t responseCode_ = 0;
  uint64_t downloaded_ = 0;
  uint64_t contentLength_ = 0;
  bool headersDelivered_ = false;
  bool transferStarted_ = false;
  bool sent_ = false;
  bool refused_ = false;
  bool tooLarge_ = false;  // refused for passing the handler's body limit
  bool aborted_ = false;
  std::string statusLine_;
  char errorBuffer_[256] = {};
  std::map<std::string, std::string> responseHeaders_;
  void* easy_ = nullptr;
  void* headerList_ = nullptr;
};

}  // namespace engine
