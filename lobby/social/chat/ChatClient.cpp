/*
 * Talks to a chat service over a socket.io component, passing JSON text both ways. Create hands
 * the component its URL and a coroutine waits until it is ready before InstallHooks subscribes to
 * the service events; Connect then opens the link with the user's credentials. Outgoing requests
 * pass through CanSend and Arguments into the component, and their acknowledgements come back
 * through Converted as typed values or as an error text. Incoming events are parsed by FromJson,
 * which history replies share, and handed to the registered callbacks. Handlers hold the client
 * weakly, so a late event does not keep it alive.
 */
#include "lobby/social/chat/ChatClient.h"

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"

namespace {

using Json = nlohmann::json;
constexpr const char* kCategory = "ChatClient";

// Lifecycle events of the socket.io client, subscribed with empty hooks once it is ready.
constexpr const char* kLifecycle[] = {"wsOpen", "wsClose", "wsError", "wsConnect", "wsDisconnect",
                                      "open",   "connect", "error",   "close"};

// Polls once per coroutine step until the socket is ready, then runs install a single time. It
// ends without installing if the client or the component is gone.
engine::IEnumerator WaitAndInstall(std::weak_ptr<ChatClient> weak, engine::Ref<engine::SocketIOComponent> socket,
                                   std::function<void(ChatClient&)> install) {
  for (;;) {
    auto self = weak.lock();
    if (!self || !socket) co_return;
    if (socket->IsReady()) {
      install(*self);
      co_return;
    }
    // The strong reference must go before the yield: self would otherwise live on in the suspended
    // coroutine and keep the client alive between steps.
    self.reset();
    co_yield nullptr;
  }
}

// Returns false only for a value of the wrong type. A missing or null key counts as success and
// leaves out untouched, so the caller's default stands.
bool ReadText(const Json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadLong(const Json& o, const char* key, int64_t& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

// Builds a message, or gives none if a checked member has the wrong type. The && chain stops at
// the first bad member, and the partly filled message is then discarded.
std::optional<ProcessedMessage> FromJson(const Json& o) {
  if (!o.is_object()) return std::nullopt;
  ProcessedMessage m;
  bool ok = ReadText(o, "textMessage", m.textMessage) && ReadText(o, "metaMessage", m.metaMessage) &&
            ReadLong(o, "timestamp", m.timestamp) && ReadText(o, "author", m.author) &&
            ReadText(o, "authorName", m.authorName) && ReadText(o, "titleId", m.titleId) &&
            ReadText(o, "iconId", m.iconId) && ReadLong(o, "id", m.id) && ReadText(o, "roomName", m.roomName);
  // Version elements must be integers: [1,0] gives {1, 0}, while [1,"0"] rejects the whole
  // message.
  if (auto it = o.find("version"); ok && it != o.end() && !it->is_null()) {
    if (!it->is_array()) ok = false;
    for (const auto& v : *it) {
      if (!v.is_number_integer()) {
        ok = false;
        break;
      }
      m.version.push_back(v.get<int32_t>());
    }
  }
  // Unlike the other members, a system value that is not a boolean is ignored and does not reject
  // the message.
  if (auto it = o.find("system"); ok && it != o.end() && it->is_boolean()) m.system = it->get<bool>();
  if (!ok) return std::nullopt;
  return m;
}

// Fails only when the value is no array. A bad element is logged and skipped, so three entries
// with one malformed yield the two good ones in their order.
std::optional<std::vector<ProcessedMessage>> ListFromJson(const Json& a) {
  if (!a.is_array()) return std::nullopt;
  std::vector<ProcessedMessage> out;
  for (const auto& e : a) {
    auto m = FromJson(e);
    if (!m) {
      CLog::Warn("dropped a history message of the wrong form", kCategory);
      continue;
    }
    out.push_back(std::move(*m));
  }
  return out;
}

}  // namespace

std::shared_ptr<ChatClient> ChatClient::Create(engine::SocketIOComponent* socket, std::string url) {
  // The constructor is private, so make_shared cannot reach it. The shared_ptr must own the object
  // before InstallHooks runs, because weak_from_this gives an empty pointer until then.
  std::shared_ptr<ChatClient> c(new ChatClient());
  c->socket_ = engine::Ref<engine::SocketIOComponent>(socket);
  if (!socket) return c;
  // The hooks of an earlier chat client on this component end with it.
  socket->Client().ClearHandlers();
  socket->Client().Url(std::move(url));
  if (CGlobalManager* gm = CGlobalManager::Instance())
    gm->StartCoroutine(WaitAndInstall(c, c->socket_, [](ChatClient& self) { self.InstallHooks(); }));
  else if (socket->IsReady())
    c->InstallHooks();
  return c;
}

// Needs a non-null socket_ and a client already owned by a shared_ptr; both ways in from Create
// ensure this.
void ChatClient::InstallHooks() {
  engine::SocketIOClient& io = socket_->Client();
  for (const char* e : kLifecycle) AddEventHook(e, nullptr);
  std::weak_ptr<ChatClient> weak = weak_from_this();
  // Expects the arguments as a JSON array of room name and message object, such as
  // ["lobby",{"id":7}]. Parsing is told not to throw: bad text becomes a discarded value, which
  // fails the is_array test.
  io.On("roomMessage", [weak](const std::string& args) {
    auto self = weak.lock();
    if (!self) return;
    Json a = Json::parse(args, nullptr, false);
    if (!a.is_array() || a.size() < 2 || !a[0].is_string()) return;
    auto m = FromJson(a[1]);
    if (!m) {
      CLog::Warn("dropped a room message of the wrong form", kCategory);
      return;
    }
    // Stored before the callbacks run, so a callback that reads these fields sees the message it
    // is being told about. Direct messages do not change them.
    self->LastRoom = a[0].get<std::string>();
    self->LastMessage = *m;
    // The loop runs over a copy because a callback may register another one, and growing the
    // vector during the loop would invalidate its iterators. A callback added this way first hears
    // the next message.
    const auto callbacks = self->room_;
    for (const auto& cb : callbacks)
      if (cb) cb(self->LastRoom, *m);
  });
  io.On("directMessage", [weak](const std::string& args) {
    auto self = weak.lock();
    Json a = Json::parse(args, nullptr, false);
    if (!self || !a.is_array() || a.empty()) return;
    auto m = FromJson(a[0]);
    if (!m) return;
    const auto callbacks = self->direct_;
    for (const auto& cb : callbacks)
      if (cb) cb(*m);
  });
  // Both events carry [room, user] and differ only in the list they serve, so joined is captured
  // by value for use when the handler runs later.
  for (const char* name : {"roomUserJoined", "roomUserLeft"}) {
    const bool joined = std::string(name) == "roomUserJoined";
    io.On(name, [weak, joined](const std::string& args) {
      auto self = weak.lock();
      Json a = Json::parse(args, nullptr, false);
      if (!self || !a.is_array() || a.size() < 2 || !a[0].is_string() || !a[1].is_string()) return;
      const auto callbacks = joined ? self->joined_ : self->left_;
      for (const auto& cb : callbacks)
        if (cb) cb(a[0].get<std::string>(), a[1].get<std::string>());
    });
  }
  // Set last, so Ready() turns true only once the service handlers are registered.
  ready_ = true;
}

// The query is set before connecting so that the connection carries the credentials. True means
// the attempt was started, not that the link is up; false means there is no component.
bool ChatClient::Connect(const std::string& userId, const std::string& token) {
  if (!socket_) return false;
  socket_->Client().Query("userName=" + userId + "&token=" + token);
  socket_->Client().Connect();
  return true;
}

bool ChatClient::Disconnect() {
  if (!socket_) return false;
  socket_->Client().Close();
  return true;
}

// The handler checks that the client still exists before calling the hook. An empty hook is
// accepted and does nothing when the event arrives.
void ChatClient::AddEventHook(const std::string& event, SocketEvent hook) {
  if (!socket_) return;
  std::weak_ptr<ChatClient> weak = weak_from_this();
  socket_->Client().On(event, [weak, event, hook](const std::string& args) {
    if (hook && !weak.expired()) hook(event, args);
  });
}

// Turns one JSON value into the argument array of an emit. "lobby" in quotes becomes ["lobby"],
// ["lobby",5,20] stays as three arguments, and text that does not parse becomes [null].
std::string ChatClient::Arguments(const std::string& dataJson) {
  // Ordered: a message object keeps its keys in the order the wire form gives them.
  nlohmann::ordered_json data = nlohmann::ordered_json::parse(dataJson, nullptr, false);
  if (data.is_discarded()) data = nullptr;
  return (data.is_array() ? data : nlohmann::ordered_json::array({data})).dump();
}

bool ChatClient::CanSend(const std::string& event) const {
  // A request made while the socket is down is dropped without an answer: the callers bound
  // their own waits (the chat page's send time-out refreshes the token and logs in again), and an
  // error here would end that wait before the reconnection had a chance.
  if (socket_ && socket_->Client().IsConnected()) return true;
  CLog::Warn("Message not sent: the chat is not connected (" + event + ")", kCategory);
  return false;
}

void ChatClient::Emit(const std::string& event) { Emit(event, RawAck{}); }

// Sends an empty argument list. An empty ack is passed on as nullptr, since wrapping it would give
// the component a handler that has nothing to call.
void ChatClient::Emit(const std::string& event, RawAck ack) {
  if (!CanSend(event)) return;
  socket_->Client().Emit(event, "[]", ack ? engine::SocketIOClient::Handler(std::move(ack)) : nullptr);
}

void ChatClient::Emit(const std::string& event, const std::string& dataJson) { Emit(event, dataJson, RawAck{}); }

void ChatClient::Emit(const std::string& event, const std::string& dataJson, RawAck ack) {
  if (!CanSend(event)) return;
  socket_->Client().Emit(event, Arguments(dataJson), ack ? engine::SocketIOClient::Handler(std::move(ack)) : nullptr);
}

// Splits the acknowledgement [error, result] into two callbacks. [null,3] calls ok with "3",
// [null] calls ok with "null", and ["full"] calls err with the quoted text "full".
void ChatClient::Emit(const std::string& event, const std::string& dataJson, std::function<void(const std::string&)> ok,
                      ErrorCallback err) {
  if (!CanSend(event)) return;
  socket_->Client().Emit(
      event, Arguments(dataJson),
      [ok, err](const std::string& ackText) {
        Json a = Json::parse(ackText, nullptr, false);
        if (a.is_array() && !a.empty() && a[0].is_null()) {
          if (ok) ok(a.size() > 1 ? a[1].dump() : "null");
          return;
        }
        // An acknowledgement that is no array, or an empty one, has no error element, so its whole
        // text is reported instead.
        const std::string error = a.is_array() && !a.empty() ? a[0].dump() : a.dump();
        CLog::Warn(error, kCategory);
        if (err) err(error);
      },
      // A send the socket could not make, or whose answer went with a lost connection: the chat
      // is down, and the request is dropped as one made while it was down (no callback; the
      // callers' own time-outs log in again), never answered with an error the player could read.
      [](const std::string& why) { CLog::Error("SocketIO exception: " + why, kCategory); });
}

namespace {
// Wraps a typed callback as the text callback Emit expects. If the result cannot be converted, err
// receives the raw result, even though the service reported no error.
template <class T>
std::function<void(const std::string&)> Converted(std::function<void(T)> ok, ChatClient::ErrorCallback err,
                                                  std::function<std::optional<T>(const Json&)> convert) {
  return [ok, err, convert](const std::string& result) {
    auto v = convert(Json::parse(result, nullptr, false));
    if (!v) {
      CLog::Warn("an acknowledgement of the wrong type: " + result, kCategory);
      if (err) err(result);
      return;
    }
    if (ok) ok(std::move(*v));
  };
}
// Accepts any JSON number and drops the fraction, so 3.0 and 3.7 both give 3.
std::optional<int32_t> AsInt(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  return static_cast<int32_t>(j.get<double>());
}
}  // namespace

// Dumping the name as a JSON string escapes it and keeps it one argument: a room called [a] is
// sent as a string, not spread as an array. err is copied, not moved, because it serves both a
// refused request and an unreadable result; one acknowledgement reaches only one of them.
void ChatClient::RoomJoin(const std::string& room, std::function<void(int32_t)> ok, ErrorCallback err) {
  Emit("roomJoin", Json(room).dump(), Converted<int32_t>(std::move(ok), err, AsInt), err);
}

void ChatClient::RoomLeave(const std::string& room, std::function<void(int32_t)> ok, ErrorCallback err) {
  Emit("roomLeave", Json(room).dump(), Converted<int32_t>(std::move(ok), err, AsInt), err);
}

void ChatClient::RoomRecentHistory(const std::string& room, std::function<void(std::vector<ProcessedMessage>)> ok,
                                   ErrorCallback err) {
  Emit("roomRecentHistory", Json(room).dump(), Converted<std::vector<ProcessedMessage>>(std::move(ok), err, ListFromJson), err);
}

// The array is spread, so the service receives room, id and limit as three separate arguments.
void ChatClient::RoomHistoryGet(const std::string& room, int64_t id, int64_t limit,
                                std::function<void(std::vector<ProcessedMessage>)> ok, ErrorCallback err) {
  Emit("roomHistoryGet", Json::array({room, id, limit}).dump(),
       Converted<std::vector<ProcessedMessage>>(std::move(ok), err, ListFromJson), err);
}

// Counters missing from the reply stay 0; one of the wrong type makes the whole reply go to err.
void ChatClient::RoomHistoryInfo(const std::string& room, std::function<void(HistoryInfo)> ok, ErrorCallback err) {
  Emit("roomHistoryInfo", Json(room).dump(),
       Converted<HistoryInfo>(std::move(ok), err,
                              [](const Json& o) -> std::optional<HistoryInfo> {
                                if (!o.is_object()) return std::nullopt;
                                HistoryInfo h;
                                if (!ReadLong(o, "historyMaxGetMessages", h.historyMaxGetMessages) ||
                                    !ReadLong(o, "historyMaxSize", h.historyMaxSize) ||
                                    !ReadLong(o, "historySize", h.historySize) ||
                                    !ReadLong(o, "lastMessageId", h.lastMessageId))
                                  return std::nullopt;
                                return h;
                              }),
       err);
}

// A plain Json object would sort its keys and put authorName first. Each value still goes through
// dump, which adds the quotes and escapes, so a quote typed in the text cannot end the string
// early.
std::string ChatClient::MessageJson(const std::string& text, const std::string& authorName, const std::string& titleId,
                                    const std::string& iconId, const std::string& metaMessage) {
  // Written by hand so the keys keep their order.
  return "{\"textMessage\":" + Json(text).dump() + ",\"authorName\":" + Json(authorName).dump() +
         ",\"titleId\":" + Json(titleId).dump() + ",\"iconId\":" + Json(iconId).dump() +
         ",\"metaMessage\":" + Json(metaMessage).dump() + ",\"version\":[1,0]}";
}

void ChatClient::RoomMessage(const std::string& room, const std::string& text, const std::string& authorName,
                             const std::string& titleId, const std::string& iconId, const std::string& metaMessage,
                             std::function<void(int32_t)> ok, ErrorCallback err) {
  // Joined as text for the same reason. Arguments parses it with an ordered type, so the key order
  // survives until the emit: the room first, then the message object.
  const std::string data = "[" + Json(room).dump() + "," + MessageJson(text, authorName, titleId, iconId, metaMessage) + "]";
  Emit("roomMessage", data, Converted<int32_t>(std::move(ok), err, AsInt), err);
}

// Asks for the access list named userlist. Entries that are not strings are left out without
// failing the reply, so the result can be shorter than the list received.
void ChatClient::RoomGetUserList(const std::string& room, std::function<void(std::vector<std::string>)> ok, ErrorCallback err) {
  Emit("roomGetAccessList", Json::array({room, "userlist"}).dump(),
       Converted<std::vector<std::string>>(std::move(ok), err,
                                           [](const Json& a) -> std::optional<std::vector<std::string>> {
                                             if (!a.is_array()) return std::nullopt;
                                             std::vector<std::string> out;
                                             for (const auto& e : a)
                                               if (e.is_string()) out.push_back(e.get<std::string>());
                                             return out;
                                           }),
       err);
}

// Applies the same rules as live and history messages; text that does not parse is treated like a
// value that is no object.
std::optional<ProcessedMessage> ChatClient::ReadMessage(const std::string& json) {
  auto m = FromJson(Json::parse(json, nullptr, false));
  if (!m) CLog::Warn("dropped a message of the wrong form", kCategory);
  return m;
}
