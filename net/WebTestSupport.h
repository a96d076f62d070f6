#pragma once
// Test support: a scripted web transport. Each request is answered by the handler the test
// gives; an answer can be held back until the test releases it, so tests control when a reply
// arrives relative to the frames they step.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "net/IWebTransport.h"

namespace nettest {

class ScriptedTransport : public IWebTransport {
 public:
  using Handler = std::function<Response(const Request&)>;

  class Exchange : public IExchange {
   public:
    bool IsDone() const override { return done; }
    const Response& Result() const override { return response; }
    void Abort() override { aborted = true; }
    Request request;
    Response response;
    bool done = false;
    bool aborted = false;
  };

  explicit ScriptedTransport(Handler handler) : handler_(std::move(handler)) {}

  std::shared_ptr<IExchange> Send(Request request) override {
    auto exchange = std::make_shared<Exchange>();
    exchange->request = request;
    sent.push_back(exchange);
    if (!holdReplies) {
      exchange->response = handler_(exchange->request);
      exchange->done = true;
    } else {
      held_.push_back(exchange);
    }
    return exchange;
  }

  // Answers the oldest held request; false when none is held.
  bool ReleaseOne() {
    if (held_.empty()) return false;
    auto exchange = held_.front();
    held_.pop_front();
    exchange->response = handler_(exchange->request);
    exchange->done = true;
    return true;
  }
  // Answers the newest held request first.
  bool ReleaseLast() {
    if (held_.empty()) return false;
    auto exchange = held_.back();
    held_.pop_back();
    exchange->response = handler_(exchange->request);
    exchange->done = true;
    return true;
  }
  size_t HeldCount() const { return held_.size(); }

  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  bool holdReplies = false;
  std::vector<std::shared_ptr<Exchange>> sent;

 private:
  Handler handler_;
  std::deque<std::shared_ptr<Exchange>> held_;
};

inline IWebTransport::Response JsonReply(const std::string& json, int32_t status = 200) {
  IWebTransport::Response r;
  r.status = status;
  r.body.assign(json.begin(), json.end());
  r.headers.push_back({"Content-Type", "application/json"});
  return r;
}

inline IWebTransport::Response FailedReply(int32_t status, const std::string& error) {
  IWebTransport::Response r;
  r.failed = true;
  r.status = status;
  r.error = error;
  return r;
}

}  // namespace nettest
