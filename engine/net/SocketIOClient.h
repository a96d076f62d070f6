#pragma once
// A socket.io client over Engine.IO revision 3 on one WebSocket (engine::WebSocketClient). It is
// pumped once a frame on the main thread: every incoming event, acknowledgement and lifecycle
// change is dispatched from Pump, never from the transport's thread, and nothing here waits on
// the network.
//
// Once the WebSocket opens and the server's open packet arrives, the client sends the CONNECT of
// the namespace "/" with its login query; after the server's CONNECT it is connected, and its emits
// wrap their event arrays in the envelope (SocketIOPacket.h). It pings at the server's interval,
// drops a connection that stays silent past the ping time-out, and, unless closed on purpose,
// connects again after the reconnect delay (sending the login query again).
//
// Lifecycle events, raised with an empty argument array: "wsOpen", "wsConnect", "wsClose",
// "wsDisconnect", "wsError" (the WebSocket), "open" (the Engine.IO open packet), "connect" (the
// namespace joined), "close" and "error" (the socket.io side ended or failed).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebSocketClient.h"

namespace engine {

class SocketIOClient {
 public:
  struct Settings {
    double reconnectDelay = 5.0;
    double pingInterval = 25.0;  // the server's open packet may set another
    double pingTimeout = 60.0;
    double ackExpiry = 1800.0;
  };
  // The arguments of an event, or the whole acknowledgement array, as compact JSON array text.
  using Handler = std::function<void(const std::string& args)>;
  using Failure = std::function<void(const std::string& why)>;

  SocketIOClient();
  ~SocketIOClient();

  Settings& Options() { return settings_; }
  // The WebSocket address (ws:// or wss://, "EIO=3&transport=websocket" in its query) and the
  // login query sent with the namespace CONNECT.
  void Url(std::string url) { url_ = std::move(url); }
  const std::string& Url() const { return url_; }
  void Query(std::string query) { query_ = std::move(query); }
  const std::string& Query() const { return query_; }

  // Starts connecting now (and again after every unwanted close); Close ends that.
  void Connect();
  void Close();
  bool IsConnected() const { return state_ == State::Connected; }
  bool IsWebSocketConnected() const { return socket_.IsOpen(); }
  // Connection attempts since construction (the first and every reconnection).
  int32_t Attempts() const { return attempts_; }

  // Subscribes to a named event (incoming or lifecycle); every call adds one more handler.
  void On(const std::string& event, Handler handler);
  // Drops every handler (a new owner of the client subscribes its own).
  void ClearHandlers() { handlers_.clear(); }
  // Emits an event whose arguments are the elements of argsArray (compact JSON array text, "[]"
  // for none). With an acknowledgement handler the packet carries the next id; failure runs
  // when the packet cannot be sent or its acknowledgement expires. False, with no callback run,
  // when the namespace is not connected.
  bool Emit(const std::string& event, const std::string& argsArray, Handler ack = nullptr, Failure failure = nullptr);

  // Once a frame, with the real-time clock in seconds.
  void Pump(double now);

 private:
  enum class State { Idle, Connecting, Open, Connected, Waiting };
  struct PendingAck {
    Handler ack;
    Failure failure;
    double sent = 0;
  };

  void Raise(const std::string& event, const std::string& args = "[]");
  void OnText(const std::string& text, double now);
  void Lost(double now, bool failed);
  void StartAttempt(double now);
  void FailPending(const std::string& why);

  Settings settings_;
  std::string url_, query_;
  WebSocketClient socket_;
  State state_ = State::Idle;
  bool wanted_ = false;
  bool connectNow_ = false;
  int32_t attempts_ = 0;
  double now_ = 0, retryAt_ = 0, lastReceived_ = 0, lastPing_ = 0;
  double pingInterval_ = 25.0, pingTimeout_ = 60.0;
  int64_t nextAckId_ = 1;
  std::map<int64_t, PendingAck> acks_;
  std::map<std::string, std::vector<Handler>> handlers_;
};

}  // namespace engine
