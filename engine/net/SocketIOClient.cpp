/*
 * Runs the connection as a state machine driven by Pump, on the time its caller passes in. An
 * attempt goes from Connecting to Open when the WebSocket opens and to Connected when the server
 * joins the namespace; an unwanted loss leads to Waiting, and from there to the next attempt once
 * the delay has passed. OnText turns incoming frames into handler calls, while Emit files its
 * callbacks under an id until an answer, a loss or the expiry takes them out. Handlers run from
 * inside these methods, so state_ is set before an event is raised.
 */
#include "engine/net/SocketIOClient.h"

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/Guarded.h"
#include "engine/net/SocketIOPacket.h"
#include "engine/net/WebRequest.h"

namespace engine {

namespace {
constexpr const char* kLog = "[SocketIO] ";
}

SocketIOClient::SocketIOClient() = default;
SocketIOClient::~SocketIOClient() = default;

void SocketIOClient::On(const std::string& event, Handler handler) { handlers_[event].push_back(std::move(handler)); }

void SocketIOClient::Raise(const std::string& event, const std::string& args) {
  auto it = handlers_.find(event);
  if (it == handlers_.end()) return;
  // A handler may subscribe more handlers: walk a copy.
  const std::vector<Handler> list = it->second;
  for (const auto& h : list)
    if (h) Guarded([&] { h(args); }, "SocketIO event " + event);
}

// Only sets flags: the attempt itself starts in the next Pump, which has the clock.
void SocketIOClient::Connect() {
  wanted_ = true;
  connectNow_ = true;
}

void SocketIOClient::Close() {
  wanted_ = false;
  connectNow_ = false;
  // Taken before the state is reset, since the closing events are raised only if an attempt or
  // connection was under way. The flags are cleared before that too, so a handler that calls
  // Connect here has its wish kept for the next Pump.
  const bool was = state_ != State::Idle && state_ != State::Waiting;
  socket_.Close();
  state_ = State::Idle;
  if (was) {
    Raise("wsClose");
    Raise("wsDisconnect");
    Raise("close");
  }
  FailPending("Closed");
}

void SocketIOClient::StartAttempt(double now) {
  // Cleared first, so that a refused attempt waits out the delay instead of being repeated every
  // frame: refused at 100 s with a delay of 5, it is tried again at 105.
  connectNow_ = false;
  ++attempts_;
  // Plain WebSocket only to this machine, as plain HTTP is.
  const bool tls = url_.rfind("wss://", 0) == 0;
  std::string why;
  const std::string probe = tls ? "https://" + url_.substr(6) : url_.rfind("ws://", 0) == 0 ? "http://" + url_.substr(5) : "";
  if (probe.empty() || !WebRequest::IsAllowedUrl(probe, &why) ||
      !socket_.Connect(url_, WebRequest::TrustedCaFile(), WebRequest::TrustsOnlyCaFile())) {
    Debug::LogError(std::string(kLog) + "cannot open " + url_ + (why.empty() ? "" : ": " + why));
    state_ = State::Waiting;
    retryAt_ = now + settings_.reconnectDelay;
    Raise("wsError");
    return;
  }
  state_ = State::Connecting;
  lastReceived_ = now;
  // An earlier connection's open packet may have changed both values, so each attempt starts again
  // from the settings.
  pingInterval_ = settings_.pingInterval;
  pingTimeout_ = settings_.pingTimeout;
}

// How far the connection had come decides which events follow: a failure while still connecting
// raises "wsError" and "error" but no closing event. Both flags are read before state_ is
// overwritten.
void SocketIOClient::Lost(double now, bool failed) {
  const bool wasSocket = state_ == State::Open || state_ == State::Connected;
  const bool wasConnected = state_ == State::Connected;
  state_ = wanted_ ? State::Waiting : State::Idle;
  retryAt_ = now + settings_.reconnectDelay;
  if (failed) Raise("wsError");
  if (wasSocket) {
    Raise("wsClose");
    Raise("wsDisconnect");
  }
  if (wasConnected) Raise("close");
  if (failed) Raise("error");
  FailPending("Disconnected");
}

void SocketIOClient::FailPending(const std::string& why) {
  // Their answers would have come on the lost connection: none will.
  std::map<int64_t, PendingAck> lost;
  // Emptying acks_ first means a failure callback that closes the client finds nothing left to
  // fail, and the walk is over a map no callback can reach.
  lost.swap(acks_);
  for (auto& entry : lost) {
    PendingAck& p = entry.second;
    if (p.failure) Guarded([&] { p.failure(why); }, "SocketIO ack");
  }
}

// True means the emit was taken on, not that it was sent: when sealing or sending fails, the
// failure callback is told and the result is still true.
bool SocketIOClient::Emit(const std::string& event, const std::string& argsArray, Handler ack, Failure failure) {
  if (state_ != State::Connected) return false;
  // Ordered: the arguments leave with their objects' keys as the caller wrote them.
  nlohmann::ordered_json args = nlohmann::ordered_json::parse(argsArray, nullptr, false);
  // Text that does not parse, or is no array, is sent as an event without arguments.
  if (!args.is_array()) args = nlohmann::ordered_json::array();
  // The name becomes the first element: event "say" with [1,2] leaves as ["say",1,2].
  nlohmann::ordered_json all = nlohmann::ordered_json::array({event});
  for (auto& a : args) all.push_back(std::move(a));
  const std::string sealed = socketio::Seal(all.dump());
  std::optional<int64_t> id;
  if (ack || failure) id = nextAckId_++;
  if (sealed.empty() || !socket_.Send(socketio::MessagePacket(socketio::SioType::Event, id, sealed))) {
    if (failure) Guarded([&] { failure("Message not sent"); }, "SocketIO send failure");
    return true;
  }
  // Stamped with the time of the last Pump, as Emit is given no clock. Answers are read in Pump,
  // so none can be handled before this entry exists.
  if (id) acks_[*id] = PendingAck{std::move(ack), std::move(failure), now_};
  return true;
}

void SocketIOClient::OnText(const std::string& text, double now) {
  // Any frame counts as a sign of life, even one that is dropped below.
  lastReceived_ = now;
  auto packet = socketio::Parse(text);
  if (!packet) {
    Debug::LogWarning(std::string(kLog) + "dropped a packet that is no socket.io packet");
    return;
  }
  using socketio::EioType;
  using socketio::SioType;
  switch (packet->eio) {
    case EioType::Open: {
      nlohmann::json o = nlohmann::json::parse(packet->data, nullptr, false);
      if (o.is_object()) {
        // The server gives milliseconds, so 25000 becomes 25 seconds. A missing, non-numeric or
        // non-positive value leaves the setting in force.
        if (auto it = o.find("pingInterval"); it != o.end() && it->is_number() && it->get<double>() > 0)
          pingInterval_ = it->get<double>() / 1000.0;
        if (auto it = o.find("pingTimeout"); it != o.end() && it->is_number() && it->get<double>() > 0)
          pingTimeout_ = it->get<double>() / 1000.0;
      }
      // Counts the first ping from here, one whole interval after the open packet.
      lastPing_ = now;
      Raise("open");
      socket_.Send(socketio::ConnectPacket(query_));
      return;
    }
    case EioType::Ping:
      // A pong has to carry back the data of its ping.
      socket_.Send("3" + packet->data);
      return;
    case EioType::Close:
      socket_.Close();
      Lost(now, false);
      return;
    case EioType::Message:
      break;
    default:
      return;
  }
  if (packet->nsp != "/") return;
  switch (packet->sio) {
    case SioType::Connect:
      // A repeated CONNECT changes nothing, so "connect" is raised once per connection.
      if (state_ != State::Connected) {
        state_ = State::Connected;
        Raise("connect");
      }
      return;
    case SioType::Disconnect:
      socket_.Close();
      Lost(now, false);
      return;
    case SioType::Event: {
      nlohmann::json a = nlohmann::json::parse(packet->data, nullptr, false);
      if (!a.is_array() || a.empty() || !a[0].is_string()) {
        Debug::LogWarning(std::string(kLog) + "dropped an event that is no named array");
        return;
      }
      const std::string name = a[0].get<std::string>();
      // Handlers get the arguments without the name: ["say",1] reaches those of "say" as [1].
      a.erase(a.begin());
      Raise(name, a.dump());
      return;
    }
    case SioType::Ack: {
      if (!packet->ackId) return;
      auto it = acks_.find(*packet->ackId);
      if (it == acks_.end()) return;
      // Moved out and erased before it is called, so the entry is answered only once, even if its
      // callback closes the client and thereby fails all that are pending.
      PendingAck p = std::move(it->second);
      acks_.erase(it);
      nlohmann::json a = nlohmann::json::parse(packet->data, nullptr, false);
      if (!a.is_array()) {
        Debug::LogWarning(std::string(kLog) + "an acknowledgement that is no array");
        if (p.failure) Guarded([&] { p.failure("Bad acknowledgement"); }, "SocketIO ack");
        return;
      }
      if (p.ack) Guarded([&] { p.ack(a.dump()); }, "SocketIO ack");
      return;
    }
    case SioType::Error:
      // The payload is quoted as one JSON string, whatever it holds, so handlers still receive an
      // array: the text oops arrives as ["oops"].
      Raise("error", "[" + nlohmann::json(packet->data).dump() + "]");
      return;
    default:
      Debug::LogWarning(std::string(kLog) + "dropped a binary packet");
      return;
  }
}

void SocketIOClient::Pump(double now) {
  now_ = now;
  if (connectNow_ || (state_ == State::Waiting && wanted_ && now >= retryAt_)) StartAttempt(now);
  for (auto& e : socket_.Poll()) {
    switch (e.kind) {
      case WebSocketClient::Event::Kind::Open:
        state_ = State::Open;
        lastReceived_ = now;
        Raise("wsOpen");
        Raise("wsConnect");
        break;
      case WebSocketClient::Event::Kind::Message:
        OnText(e.text, now);
        break;
      case WebSocketClient::Event::Kind::Closed:
      case WebSocketClient::Event::Kind::Failed:
        // A socket that was already given up may still report its end; in these states the loss
        // has been dealt with, and its events must not be raised twice.
        if (state_ != State::Idle && state_ != State::Waiting) {
          if (e.kind == WebSocketClient::Event::Kind::Failed)
            Debug::LogWarning(std::string(kLog) + "connection failed: " + e.text);
          Lost(now, e.kind == WebSocketClient::Event::Kind::Failed);
        }
        break;
    }
    // A handler may have called Close, after which the rest of this batch must not be delivered.
    if (state_ == State::Idle) break;
  }
  if (state_ == State::Connected && now - lastPing_ >= pingInterval_) {
    lastPing_ = now;
    socket_.Send("2");
  }
  // With the default 25 and 60 seconds, silence is accepted for 85. The count starts at the
  // attempt, so a connect that hangs ends here as well. It is treated as a loss without failure,
  // so no error event is raised.
  if ((state_ == State::Connecting || state_ == State::Open || state_ == State::Connected) &&
      now - lastReceived_ > pingInterval_ + pingTimeout_) {
    Debug::LogWarning(std::string(kLog) + "no answer within the ping time-out: connecting again");
    socket_.Close();
    Lost(now, false);
  }
  // Acknowledgements never answered end in their failure.
  for (auto it = acks_.begin(); it != acks_.end();) {
    if (now - it->second.sent <= settings_.ackExpiry) {
      ++it;
      continue;
    }
    Failure f = std::move(it->second.failure);
    it = acks_.erase(it);
    if (f) Guarded([&] { f("Acknowledgement expired"); }, "SocketIO ack");
  }
}

}  // namespace engine
