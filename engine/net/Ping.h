#pragma once
// The engine's ping and host-name resolution.
//
// A ping here is the time a TCP connection to the address takes to open (the handshake's round
// trip): an ICMP echo needs a raw socket, which a program without privileges may not open. The
// connection is opened without blocking and polled (isDone) from the frame that asks, so no thread
// waits on it; it is closed as soon as it opened. An address that refuses, does not answer within
// the time-out, or cannot be read gives the time -1.
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Ping {
 public:
  static constexpr std::chrono::milliseconds kTimeout{2000};

  // address: a numeric IPv4 or IPv6 address; port: where the host listens.
  Ping(std::string address, uint16_t port);
  ~Ping();
  Ping(const Ping&) = delete;
  Ping& operator=(const Ping&) = delete;

  const std::string& ip() const { return address_; }
  // Polls the connection; true once it opened, failed or timed out.
  bool isDone();
  // Milliseconds the connection took to open; -1 while not done and for a failed ping.
  int32_t time() const { return time_; }

 private:
  void Finish(int32_t time);

  std::string address_;
  int fd_ = -1;
  std::chrono::steady_clock::time_point start_;
  bool done_ = false;
  int32_t time_ = -1;
};

class Dns {
 public:
  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The numeric addresses of the host (a name or a numeric address), IPv4 first. Throws Error when
  // the name cannot be resolved. Resolution blocks until the system's resolver answers.
  static std::vector<std::string> GetHostAddresses(const std::string& host);
};

}  // namespace engine
