#include "server/HttpLimits.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/ServerTls.h"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// The connections a server serves now, shared by its connection loops and its worker pool: how
// many each peer address holds, and which of them wait on their peer, since when.
class Connections {
 public:
  explicit Connections(size_t perAddress) : perAddress_(std::max<size_t>(perAddress, 1)) {}

  // None when the address already holds its share.
  std::optional<uint64_t> Open(int fd, const std::string& address) {
    std::lock_guard lock(mutex_);
    size_t& held = byAddress_[address];
    if (held >= perAddress_) return std::nullopt;
    ++held;
    const uint64_t id = next_++;
    open_[id] = Entry{fd, address, Clock::now(), false, false};
    return id;
  }

  // Before the connection's socket is closed: no shedding reaches a closed (or reused) descriptor.
  void Close(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(id);
    if (it == open_.end()) return;
    auto held = byAddress_.find(it->second.address);
    if (held != byAddress_.end() && --held->second == 0) byAddress_.erase(held);
    open_.erase(it);
  }

  // The connection waits on its peer from now (its request or its keep-alive wait began at since).
  void Waiting(uint64_t id, bool waiting) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(id);
    if (it != open_.end()) it->second.waiting = waiting;
  }
  void Began(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(id);
    if (it != open_.end()) it->second.since = Clock::now();
  }

  // Ends the connection whose current request (or keep-alive wait) began first, of those that
  // wait on their peer now; its worker's wait returns at once.
  void ShedLongestWaiting() {
    std::lock_guard lock(mutex_);
    Entry* oldest = nullptr;
    for (auto& [id, e] : open_)
      if (e.waiting && !e.shed && (!oldest || e.since < oldest->since)) oldest = &e;
    if (!oldest) return;
    oldest->shed = true;
    ::shutdown(oldest->fd, SHUT_RDWR);
  }

 private:
  struct Entry {
    int fd;
    std::string address;
    Clock::time_point since;
    bool waiting;
    bool shed;
  };
  const size_t perAddress_;
  std::mutex mutex_;
  std::unordered_map<uint64_t, Entry> open_;
  std::unordered_map<std::string, size_t> byAddress_;
  uint64_t next_ = 1;
};

// httplib hands each accepted connection to its task queue for the connection's whole life. A
// fixed pool is held by as many idle connections as it has threads; this one starts a worker
// whenever every started one is busy, up to its cap, and keeps the started ones for later work.
// At the cap, each connection that finds no free worker has the longest-waiting one shed for it.
class GrowingWorkers : public httplib::TaskQueue {
 public:
  GrowingWorkers(size_t cap, std::function<void()> shed) : cap_(std::max<size_t>(cap, 1)), shed_(std::move(shed)) {}
  ~GrowingWorkers() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    bool full = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      jobs_.push_back(std::move(fn));
      if (jobs_.size() > idle_ && workers_.size() < cap_) workers_.emplace_back([this] { Work(); });
      full = jobs_.size() > idle_ && workers_.size() >= cap_;
      wake_.notify_one();
    }
    if (full && shed_) shed_();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Workers finish the connections they serve (each ends within its time-outs) and the queued
    // ones; then they return.
    for (auto& t : workers_)
      if (t.joinable()) t.join();
    workers_.clear();
  }

 private:
  void Work() {
    // A peer that closes its end while an answer is written makes the write fail, not the
    // process end: TLS writes go through write(), which raises SIGPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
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
  const std::function<void()> shed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// One served connection: its TLS session over a non-blocking socket, so that every wait on the
// peer is a poll with an end (a TLS record sent a byte at a time cannot stretch a read).
struct Connection {
  int fd = -1;
  uint64_t id = 0;
  SSL* ssl = nullptr;
  Connections* connections = nullptr;
  const std::atomic<socket_t>* listening = nullptr;
  int readMs = 0;
  int writeMs = 0;
  Clock::time_point deadline;  // of the current request's head and body
  bool closeAfter = false;     // a refusal was answered: nothing more is read
  // The peer's and the socket's own address, read once: they stay for the connection's life, and
  // httplib asks for both with every request.
  std::string peerIp, localIp;
  int peerPort = 0, localPort = 0;
  // The answer's body is whole in memory (not made while it is sent): its head waits for it, so
  // that both leave in one TLS record and one write.
  bool wholeBody = false;
  bool holdHead = false;

  bool Stopping() const { return listening->load() == INVALID_SOCKET; }

  // Waits for the socket to be ready until the end, in slices that notice a stopping server.
  bool Wait(short events, Clock::time_point end) {
    connections->Waiting(id, true);
    bool ready = false;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || Stopping()) break;
      pollfd p{fd, events, 0};
      const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 100)));
      if (n > 0) {
        ready = (p.revents & (POLLERR | POLLNVAL)) == 0 || (p.revents & events) != 0;
        break;
      }
      if (n < 0 && errno != EINTR) break;
    }
    connections->Waiting(id, false);
    return ready;
  }

  Clock::time_point ReadEnd() const { return std::min(Clock::now() + std::chrono::milliseconds(readMs), deadline); }

  // Runs one TLS step until it stops asking to wait; its result, or -1 when a wait ran out.
  template <class Step>
  int Drive(Step step, bool reading) {
    for (;;) {
      const int n = step();
      if (n > 0) return n;
      const int e = SSL_get_error(ssl, n);
      const auto end = reading ? ReadEnd() : Clock::now() + std::chrono::milliseconds(writeMs);
      if (e == SSL_ERROR_WANT_READ) {
        if (!Wait(POLLIN, end)) return -1;
      } else if (e == SSL_ERROR_WANT_WRITE) {
        if (!Wait(POLLOUT, end)) return -1;
      } else {
        return e == SSL_ERROR_ZERO_RETURN ? 0 : -1;
      }
    }
  }
};

thread_local Connection* t_connection = nullptr;

void Address(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  ip.clear();
  port = 0;
  if ((peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
            : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len)) != 0)
    return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

class TlsStream : public httplib::Stream {
 public:
  explicit TlsStream(Connection& c) : c_(c) {}
  bool is_readable() const override {
    if (c_.closeAfter) return false;
    return Buffered() || c_.Wait(POLLIN, c_.ReadEnd());
  }
  // Bytes of the peer already taken from the socket: read here or kept in the TLS session.
  bool Buffered() const { return readAt_ < readEnd_ || SSL_has_pending(c_.ssl) == 1; }
  bool is_writable() const override {
    // The body of a whole answer joins its kept head here; the socket is asked when both go.
    if (!held_.empty() && !c_.Stopping()) return true;
    return c_.Wait(POLLOUT, Clock::now() + std::chrono::milliseconds(c_.writeMs));
  }
  ssize_t read(char* ptr, size_t size) override {
    if (c_.closeAfter) return -1;
    if (size == 0) return 0;
    if (!Flush()) return -1;
    if (readAt_ == readEnd_) {
      if (size >= sizeof readBuffer_) return ReadIn(ptr, size);
      // httplib reads a head a byte at a time: one TLS read takes what the record holds.
      const ssize_t n = ReadIn(readBuffer_, sizeof readBuffer_);
      if (n <= 0) return n;
      readAt_ = 0;
      readEnd_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, readEnd_ - readAt_);
    std::memcpy(ptr, readBuffer_ + readAt_, n);
    readAt_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (size == 0) return 0;
    if (c_.holdHead) {
      // The head of a whole answer: kept until its body comes.
      c_.holdHead = false;
      if (size <= kOneRecord) {
        held_.assign(ptr, size);
        return static_cast<ssize_t>(size);
      }
    }
    if (!held_.empty()) {
      if (held_.size() + size <= kOneRecord) {
        held_.append(ptr, size);
        return Flush() ? static_cast<ssize_t>(size) : -1;
      }
      if (!Flush()) return -1;
    }
    return WriteOut(ptr, size);
  }
  // Sends a head still kept (an answer without a body ends with it); false when it cannot.
  bool Flush() {
    if (held_.empty()) return true;
    std::string out = std::move(held_);
    held_.clear();
    for (size_t sent = 0; sent < out.size();) {
      const ssize_t n = WriteOut(out.data() + sent, out.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.peerIp;
    port = c_.peerPort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.localIp;
    port = c_.localPort;
  }
  socket_t socket() const override { return c_.fd; }

 private:
  // The most plain text one TLS record carries.
  static constexpr size_t kOneRecord = 16384;

  ssize_t ReadIn(char* ptr, size_t size) {
    const int n = static_cast<int>(std::min<size_t>(size, INT32_MAX));
    return c_.Drive([&] { return SSL_read(c_.ssl, ptr, n); }, true);
  }
  ssize_t WriteOut(const char* ptr, size_t size) {
    const int n = static_cast<int>(std::min<size_t>(size, INT32_MAX));
    return c_.Drive([&] { return SSL_write(c_.ssl, ptr, n); }, false);
  }

  Connection& c_;
  std::string held_;
  char readBuffer_[4096];
  size_t readAt_ = 0, readEnd_ = 0;
};

class GuardedServer : public httplib::SSLServer {
 public:
  GuardedServer(const std::string& cert, const std::string& key, const HttpLimits& limits)
      : httplib::SSLServer([&cert, &key](SSL_CTX& ctx) {
          // As httplib sets a context it loads from files, with the decoded files shared.
          SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
          SSL_CTX_set_min_proto_version(&ctx, TLS1_1_VERSION);
          return UseServerTlsFiles(&ctx, cert, key);
        }),
        limits_(limits),
        connections_(std::make_shared<Connections>(static_cast<size_t>(std::max(limits.connectionsPerAddress, 1)))) {
    const size_t cap = static_cast<size_t>(std::max(limits.maxWorkers, 1));
    std::weak_ptr<Connections> connections = connections_;
    new_task_queue = [this, cap, connections] {
      // The pool is made as the server starts to listen, on its bound socket: httplib listens
      // with a backlog of five, and a burst of connections past it waits a second for the
      // retried handshake. Listening again widens the backlog.
      const socket_t listening = svr_sock_;
      if (listening != INVALID_SOCKET) ::listen(listening, 1024);
      return new GrowingWorkers(cap, [connections] {
        if (auto c = connections.lock()) c->ShedLongestWaiting();
      });
    };
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    Connection c;
    Address(sock, true, c.peerIp, c.peerPort);
    const std::optional<uint64_t> id = connections_->Open(sock, c.peerIp);
    if (!id) {
      ::close(sock);
      return false;
    }
    Address(sock, false, c.localIp, c.localPort);
    c.fd = sock;
    c.id = *id;
    c.connections = connections_.get();
    c.listening = &svr_sock_;
    c.readMs = limits_.readTimeoutSeconds * 1000;
    c.writeMs = limits_.writeTimeoutSeconds * 1000;
    // Headers and body go out in separate writes: without this, the second waits for the peer's
    // delayed acknowledgement.
    const int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    bool served = false;
    c.ssl = SSL_new(ssl_context());
    if (c.ssl && SSL_set_fd(c.ssl, sock) == 1) {
      SSL_set_mode(c.ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
      // A request's head and body come as two records, often in one arrival: one read takes
      // whatever is there instead of one for each record's header and one for its rest.
      SSL_set_read_ahead(c.ssl, 1);
      c.deadline = Clock::now() + std::chrono::seconds(limits_.requestSeconds);
      if (c.Drive([&] { return SSL_accept(c.ssl); }, true) > 0) {
        served = Serve(c);
        // A refused connection says no goodbye it would have to wait for.
        if (served && !c.closeAfter) SSL_shutdown(c.ssl);
      }
    }
    if (c.ssl) SSL_free(c.ssl);
    connections_->Close(c.id);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
  }

  bool Serve(Connection& c) {
    TlsStream stream(c);
    const size_t most = std::max<size_t>(keep_alive_max_count_, 1);
    bool ok = true;
    for (size_t served = 0; served < most; ++served) {
      if (served > 0) {
        // The next request of a kept-alive connection.
        connections_->Began(c.id);
        // What was read ahead waits in the stream and the session, not in the socket.
        if (!stream.Buffered() &&
            !c.Wait(POLLIN, Clock::now() + std::chrono::seconds(std::max<time_t>(keep_alive_timeout_sec_, 0))))
          break;
      }
      connections_->Began(c.id);
      c.deadline = Clock::now() + std::chrono::seconds(limits_.requestSeconds);
      bool closed = false;
      c.wholeBody = false;
      c.holdHead = false;
      t_connection = &c;
      ok = process_request(stream, served + 1 == most, closed, [&](httplib::Request& req) { req.ssl = c.ssl; });
      t_connection = nullptr;
      c.holdHead = false;
      ok = stream.Flush() && ok;
      if (!ok || closed || c.closeAfter || c.Stopping()) break;
    }
    return ok;
  }

  const HttpLimits limits_;
  std::shared_ptr<Connections> connections_;
};

// Answers a refused request and ends its connection once the answer is written: nothing the
// client sent after it (an unread body, a request inside it) is read.
void Refuse(const httplib::Request&, httplib::Response& res, int status, const char* why) {
  res.status = status;
  res.set_header("Connection", "close");
  res.set_content(why, "text/plain");
  if (t_connection) t_connection->closeAfter = true;
}

bool PlainNumber(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  out = std::stoull(s);
  return true;
}

void ApplyHttpLimits(httplib::Server& server, const HttpLimits& limits) {
  server.set_payload_max_length(limits.bodyBytes);
  server.set_read_timeout(limits.readTimeoutSeconds, 0);
  server.set_write_timeout(limits.writeTimeoutSeconds, 0);
  server.set_keep_alive_timeout(limits.keepAliveSeconds);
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
  // A closing answer promises no keep-alive (httplib adds its header to every answer of a
  // connection it would keep).
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.get_header_value("Connection") == "close") res.headers.erase("Keep-Alive");
    // The head is written next; a body made while it is sent (a trickle, a stall) must not keep
    // it back.
    if (t_connection) t_connection->holdHead = !res.content_provider_ || t_connection->wholeBody;
  });
}

}  // namespace

void SetWholeContent(httplib::Response& res, std::shared_ptr<const std::string> body, const std::string& contentType) {
  const size_t length = body->size();
  res.set_content_provider(length, contentType.c_str(),
                           [body = std::move(body)](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(body->data() + offset, length);
                           });
  if (t_connection) t_connection->wholeBody = true;
}

std::unique_ptr<httplib::SSLServer> MakeHttpsServer(const std::string& certPath, const std::string& keyPath,
                                                    const HttpLimits& limits) {
  auto server = std::make_unique<GuardedServer>(certPath, keyPath, limits);
  ApplyHttpLimits(*server, limits);
  return server;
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
