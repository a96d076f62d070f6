#pragma once
// One WebSocket client connection (RFC 6455), ws:// or wss://, run on a thread the object owns.
// Connect starts the opening handshake and returns at once; what happens on the wire (opened,
// a text frame received, closed, failed) is queued under a lock and read by the main thread with
// Poll, once a frame, so nothing here ever makes a frame wait on the network.
//
// Security: over wss the server's certificate chain and host name are always checked, against
// the system's authorities and the one extra authority WebRequest trusts (or only that one).
//
// This header holds only standard types: the transport's library is kept inside its source.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebSocketClient {
 public:
  struct Event {
    enum class Kind { Open, Message, Closed, Failed };
    Kind kind = Kind::Message;
    std::string text;  // the frame's text, or the reason of a close or failure
  };

  WebSocketClient();
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Drops any earlier connection and starts a new one. Over wss the chain is checked against the
  // system's authorities and caFile (empty: none), or caFile alone with onlyCaFile. False (with
  // nothing queued) when the address is no ws:// or wss:// address.
  bool Connect(const std::string& url, const std::string& caFile = "", bool onlyCaFile = false);
  // Sends one text frame; false when the connection is not open.
  bool Send(const std::string& text);
  // Starts the closing handshake; a Closed event follows.
  void Close();
  // The events since the last poll, oldest first.
  std::vector<Event> Poll();
  bool IsOpen() const;
  // The largest frame accepted from the server (a larger one closes the connection).
  void MaxFrameSize(std::size_t bytes);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
  std::size_t maxFrame_ = 1 << 20;
};

}  // namespace engine
