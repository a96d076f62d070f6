#include "assets/transfer/RetryableRequest.h"

#include <algorithm>
#include <vector>

#include "core/app/LoopRunner.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"

namespace {

void DisposeHandler(const std::shared_ptr<engine::WebRequest>& r) {
  if (!r) return;
  if (auto d = std::dynamic_pointer_cast<DisposableDownloadHandler>(r->downloadHandler())) d->Dispose();
}

}  // namespace

RetryableRequest::RetryableRequest(std::string url, RequestFactory factory, int32_t tries, float timeout, float interval,
                                   float addTimeout)
    : _url(std::move(url)), _timeout(timeout), _retryTimes(tries), _factory(std::move(factory)), _retryInterval(interval),
      _retryAddTimeout(addTimeout) {
  if (_retryTimes <= 0) error_ = "no tries";
}

RetryableRequest::~RetryableRequest() {
  if (req) req->Abort();
}

std::shared_ptr<RetryableRequest> RetryableRequest::Get(std::string url, int32_t tries, float timeout, float interval,
                                                        float addTimeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url), [](const std::string& u) { return engine::WebRequest::Get(u); }, tries, timeout, interval, addTimeout);
}

std::shared_ptr<RetryableRequest> RetryableRequest::AssetBundle(std::string url, int32_t tries, float timeout, float interval,
                                                                float addTimeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url), [](const std::string& u) { return engine::WebRequest::Get(u); }, tries, timeout, interval, addTimeout);
}

std::shared_ptr<RetryableRequest> RetryableRequest::GetFileSize(std::string url, int32_t tries, float timeout, float interval,
                                                                float addTimeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url), [](const std::string& u) { return engine::WebRequest::Head(u); }, tries, timeout, interval, addTimeout);
}

std::shared_ptr<RetryableRequest> RetryableRequest::Post(std::string url, std::string body, std::string contentType,
                                                         int32_t tries, float timeout, float interval, float addTimeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url),
      [body = std::move(body), contentType = std::move(contentType)](const std::string& u) {
        return engine::WebRequest::Post(u, body, contentType);
      },
      tries, timeout, interval, addTimeout);
}

std::shared_ptr<RetryableRequest> RetryableRequest::Download(std::string url, std::string path, int32_t expectedSize,
                                                             FileStreamingDownloadHandler::ChunkCallback onChunk,
                                                             SetupCallback setup, int32_t tries, float timeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url),
      [path = std::move(path), expectedSize, onChunk = std::move(onChunk), setup = std::move(setup)](const std::string& u) {
        auto r = engine::WebRequest::Get(u);
        auto handler = std::make_shared<FileStreamingDownloadHandler>(path, expectedSize, onChunk);
        r->downloadHandler(handler);
        if (setup) setup(*r, *handler);
        return r;
      },
      tries, timeout, 0.0f, 0.0f);
}

std::shared_ptr<RetryableRequest> RetryableRequest::DownloadByte(std::string url, std::shared_ptr<std::vector<uint8_t>> ms,
                                                                 int32_t tries, float timeout) {
  return std::make_shared<RetryableRequest>(
      std::move(url),
      [ms = std::move(ms)](const std::string& u) {
        auto r = engine::WebRequest::Get(u);
        ms->clear();
        r->downloadHandler(std::make_shared<ByteStreamingDownloadHandler>(ms));
        return r;
      },
      tries, timeout, 0.0f, 0.0f);
}

engine::IEnumerator RetryableRequest::Start(std::function<void()> onComplete, ProgressCallback onProgress) {
  // Keeps this object alive for the run, whoever else lets go of it.
  auto self = shared_from_this();
  started_ = true;
  static const engine::WaitForEndOfFrame waitEndFrame;
  while (_retryTimes >= 1 && !_doneReq) {
    req = _factory ? _factory(_url) : nullptr;
    if (!req) break;
    if (bodyLimit_ > 0 && req->downloadHandler()) req->downloadHandler()->bodyLimit(bodyLimit_);
    uint64_t noted = 0;
    double notedTime = engine::Time::realtimeSinceStartupAsDouble();
    bool stalled = false;
    req->SendWebRequest();
    while (!req->isDone()) {
      co_yield waitEndFrame;
      if (!req) co_return;  // disposed
      const uint64_t now = req->downloadedBytes();
      const double t = engine::Time::realtimeSinceStartupAsDouble();
      // The silence is counted from the start of the transfer: a request still waiting for a
      // free transfer has not been answered late.
      if (!req->transferStarted()) {
        notedTime = t;
        continue;
      }
      if (now != noted) {
        noted = now;
        notedTime = t;
        if (onProgress) onProgress(now, FileSize);
      } else if (!req->isDone() && t - notedTime > _timeout) {
        stalled = true;
        req->Abort();
      }
    }
    responseCode = req->responseCode();
    if (req->result() != engine::WebRequest::Result::Success) {
      --_retryTimes;
      if (_retryTimes <= 0) {
        if (stalled) {
          engine::Debug::LogWarning("[RetryableRequest] request url timeout cancel : \n" + _url + "\n" + req->error());
          error_ = "timeout";
        } else {
          engine::Debug::LogError("[RetryableRequest] request url error : \n" + _url + "\n" + req->error());
          error_ = req->error();
        }
      }
      _timeout += _retryAddTimeout;
      Release();
      if (_retryInterval > 0 && _retryTimes >= 1) co_yield engine::WaitForSeconds(_retryInterval);
      continue;
    }
    if (auto length = req->GetResponseHeader("content-length")) {
      try {
        FileSize = static_cast<int32_t>(std::stol(*length));
      } catch (const std::exception&) {
        FileSize = 0;
      }
    }
    _doneReq = req;
    error_.reset();
  }
  if (onComplete) onComplete();
}

namespace {

engine::Task<> RunSteps(std::shared_ptr<RetryableRequest> self, engine::IEnumerator routine, int32_t delayMs,
                        const bool* stop) {
  std::vector<engine::IEnumerator> stack;
  stack.push_back(std::move(routine));
  const float delay = static_cast<float>(std::max(delayMs, 0)) / 1000.0f;
  while (!stack.empty() && !*stop) {
    if (!stack.back().MoveNext()) {
      stack.pop_back();
      continue;
    }
    const engine::YieldValue& yielded = stack.back().Current();
    if (yielded.kind() == engine::YieldValue::Kind::Routine) stack.push_back(yielded.routine());
    co_await LoopRunner::Delay(delay);
  }
}

}  // namespace

void RetryableRequest::StartAsync(std::function<void()> onComplete, ProgressCallback onProgress, int32_t delayMs) {
  stopAsync_ = false;
  // The run holds this request, so the flag it reads lives as long as the run.
  task_ = RunSteps(shared_from_this(), Start(std::move(onComplete), std::move(onProgress)), delayMs, &stopAsync_);
}

void RetryableRequest::Release() {
  DisposeHandler(req);
  req.reset();
}

std::string RetryableRequest::getText() const { return _doneReq ? _doneReq->text() : std::string(); }

std::vector<uint8_t> RetryableRequest::getBytes() const {
  if (!_doneReq) return {};
  return _doneReq->bytes();
}

std::shared_ptr<engine::AssetBundle> RetryableRequest::getAssetBundle(bool) {
  CLog::Debug(CompositeFormat::Format("[getAssetBundle] {0}", _doneReq ? _url : std::string("null")));
  if (bundle_ || !_doneReq) return bundle_;
  std::string name = _url;
  if (auto scheme = name.find("://"); scheme != std::string::npos) {
    auto path = name.find('/', scheme + 3);
    name = path == std::string::npos ? std::string() : name.substr(path + 1);
  }
  name = name.substr(0, name.find_first_of("?#"));
  std::string error;
  bundle_ = engine::AssetBundle::LoadFromMemory(name, _doneReq->text(), 0, error);
  return bundle_;
}

std::shared_ptr<engine::DownloadHandler> RetryableRequest::downloadHandler() const {
  return _doneReq ? _doneReq->downloadHandler() : nullptr;
}

float RetryableRequest::GetDownloadProgress(int64_t total) const {
  if (total <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(downloadedBytes()) / static_cast<double>(total));
}

void RetryableRequest::Abort() {
  error_ = "abort";
  _retryTimes = 0;
  if (req) req->Abort();
  stopAsync_ = true;
}

void RetryableRequest::Abort2() {
  error_ = "abort";
  if (req) req->Abort();
}

void RetryableRequest::Dispose() {
  Abort();
  Release();
  if (_doneReq) DisposeHandler(_doneReq);
  _doneReq.reset();
  error_.reset();
  _factory = nullptr;
  task_ = engine::Task<>();
}
