#pragma once
// The WebSocket side of the chat endpoint: a WebSocket server (RFC 6455) on one loopback port,
// over TLS when given a certificate and key, run on one thread the object owns. Every handler
// runs on that thread, one at a time; Send and Close may be called from any thread (they are
// handed to it). Frames larger than the frame limit close their connection.
//
// This header holds only standard types: the transport's library is kept inside its source.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

class ChatSocketServer {
 public:
  using ConnectionId = uint64_t;
  struct Handlers {
    std::function<void(ConnectionId)> open;
    std::function<void(ConnectionId, const std::string& text)> message;
    std::function<void(ConnectionId)> close;
    // Run every tick on the server's thread (silence sweeps).
    std::function<void()> tick;
  };

  // With certFile and keyFile empty the server speaks plain WebSocket.
  ChatSocketServer(std::string certFile, std::string keyFile, std::size_t maxFrame);
  ~ChatSocketServer();
  ChatSocketServer(const ChatSocketServer&) = delete;
  ChatSocketServer& operator=(const ChatSocketServer&) = delete;

  // Binds host:port (0: any free port) and starts the thread; false when it cannot bind.
  bool Start(const std::string& host, int port, Handlers handlers, int tickMs);
  void Stop();
  int Port() const;

  void Send(ConnectionId id, std::string text);
  // Closes with a normal close code and the reason.
  void Close(ConnectionId id, std::string reason);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace server
