#pragma once
// A native channel over a TCP connection on loopback, for a native side that runs as its own
// process (a device bridge, or a test playing the phone). Each message is one line; each answer is
// one line "receiver<TAB>text". Neither may hold a line break or a tab: the bridge sends JSON
// whose parameters are form-URL-encoded and receives URL-encoded texts, so they never do. The
// socket is non-blocking and read only by Poll, on the caller's thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/native/NativeChannel.h"

namespace engine {

class SocketNativeChannel : public NativeChannel {
 public:
  // A line longer than this closes the channel: the peer is not speaking the protocol.
  static constexpr size_t kMaxLine = 1u << 20;

  // Connects to 127.0.0.1:port; none when the connection fails.
  static std::unique_ptr<SocketNativeChannel> Connect(uint16_t port);
  ~SocketNativeChannel() override;
  SocketNativeChannel(const SocketNativeChannel&) = delete;
  SocketNativeChannel& operator=(const SocketNativeChannel&) = delete;

  bool Send(const std::string& message) override;
  std::optional<Answer> Poll() override;
  bool IsOpen() const override { return fd_ >= 0; }

 private:
  explicit SocketNativeChannel(int fd) : fd_(fd) {}
  void Close();
  int fd_ = -1;
  std::string in_;
};

}  // namespace engine
