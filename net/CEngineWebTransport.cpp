/*
 * Adapts the engine's web request to the transport interface that the server clients poll. Send
 * sets up and starts a request and returns an exchange around it. Polling IsDone drives the rest:
 * it watches for a stalled download and, once the request has ended, copies the outcome into the
 * response that Result returns. Before IsDone has returned true, that response is still empty.
 */
#include "net/CEngineWebTransport.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"

namespace {

class Exchange : public IWebTransport::IExchange {
 public:
  Exchange(std::shared_ptr<engine::WebRequest> request, double stallSeconds)
      : request_(std::move(request)), stallSeconds_(stallSeconds) {
    // The stall clock starts at creation, so a server that never sends a first byte also counts as
    // stalled.
    lastProgress_ = engine::Time::realtimeSinceStartupAsDouble();
  }
  // Dropping the last reference to an exchange cancels a request still running.
  ~Exchange() override {
    if (!request_->isDone()) request_->Abort();
  }

  bool IsDone() const override {
    // Finish must run once only, as it appends the headers and a second run would double them.
    if (finished_) return true;
    if (!request_->isDone()) {
      double now = engine::Time::realtimeSinceStartupAsDouble();
      // A changed byte count restarts the clock. With stallSeconds 10 and the last bytes seen at
      // 5.0, the first poll at 15.0 or later aborts. Time is judged only when polled.
      if (request_->downloadedBytes() != lastBytes_) {
        lastBytes_ = request_->downloadedBytes();
        lastProgress_ = now;
      } else if (stallSeconds_ > 0 && now - lastProgress_ >= stallSeconds_) {
        // The flag lets Finish report "timeout" in place of the error an abort leaves.
        stalled_ = true;
        request_->Abort();
      }
      // Asked again because the abort may have ended the request at once; if not, a later poll
      // finishes it.
      if (!request_->isDone()) return false;
    }
    Finish();
    return true;
  }
  const IWebTransport::Response& Result() const override { return response_; }
  void Abort() override { request_->Abort(); }

 private:
  void Finish() const {
    finished_ = true;
    response_.status = static_cast<int32_t>(request_->responseCode());
    response_.failed = request_->result() != engine::WebRequest::Result::Success;
    response_.stalled = stalled_;
    response_.error = stalled_ ? std::string("timeout") : request_->error();
    for (const auto& [name, value] : request_->GetResponseHeaders()) response_.headers.emplace_back(name, value);
    response_.body = request_->bytes();
  }

  std::shared_ptr<engine::WebRequest> request_;
  double stallSeconds_;
  mutable double lastProgress_ = 0;
  mutable uint64_t lastBytes_ = 0;
  mutable bool stalled_ = false;
  mutable bool finished_ = false;
  mutable IWebTransport::Response response_;
};

}  // namespace

std::shared_ptr<IWebTransport::IExchange> CEngineWebTransport::Send(Request request) {
  std::shared_ptr<engine::WebRequest> web =
      request.method == "POST"
          ? engine::WebRequest::Post(request.url, std::string(request.body.begin(), request.body.end()), request.contentType)
          : engine::WebRequest::Get(request.url);
  // A game-server reply is never near this; a larger or endless one ends as a failed exchange.
  constexpr uint64_t kReplyBodyLimit = uint64_t{16} << 20;
  web->downloadHandler()->bodyLimit(kReplyBodyLimit);
  for (const auto& [name, value] : request.headers) web->SetRequestHeader(name, value);
  // Rounded up to whole seconds: 2.5 becomes 3, and 0.2 becomes 1, where a plain cast would give
  // 0. Zero or less leaves the engine's own setting.
  if (request.timeoutSeconds > 0) web->timeout(static_cast<int32_t>(std::ceil(request.timeoutSeconds)));
  web->SendWebRequest();
  return std::make_shared<Exchange>(std::move(web), request.stallSeconds);
}
