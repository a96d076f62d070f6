#pragma once
// Test support: a scripted web transport. Each request is answered by the handler the test
// gives; an answer can be held back until the test releases it, so tests control when a reply
// arrives relative to the frames they step.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/crypto/CCompression.h"
#include "net/CEnvelopeCodec.h"
#include "net/CRsaKeyPair.h"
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

// One RSA key pair for every test of the process (making one takes a while).
inline const std::shared_ptr<CRsaKeyPair>& TestServerKeys() {
  static const std::shared_ptr<CRsaKeyPair> keys = CRsaKeyPair::Generate(2048);
  return keys;
}

// A scripted game server behind the transport: it serves its key, decodes every POST's envelope
// and answers each path from its script, one reply per request (the last one repeats).
class ScriptedServer {
 public:
  struct Reply {
    std::string json = "{}";
    int32_t status = 200;
    bool failed = false;   // a transport failure with this status
    bool gzip = false;
    bool badGzip = false;  // labelled gzip but not
    bool encrypt = false;  // enciphered under the request's key
    std::string setCookie;

    Reply() = default;
    Reply(std::string text) : json(std::move(text)) {}
    Reply(const char* text) : json(text) {}
    static Reply Failure(int32_t httpStatus) {
      Reply r;
      r.status = httpStatus;
      r.failed = true;
      return r;
    }
    Reply Gzip() const { return With([](Reply& r) { r.gzip = true; }); }
    Reply BadGzip() const { return With([](Reply& r) { r.badGzip = true; }); }
    Reply Encrypted() const { return With([](Reply& r) { r.encrypt = true; }); }
    Reply Cookie(std::string cookie) const { return With([&](Reply& r) { r.setCookie = cookie; }); }

   private:
    template <class F>
    Reply With(F change) const {
      Reply r = *this;
      change(r);
      return r;
    }
  };

  explicit ScriptedServer(std::shared_ptr<CRsaKeyPair> keys = TestServerKeys())
      : transport(std::make_shared<ScriptedTransport>([this](const IWebTransport::Request& r) { return Serve(r); })),
        keys_(std::move(keys)) {}

  // Replies to GETs of the path (documents outside the game-server protocol).
  void ScriptGet(const std::string& path, std::vector<Reply> replies) {
    gets_[path] = std::deque<Reply>(replies.begin(), replies.end());
  }
  std::map<std::string, int32_t> getCounts;

  void Script(const std::string& path, std::vector<Reply> replies) { script_[path] = std::deque<Reply>(replies.begin(), replies.end()); }

  // The forms the server decoded, per path, in order.
  std::map<std::string, std::vector<CWebEnvelope::Form>> received;
  std::vector<std::string> cookies;  // the "cookie" header of every POST
  int32_t keyFetches = 0;
  std::shared_ptr<ScriptedTransport> transport;

  IWebTransport::Response Serve(const IWebTransport::Request& request) {
    std::string path = request.url.substr(request.url.find('/', request.url.find("//") + 2) + 1);
    if (path.ends_with("User/API_GetKey")) {
      ++keyFetches;
      return JsonReply(nlohmann::json{{"pub", keys_->PublicKeyBase64()}}.dump());
    }
    if (request.method == "GET") {
      ++getCounts[path];
      auto it = gets_.find(path);
      if (it == gets_.end() || it->second.empty()) return FailedReply(404, "HTTP/1.1 404 Not Found");
      Reply reply = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      if (reply.failed) {
        Response r = FailedReply(reply.status, reply.status == 0 ? "Operation timed out" : "HTTP error");
        r.stalled = reply.status == 0;
        return r;
      }
      return JsonReply(reply.json, reply.status);
    }
    for (const auto& [name, value] : request.headers)
      if (name == "cookie") cookies.push_back(value);
    CEnvelopeCodec codec(keys_);
    CEnvelopeCodec::Request decoded;
    try {
      decoded = codec.Decode(request.body);
    } catch (const CEnvelopeCodec::DecodeError& e) {
      return JsonReply(nlohmann::json{{"err", "BadEnvelope"}}.dump());
    }
    received[path].push_back(decoded.form);
    auto it = script_.find(path);
    if (it == script_.end() || it->second.empty()) return JsonReply(nlohmann::json{{"err", "UnknownPath"}}.dump());
    Reply reply = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    if (reply.failed) {
      Response r = FailedReply(reply.status, "HTTP/1.1 " + std::to_string(reply.status));
      if (!reply.setCookie.empty()) r.headers.push_back({"Set-Cookie", reply.setCookie});
      return r;
    }
    std::string text = reply.encrypt ? CEnvelopeCodec::EncryptedReplyJson(reply.json, decoded.key, decoded.iv) : reply.json;
    Response r = JsonReply(text, reply.status);
    if (reply.gzip) {
      r.body = CCompression::Compress(r.body);
      r.headers.push_back({"Content-Encoding", "gzip"});
    }
    if (reply.badGzip) r.headers.push_back({"Content-Encoding", "gzip"});
    if (!reply.setCookie.empty()) r.headers.push_back({"Set-Cookie", reply.setCookie});
    return r;
  }

 private:
  using Response = IWebTransport::Response;
  std::map<std::string, std::deque<Reply>> script_;
  std::map<std::string, std::deque<Reply>> gets_;
  std::shared_ptr<CRsaKeyPair> keys_;
};

}  // namespace nettest
