// The engine's ping (a timed TCP connect) and host-name resolution, against loopback sockets.
#include "engine/net/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// A loopback TCP socket on a free port; listening or, once closed, refusing.
struct LoopbackPort {
  // The port is left at 0 for bind, so the system picks a free one and getsockname reads it back.
  // Without listen the socket is closed again, which leaves a port number that was free a moment
  // ago and refuses connections.
  explicit LoopbackPort(bool listen) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t size = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
    // The system completes handshakes for a listening socket by itself, so no test has to call
    // accept.
    if (listen) ::listen(fd, 4);
    else Close();
  }
  ~LoopbackPort() { Close(); }
  // May run twice, as it does for a refusing port: once in the constructor and again in the
  // destructor.
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd = -1;
  uint16_t port = 0;
};

int32_t PingUntilDone(engine::Ping& ping) {
  // Each poll is a frame's look; the ping ends by its own time-out at the latest.
  while (!ping.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ping.time();
}

TEST(Ping, TimesAConnectionThatOpensAndFailsOneThatCannot) {
  LoopbackPort listening(true), refusing(false);
  // The last two cases fail while the address is read, before a socket exists, so the listening
  // port they name plays no part.
  struct Case {
    const char* what;
    std::string address;
    uint16_t port;
    bool answers;
  } cases[] = {{"a listening port", "127.0.0.1", listening.port, true},
               {"a refusing port", "127.0.0.1", refusing.port, false},
               {"no address", "game.example", listening.port, false},
               {"an empty address", "", listening.port, false}};
  for (const Case& c : cases) {
    engine::Ping ping(c.address, c.port);
    EXPECT_EQ(ping.ip(), c.address);
    const int32_t time = PingUntilDone(ping);
    if (c.answers) {
      EXPECT_GE(time, 0) << c.what;
      EXPECT_LT(time, engine::Ping::kTimeout.count()) << c.what;
    } else {
      EXPECT_EQ(time, -1) << c.what;
    }
    EXPECT_TRUE(ping.isDone()) << c.what << ": done stays done";
  }
}

TEST(Dns, ResolvesNumericAddressesAndLocalNamesAndRefusesNoName) {
  // A numeric address comes back as its own single entry, so the whole list can be compared.
  EXPECT_EQ(engine::Dns::GetHostAddresses("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(engine::Dns::GetHostAddresses("::1"), std::vector<std::string>{"::1"});
  const auto local = engine::Dns::GetHostAddresses("localhost");
  ASSERT_FALSE(local.empty());
  // Whether localhost maps to IPv4, IPv6 or both depends on the machine, so either loopback
  // address will do.
  EXPECT_TRUE(std::find(local.begin(), local.end(), "127.0.0.1") != local.end() ||
              std::find(local.begin(), local.end(), "::1") != local.end());
  EXPECT_THROW(engine::Dns::GetHostAddresses(""), engine::Dns::Error);
}

}  // namespace
