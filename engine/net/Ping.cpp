/*
 * Times a non-blocking TCP connect and looks up host names. The constructor reads the numeric
 * address and starts the connect; isDone polls it, and whichever of the two sees the outcome calls
 * Finish, which records the time and closes the socket. Name look-up is a separate, blocking step,
 * so a caller holding a name resolves it first and gives one of the resulting addresses to a ping.
 */
#include "engine/net/Ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

Ping::Ping(std::string address, uint16_t port) : address_(std::move(address)), start_(std::chrono::steady_clock::now()) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_INET;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  // inet_pton reads numeric text only, so a host name fails both tries and the ping is over at
  // once with -1.
  if (inet_pton(AF_INET, address_.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, address_.c_str(), &v6->sin6_addr) == 1) {
    family = AF_INET6;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
  } else {
    Finish(-1);
    return;
  }
  fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    Finish(-1);
    return;
  }
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&storage), length) == 0) {
    Finish(0);
  } else if (errno != EINPROGRESS) {
    Finish(-1);
  }
}

Ping::~Ping() {
  if (fd_ >= 0) ::close(fd_);
}

// Resetting fd_ keeps the destructor from closing a descriptor number that may by then belong to
// another socket.
void Ping::Finish(int32_t time) {
  done_ = true;
  time_ = time;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Ping::isDone() {
  if (done_) return true;
  // The zero wait keeps the frame from stalling. A refused connect makes the socket ready too, so
  // SO_ERROR has to tell an open connection from a failed one.
  pollfd p{fd_, POLLOUT, 0};
  const int ready = ::poll(&p, 1, 0);
  // The clock is read at the poll: a connect that opened after 20 ms but is first looked at after
  // 33 ms counts as 33.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  if (ready > 0) {
    int error = 0;
    socklen_t size = sizeof(error);
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) Finish(-1);
    else Finish(static_cast<int32_t>(std::max<int64_t>(0, elapsed.count())));
  } else if (ready < 0 || elapsed >= kTimeout) {
    Finish(-1);
  }
  return done_;
}

std::vector<std::string> Dns::GetHostAddresses(const std::string& host) {
  if (host.empty()) throw Error("no host name");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0)
    throw Error("cannot resolve " + host + ": " + ::gai_strerror(rc));
  std::vector<std::string> v4, v6;
  for (addrinfo* a = found; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof(text));
      // The resolver may list an address more than once; the first one stays, which keeps its
      // order within the family.
      if (std::find(v4.begin(), v4.end(), text) == v4.end()) v4.emplace_back(text);
    } else if (a->ai_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof(text));
      if (std::find(v6.begin(), v6.end(), text) == v6.end()) v6.emplace_back(text);
    }
  }
  ::freeaddrinfo(found);
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

}  // namespace engine
