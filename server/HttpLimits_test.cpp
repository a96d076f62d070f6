// The local servers against hostile clients: huge, endless and compressed bodies, ambiguous
// framing and connections that hold a worker without sending anything. Bodies are made on the fly
// and streamed, so the test itself never holds them.
#include "server/HttpLimits.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/TempDir.h"
#include "server/AccountService.h"
#include "server/GameApiServer.h"
#include "server/TestCertificates.h"

namespace server {
namespace {

using Role = GameApiServer::Role;
using Clock = std::chrono::steady_clock;

int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

constexpr int64_t kMaxGrowth = int64_t{200} << 20;

class HttpLimitsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Start());
    const std::string base = game_.BaseUrl(Role::Game);
    port_ = std::stoi(base.substr(base.rfind(':') + 1));
    baseline_ = ResidentBytes();
  }

  std::unique_ptr<httplib::SSLClient> Client() const {
    auto cli = std::make_unique<httplib::SSLClient>("localhost", port_);
    cli->set_ca_cert_path(TestCertificates::Shared().caCert.c_str());
    cli->enable_server_certificate_verification(true);
    cli->set_read_timeout(10, 0);
    cli->set_write_timeout(10, 0);
    cli->set_connection_timeout(5, 0);
    return cli;
  }

  // The server still answers a plain request, at once.
  void ExpectAnswering() {
    auto cli = Client();
    const auto start = Clock::now();
    auto res = cli->Get("/list.json");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  }

  void ExpectBoundedMemory(const char* what) {
    EXPECT_LT(ResidentBytes() - baseline_, kMaxGrowth) << what;
  }

  engine::TempDir dir_;
  GameApiServer game_{dir_.path() + "/data", TestCertificates::Shared()};
  int port_ = 0;
  int64_t baseline_ = 0;
};

// 1 GiB of zeros, gzip-compressed as it is sent (about a megabyte on the wire).
class GzipBomb {
 public:
  explicit GzipBomb(int64_t inflated) : left_(inflated) {
    deflateInit2(&z_, 1, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  }
  ~GzipBomb() { deflateEnd(&z_); }
  bool Next(httplib::DataSink& sink) {
    static const std::vector<unsigned char> zeros(size_t{1} << 20, 0);
    std::vector<unsigned char> out(size_t{64} << 10);
    const bool last = left_ <= static_cast<int64_t>(zeros.size());
    z_.next_in = const_cast<unsigned char*>(zeros.data());
    z_.avail_in = static_cast<uInt>(last ? left_ : static_cast<int64_t>(zeros.size()));
    left_ -= z_.avail_in;
    do {
      z_.next_out = out.data();
      z_.avail_out = static_cast<uInt>(out.size());
      deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
      const size_t n = out.size() - z_.avail_out;
      if (n > 0 && !sink.write(reinterpret_cast<const char*>(out.data()), n)) return false;
    } while (z_.avail_out == 0);
    if (last) sink.done();
    return true;
  }

 private:
  z_stream z_{};
  int64_t left_;
};

TEST_F(HttpLimitsTest, HugeCompressedChunkedAndAnnouncedBodiesAreCutOffWithoutFillingMemory) {
  {
    // A gzip body that inflates to 1 GiB: the server stops inflating at its limit.
    GzipBomb bomb(int64_t{1} << 30);
    auto cli = Client();
    auto res = cli->Post("/User/API_login", {{"Content-Encoding", "gzip"}},
                        [&](size_t, httplib::DataSink& sink) { return bomb.Next(sink); }, "application/octet-stream");
    if (res) {
      EXPECT_EQ(res->status, 413);
    }
    ExpectBoundedMemory("gzip body");
    ExpectAnswering();
  }
  {
    // 400 MiB in chunks, with no length announced.
    int64_t sent = 0;
    const std::string block(size_t{1} << 20, 'a');
    auto cli = Client();
    auto res = cli->Post("/User/API_login",
                        [&](size_t, httplib::DataSink& sink) {
                          if (sent >= (int64_t{400} << 20)) {
                            sink.done();
                            return true;
                          }
                          sent += static_cast<int64_t>(block.size());
                          return sink.write(block.data(), block.size());
                        },
                        "application/octet-stream");
    if (res) {
      EXPECT_EQ(res->status, 413);
    }
    EXPECT_LT(sent, int64_t{400} << 20) << "the server read the whole body";
    ExpectBoundedMemory("chunked body");
    ExpectAnswering();
  }
  {
    // A length past the limit is refused before a byte of the body is read.
    auto cli = Client();
    const std::string block(size_t{1} << 20, 'b');
    int64_t sent = 0;
    auto res = cli->Post("/User/API_login", size_t{1} << 30,
                        [&](size_t, size_t length, httplib::DataSink& sink) {
                          sent += static_cast<int64_t>(std::min(length, block.size()));
                          return sink.write(block.data(), std::min(length, block.size()));
                        },
                        "application/octet-stream");
    if (res) {
      EXPECT_EQ(res->status, 413);
    }
    EXPECT_LT(sent, int64_t{1} << 30);
    ExpectBoundedMemory("announced body");
    ExpectAnswering();
  }
}

// Sends raw bytes over TLS and reads what comes back until the server closes the connection (or
// five seconds pass).
std::string RawExchange(int port, const std::string& request) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(ctx, TestCertificates::Shared().caCert.c_str(), nullptr);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  std::string got;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    SSL_set_tlsext_host_name(ssl, "localhost");
    if (SSL_connect(ssl) == 1) {
      SSL_write(ssl, request.data(), static_cast<int>(request.size()));
      char buf[4096];
      for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    }
    SSL_free(ssl);
  }
  ::close(fd);
  SSL_CTX_free(ctx);
  return got;
}

TEST_F(HttpLimitsTest, AmbiguousFramingIsRefused) {
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"length and chunked together",
       "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
       "0\r\n\r\nGET /list.json HTTP/1.1\r\nHost: localhost\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a coding other than chunked",
       "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"two lengths", "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       "HTTP/1.1 400 Bad Request"},
      {"a length that is no number", "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nContent-Length: +3\r\n\r\nabc",
       "HTTP/1.1 400 Bad Request"},
      {"a length past the limit",
       "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nContent-Length: 999999999999\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
  };
  for (const auto& c : cases) {
    const std::string answer = RawExchange(port_, c.request);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), c.status) << c.name;
    // One answer, and the connection closed: what followed the refused head is never read as a
    // request of its own.
    size_t answers = 0;
    for (size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1)) ++answers;
    EXPECT_EQ(answers, 1u) << c.name << ":\n" << answer;
  }
  ExpectAnswering();
}

TEST_F(HttpLimitsTest, SlowConnectionsTakeNoWorkerFromOthersAndAreClosedAfterTheReadTimeOut) {
  // Twenty connections that never send a byte (not even their TLS greeting).
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    idle.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ExpectAnswering();
  ExpectBoundedMemory("idle connections");
  // Each is closed by the server once its read time-out passes.
  const auto until = Clock::now() + std::chrono::seconds(15);
  int closed = 0;
  for (int fd : idle) {
    timeval tv{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c;
    while (Clock::now() < until) {
      const ssize_t n = ::recv(fd, &c, 1, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        ++closed;
        break;
      }
    }
    ::close(fd);
  }
  EXPECT_EQ(closed, 20);
}

// A TCP connection to the loopback port from a source address of its own (all of 127/8 is this
// machine), so that a test can play many peers.
int ConnectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the server has closed the connection (a read sees its end or a reset), waiting at most
// the given time for it.
bool ClosedByServer(int fd, int waitMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) return false;
    // Whatever the server wrote before it closed (a TLS alert) is passed over.
    char buf[256];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
  }
}

// Keeps SIGPIPE from ending the test when it writes to a connection the server closed.
struct NoSigPipe {
  NoSigPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
  }
};

TEST_F(HttpLimitsTest, SlowPeersTakeNeitherTheLastWorkerNorMoreThanTheRequestsDeadline) {
  NoSigPipe noSigPipe;
  // 500 peers on 125 addresses, each sending a TLS record's head and then one byte a second:
  // every byte comes well inside the read time-out.
  constexpr int kPeers = 500;
  std::vector<int> slow;
  for (int i = 0; i < kPeers; ++i) {
    const int fd = ConnectFrom("127.0.2." + std::to_string(1 + i / 4), port_);
    ASSERT_GE(fd, 0) << i;
    const unsigned char head[] = {0x16, 0x03, 0x01, 0x40, 0x00};
    ASSERT_EQ(::send(fd, head, sizeof head, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof head));
    slow.push_back(fd);
  }
  // And peers that finish their TLS greeting and then send a request's head a byte at a time.
  struct TlsPeer {
    int fd = -1;
    SSL* ssl = nullptr;
  };
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  std::vector<TlsPeer> heads;
  for (int i = 0; i < 8; ++i) {
    TlsPeer p;
    p.fd = ConnectFrom("127.0.3." + std::to_string(1 + i), port_);
    ASSERT_GE(p.fd, 0);
    p.ssl = SSL_new(ctx);
    SSL_set_fd(p.ssl, p.fd);
    ASSERT_EQ(SSL_connect(p.ssl), 1);
    heads.push_back(p);
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    const std::string head = "GET /list.json HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + std::string(1000, 'a');
    for (size_t at = 0; !stop && at < head.size(); ++at) {
      for (int fd : slow) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (auto& p : heads)
        if (p.ssl) SSL_write(p.ssl, head.data() + at, 1);
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The server keeps answering plain requests all along.
  const auto start = Clock::now();
  for (int i = 0; i < 6; ++i) {
    ExpectAnswering();
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  // Past the request's deadline every slow peer has been let go, although none ever paused for
  // a read time-out.
  int open = 0;
  const auto until = start + std::chrono::seconds(22);
  auto left = [&] {
    return static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
  };
  for (int fd : slow) open += !ClosedByServer(fd, left());
  for (auto& p : heads) open += !ClosedByServer(p.fd, left());
  stop = true;
  trickle.join();
  EXPECT_EQ(open, 0);
  for (int fd : slow) ::close(fd);
  for (auto& p : heads) {
    SSL_free(p.ssl);
    ::close(p.fd);
  }
  SSL_CTX_free(ctx);
  ExpectAnswering();
}

TEST_F(HttpLimitsTest, OnePeerAddressHoldsOnlyItsShareOfConnections) {
  std::vector<int> held;
  for (int i = 0; i < 60; ++i) {
    const int fd = ConnectFrom("127.0.4.1", port_);
    ASSERT_GE(fd, 0);
    held.push_back(fd);
  }
  // Those past the share are closed as they arrive; the others wait for their greeting.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int closed = 0;
  for (int fd : held) closed += ClosedByServer(fd, 0);
  EXPECT_EQ(closed, 60 - HttpLimits{}.connectionsPerAddress);
  // Another peer is served as before.
  ExpectAnswering();
  for (int fd : held) ::close(fd);
}

// Requests sent back to back arrive in one read, in one TLS record or in several: those taken
// from the socket with the first are answered in turn, not left waiting for bytes that never come.
TEST_F(HttpLimitsTest, RequestsSentBackToBackAreEachAnswered) {
  const std::string get = "GET /Server/API_status HTTP/1.1\r\nHost: localhost\r\n";
  const std::vector<std::string> requests = {get + "\r\n", get + "\r\n", get + "Connection: close\r\n\r\n"};
  for (const bool oneRecord : {false, true}) {
    SCOPED_TRACE(oneRecord ? "in one record" : "a record each");
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    const int fd = ConnectFrom("127.0.0.1", port_);
    ASSERT_GE(fd, 0);
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    ASSERT_EQ(SSL_connect(ssl), 1);
    // The records are made in memory and sent in one write, so they reach the server together.
    BIO* out = BIO_new(BIO_s_mem());
    SSL_set0_wbio(ssl, out);
    std::vector<std::string> records = requests;
    if (oneRecord) records = {requests[0] + requests[1] + requests[2]};
    for (const std::string& r : records)
      ASSERT_EQ(SSL_write(ssl, r.data(), static_cast<int>(r.size())), static_cast<int>(r.size()));
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    ASSERT_EQ(::send(fd, data, static_cast<size_t>(size), 0), size);
    std::string answer;
    char buf[4096];
    for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
    size_t answers = 0;
    for (size_t at = answer.find("HTTP/1.1 200 OK\r\n"); at != std::string::npos;
         at = answer.find("HTTP/1.1 200 OK\r\n", at + 1))
      ++answers;
    EXPECT_EQ(answers, requests.size()) << answer;
    const std::string status = R"({"status":0})";
    ASSERT_GE(answer.size(), status.size());
    EXPECT_EQ(answer.substr(answer.size() - status.size()), status);
  }
}

TEST_F(HttpLimitsTest, AfterARefusedBodyNothingMoreIsReadFromItsConnection) {
  NoSigPipe noSigPipe;
  // A chunked body past the limit, made of requests: none of them may be answered.
  const std::string inner = "GET /list.json HTTP/1.1\r\nHost: localhost\r\n\r\n";
  std::string body;
  while (body.size() < (size_t{17} << 20)) body += inner;
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", body.size());
  const std::string request = "POST /User/API_login HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              std::string(size) + body + "\r\n0\r\n\r\n" + inner;
  // Written in pieces until the server stops taking them; then its answer is read.
  std::string answer;
  {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    const int fd = ConnectFrom("127.0.0.1", port_);
    ASSERT_GE(fd, 0);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    ASSERT_EQ(SSL_connect(ssl), 1);
    for (size_t at = 0; at < request.size();) {
      const int n = SSL_write(ssl, request.data() + at, static_cast<int>(std::min<size_t>(64 << 10, request.size() - at)));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    char buf[4096];
    for (int n; (n = SSL_read(ssl, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
  }
  EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 413 Payload Too Large");
  const std::string headers = answer.substr(0, answer.find("\r\n\r\n"));
  EXPECT_NE(headers.find("Connection: close"), std::string::npos) << headers;
  EXPECT_EQ(headers.find("Keep-Alive"), std::string::npos) << headers;
  size_t answers = 0;
  for (size_t at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1)) ++answers;
  EXPECT_EQ(answers, 1u) << answer.substr(0, 2000);
  ExpectAnswering();
}

TEST(PrivateFilesTest, TheKeyAndTheDatabaseAreTheOwnersAlone) {
  engine::TempDir dir;
  const std::string tls = dir.path() + "/tls";
  const TlsFiles files = TestCertificates::Generate(tls);
  GameApiServer game(dir.path() + "/data", files);
  ASSERT_TRUE(game.Start());
  game.Stop();
  auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode(tls), 0700u);
  EXPECT_EQ(mode(files.serverKey), 0600u);
  EXPECT_EQ(mode(dir.path() + "/data"), 0700u);
  EXPECT_EQ(mode(dir.path() + "/data/server.sqlite"), 0600u);
  // A folder that is a link to another is refused.
  std::filesystem::create_symlink(tls, dir.path() + "/link");
  EXPECT_THROW(TestCertificates::Generate(dir.path() + "/link"), std::runtime_error);
}

TEST(AccountServiceLogTest, KeptRequestsHoldNoSecret) {
  AccountService service;
  ASSERT_TRUE(service.Start(0));
  auto cli = httplib::SSLClient("localhost", service.Port());
  cli.set_ca_cert_path(TestCertificates::Shared().caCert.c_str());
  cli.enable_server_certificate_verification(true);
  auto res = cli.Post("/api/qvid/token/login", R"({"UserName":"someone","Password":"hunter2","Nested":{"refreshToken":"r-123"}})",
                      "application/json");
  ASSERT_TRUE(res);
  ASSERT_FALSE(service.Requests().empty());
  const std::string kept = service.Requests().back().body;
  EXPECT_NE(kept.find("someone"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("hunter2"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("r-123"), std::string::npos) << kept;
  // A body that is not JSON is kept only by its size.
  res = cli.Post("/api/qvid/token/login", "password=hunter2", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(service.Requests().back().body.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace server
