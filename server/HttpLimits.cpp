#include "server/HttpLimits.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

namespace {

// httplib hands each accepted connection to its task queue for the connection's whole life. A
// fixed pool is held by as many idle connections as it has threads; this one starts a worker
// whenever every started one is busy, up to its cap, and keeps the started ones for later work.
class GrowingWorkers : public httplib::TaskQueue {
 public:
  explicit GrowingWorkers(size_t cap) : cap_(std::max<size_t>(cap, 1)) {}
  ~GrowingWorkers() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(fn));
    if (jobs_.size() > idle_ && workers_.size() < cap_) workers_.emplace_back([this] { Work(); });
    wake_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Workers finish the connections they serve (each ends within the read time-out) and the
    // queued ones; then they return.
    for (auto& t : workers_)
      if (t.joinable()) t.join();
    workers_.clear();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
      }
      fn();
    }
  }

  const size_t cap_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// Answers a refused request and ends its connection once the answer is written: the rest of
// what the client sent (an unread body) is never read as a next request. The answer's body is
// written by a provider, the one step httplib runs after the headers are out, which then stops
// reading the connection; the keep-alive loop sees its end and closes it.
void Refuse(const httplib::Request& req, httplib::Response& res, int status, const char* why) {
  res.status = status;
  res.set_header("Connection", "close");
  const std::string text = why;
  const int fd = req.ssl ? SSL_get_fd(const_cast<SSL*>(req.ssl)) : -1;
  res.set_content_provider(text.size(), "text/plain", [text, fd](size_t offset, size_t length, httplib::DataSink& sink) {
    sink.write(text.data() + offset, length);
    if (offset + length >= text.size() && fd >= 0) ::shutdown(fd, SHUT_RD);
    return true;
  });
}

bool PlainNumber(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoull(s);
  return true;
}

}  // namespace

void ApplyHttpLimits(httplib::Server& server, const HttpLimits& limits) {
  server.set_payload_max_length(limits.bodyBytes);
  server.set_read_timeout(limits.readTimeoutSeconds, 0);
  server.set_write_timeout(limits.writeTimeoutSeconds, 0);
  server.set_keep_alive_timeout(limits.keepAliveSeconds);
  const size_t cap = static_cast<size_t>(std::max(limits.maxWorkers, 1));
  server.new_task_queue = [cap] { return new GrowingWorkers(cap); };
  const size_t bodyBytes = limits.bodyBytes;
  // Runs once the headers are read and before any of the body is.
  server.set_pre_routing_handler([bodyBytes](const httplib::Request& req, httplib::Response& res) {
    const size_t lengths = req.get_header_value_count("Content-Length");
    const size_t codings = req.get_header_value_count("Transfer-Encoding");
    if (lengths > 0 && codings > 0) {
      Refuse(req, res, 400, "Content-Length and Transfer-Encoding together");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (codings > 1 || (codings == 1 && req.get_header_value("Transfer-Encoding") != "chunked")) {
      Refuse(req, res, 400, "unsupported Transfer-Encoding");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (lengths > 0) {
      uint64_t length = 0;
      if (lengths > 1 || !PlainNumber(req.get_header_value("Content-Length"), length)) {
        Refuse(req, res, 400, "bad Content-Length");
        return httplib::Server::HandlerResponse::Handled;
      }
      if (length > bodyBytes) {
        Refuse(req, res, 413, "request body too large");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

void RouteWithBody(httplib::Server& server, const std::string& method, const std::string& pattern, HttpHandler handler,
                   size_t bodyBytes) {
  auto reading = [handler, bodyBytes](const httplib::Request& req, httplib::Response& res,
                                                           const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    // A gzip body is inflated by httplib in pieces before they arrive here; pieces that add
    // nothing (a stream of empty blocks) still count, so no body can keep a worker forever.
    size_t pieces = 0;
    const size_t maxPieces = std::max<size_t>(bodyBytes / 256, 1024);
    const bool read = reader([&](const char* data, size_t n) {
      if (n > bodyBytes - body.size() || ++pieces > maxPieces) {
        tooLarge = true;
        return false;
      }
      body.append(data, n);
      return true;
    });
    if (tooLarge) return Refuse(req, res, 413, "request body too large");
    if (!read) return Refuse(req, res, 400, "unreadable request body");
    // The request is httplib's own, writable underneath; handlers read the body from it.
    const_cast<httplib::Request&>(req).body = std::move(body);
    handler(req, res);
  };
  // httplib calls the reading form when the request announces a body and the plain one when it
  // does not (a DELETE without one, say).
  auto plain = [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) { handler(req, res); };
  if (method == "POST") server.Post(pattern, std::move(reading)).Post(pattern, std::move(plain));
  else if (method == "PUT") server.Put(pattern, std::move(reading)).Put(pattern, std::move(plain));
  else if (method == "PATCH") server.Patch(pattern, std::move(reading)).Patch(pattern, std::move(plain));
  else if (method == "DELETE") server.Delete(pattern, std::move(reading)).Delete(pattern, std::move(plain));
}

}  // namespace server
