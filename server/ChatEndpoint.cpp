/*
 * Serves chat rooms over Socket.IO packets on a websocket. The transport's callbacks feed State,
 * which logs a connection in, checks each event against the rules of its room and answers with an
 * acknowledgement. A client sends a Connect packet with its token, joins a room and only then may
 * post there. An accepted message is stored first and then sent to the room's connections. One
 * mutex guards the connections, the room members and the send times, and it is released before the
 * database is used or anything is sent.
 */
#include "server/ChatEndpoint.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "core/cson/CSON.h"
#include "core/text/Utf16.h"
#include "data/CGameSetting.h"
#include "engine/app/Resources.h"
#include "engine/net/SocketIOPacket.h"
#include "player/StickerModel.h"
#include "player/CPlayerInfo.h"
#include "server/ChatSocketServer.h"
#include "server/GameDatabase.h"
#include "server/game/ChatStore.h"
#include "server/game/RaisingDesign.h"
#include "server/game/GuildStore.h"
#include "server/game/PlayerStore.h"
#include "server/game/PvpStore.h"

namespace server {

namespace {

using Json = nlohmann::json;
using ConnectionId = ChatSocketServer::ConnectionId;
namespace sio = engine::socketio;

// The "Chat" limits and the "Sticker" catalogue of the game constants.
struct ChatRules {
  // These two limits hold when the game constants cannot be read or lack the "Chat" entry.
  int32_t perTenSeconds = 5;
  int32_t perMinute = 12;
  std::map<std::string, std::vector<std::string>> stickerUnlock;  // sticker id -> the items it needs (none for everyone)
};

// Falls back step by step: without the asset or its constants the default limits stay and the
// sticker table is empty, so that every sticker message is refused. A missing key affects only its
// own part.
ChatRules ReadRules() {
  ChatRules rules;
  auto data = engine::Resources::LoadData(CGameSetting::kAssetId, CGameSetting::kMaxResourceSize);
  std::shared_ptr<CGameSetting> settings = data ? CGameSetting::FromDataAsset(*data) : nullptr;
  if (settings) settings->Load();
  if (!settings || !settings->GameConstant) return rules;
  if (settings->GameConstant->ContainsKey("Chat")) {
    auto chat = settings->GameConstant->GetObject("Chat");
    rules.perTenSeconds = chat->GetInt("MaxMessageCountPerTenSecond", rules.perTenSeconds);
    rules.perMinute = chat->GetInt("MaxMessageCountPerMinute", rules.perMinute);
  }
  if (settings->GameConstant->ContainsKey("Sticker")) {
    auto stickers = settings->GameConstant->GetObject("Sticker");
    // A sticker with an empty list is open to everyone, while an id absent from the map is unknown
    // and refused.
    for (const auto& id : stickers->Keys())
      if (auto s = stickers->GetObject(id)) rules.stickerUnlock[id] = StickerModel::RequiredItemIds(*s);
  }
  return rules;
}

// User ids and tokens of this server are letters, digits, "-" and "_" only.
bool PlainId(const std::string& s) {
  // Empty strings and those over 128 bytes fail as well. The unsigned char parameter matters: a
  // byte above 127 passed as a negative char would be undefined behaviour in isalnum.
  return !s.empty() && s.size() <= 128 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Works on a lower-case copy and looks for the start of a tag only: "<SIZE=40>" is found through
// "<size", and so is any longer word that begins that way.
bool HasSizeOrQuadTag(const std::string& text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* tag : {"<size", "</size", "<quad", "</quad"})
    if (lower.find(tag) != std::string::npos) return true;
  return false;
}

// Finds the value of key after the first "?" and returns it as sent, without percent-decoding. For
// "/chat?userName=7&token=ab" and the key "token" the parts are "userName=7" and "token=ab", so
// the answer is "ab". The first match wins; an absent key gives "".
std::string Query(const std::string& nsp, const std::string& key) {
  const size_t q = nsp.find('?');
  if (q == std::string::npos) return "";
  const std::string query = nsp.substr(q + 1);
  size_t i = 0;
  // The last part has no "&", so amp becomes the size and i ends one past it, which stops the
  // loop.
  while (i <= query.size()) {
    size_t amp = query.find('&', i);
    if (amp == std::string::npos) amp = query.size();
    const std::string part = query.substr(i, amp - i);
    // The "=" belongs to the comparison, so that "tokens=1" does not answer for "token".
    if (part.rfind(key + "=", 0) == 0) return part.substr(key.size() + 1);
    i = amp + 1;
  }
  return "";
}

// An acknowledgement is a pair of error and result, one of which is null.
Json Ack(const std::string& error) { return Json::array({error, nullptr}); }
Json AckOk(Json result) { return Json::array({nullptr, std::move(result)}); }

}  // namespace

// The transport's handlers and the public methods all work on this one object. The rules are
// filled in before the socket starts and are read without the lock afterwards.
struct ChatEndpoint::State {
  // Held by reference, so the database must outlive the endpoint.
  GameDatabase& database;
  TlsFiles tls;
  Options options;
  ChatRules rules;
  std::unique_ptr<ChatSocketServer> socket;
  // 0 until the first successful start. It outlives Stop(), so a restart asks for the same port
  // again.
  int port = 0;

  struct Connection {
    int64_t player = 0;  // 0 until logged in
    std::string userName;
    std::set<std::string> rooms;
    // When the connection opened or last sent a frame; Sweep measures silence from here.
    int64_t lastReceivedMs = 0;
  };
  mutable std::mutex mutex;
  std::unordered_map<ConnectionId, Connection> connections;
  // The same facts as Connection::rooms, seen from the room. Whoever changes one must change the
  // other under the same lock, or a connection would go on receiving a room it has left.
  std::map<std::string, std::set<ConnectionId>> members;
  // Kept by player and not by connection, so several sockets of one player share a single limit.
  // Oldest first.
  std::unordered_map<int64_t, std::deque<int64_t>> sendTimes;

  State(GameDatabase& db, TlsFiles t, Options o) : database(db), tls(std::move(t)), options(std::move(o)) {}

  // Token expiry, rate limits, time stamps and silence all take their time from here, so an
  // options.clock moves them together.
  int64_t Now() const {
    if (options.clock) return options.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

  void Log(const std::string& line) const { std::fprintf(stderr, "chat endpoint: %s\n", line.c_str()); }

  // Does nothing without a socket, so a message posted while the endpoint is stopped is still
  // stored.
  void Send(ConnectionId id, const std::string& text) {
    if (socket) socket->Send(id, text);
  }
  // A client that sent no acknowledgement id gets no answer, not even a refusal.
  void SendAck(ConnectionId id, std::optional<int64_t> ack, const Json& array) {
    if (ack) Send(id, sio::MessagePacket(sio::SioType::Ack, ack, array.dump()));
  }
  void SendEvent(ConnectionId id, const Json& array) { Send(id, sio::MessagePacket(sio::SioType::Event, std::nullopt, array.dump())); }

  // The guild a guild room's name names ("guild_<id>"), or none for another room.
  static std::optional<int64_t> GuildOfRoom(const std::string& room) {
    const std::string prefix = ChatStore::kGuildRoomPrefix;
    // The size bound leaves at most 11 digits, which stoll can hold without overflow. "guild_42"
    // gives 42, while "guild_" and "guild_4x" give none. "guild_0" gives 0, which the callers turn
    // away themselves.
    if (room.size() > prefix.size() && room.size() < prefix.size() + 12 && room.rfind(prefix, 0) == 0 &&
        std::all_of(room.begin() + static_cast<long>(prefix.size()), room.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::stoll(room.substr(prefix.size()));
    return std::nullopt;
  }

  // Whether the player may read (and, with write, post to) the room; the refusal's code else.
  std::optional<std::string> Refusal(const std::string& room, int64_t player, bool write) {
    // Only the exact names count: an index written as "01", or one past the last room, matches
    // none of them.
    for (int32_t i = 0; i < ChatStore::kWorldRooms; ++i)
      if (room == ChatStore::kWorldRoomPrefix + std::to_string(i)) return std::nullopt;
    // Players may read this room but not post to it. ChatEndpoint::Post asks with write false, so
    // its announcements pass.
    if (room == ChatStore::kEventRoom) return write && player != 0 ? std::optional<std::string>("ERROR_ROOM_READ_ONLY") : std::nullopt;
    if (const std::optional<int64_t> named = GuildOfRoom(room)) {
      const int64_t guild = *named;
      int64_t of = 0;
      // Read anew on each request, so a player who has left the guild is refused from the next one
      // on. The test for 0 below keeps a player whose guild reads as 0 out of "guild_0".
      database.Read([&](GameDatabase::Transaction& t) { of = GuildStore::GuildOf(t, player); });
      if (guild != 0 && of == guild) return std::nullopt;
      return std::string("ERROR_NOT_GUILD_MEMBER");
    }
    return std::string("ERROR_UNKNOWN_ROOM");
  }

  Json Messages(const std::vector<ChatStore::Stored>& stored) {
    Json out = Json::array();
    for (const auto& s : stored) {
      // Parsing without exceptions gives a non-object for a damaged body, which is skipped, so the
      // list can be shorter than the one passed in. The id is not part of the stored body and is
      // added here.
      Json m = Json::parse(s.body, nullptr, false);
      if (!m.is_object()) continue;
      m["id"] = s.id;
      out.push_back(std::move(m));
    }
    return out;
  }

  // Stores the message and sends it to everyone in the room; answers its id. A guild room's
  // sockets are those of players who were members when they joined it: one whose player has
  // left the guild since is dropped from the room, and sent nothing.
  int64_t Publish(const std::string& room, Json message) {
    int64_t id = 0;
    // The id exists only once the row is appended, so the stored text goes without it and the
    // event gets it afterwards.
    database.Write([&](GameDatabase::Transaction& t) { id = ChatStore::Append(t, room, message.dump()); });
    message["id"] = id;
    const Json event = Json::array({"roomMessage", room, message});
    // A copy of the recipients, so that the guild check and the sending can run without the lock.
    std::vector<std::pair<ConnectionId, int64_t>> to;
    {
      std::lock_guard lock(mutex);
      if (auto it = members.find(room); it != members.end())
        for (ConnectionId c : it->second)
          if (auto ci = connections.find(c); ci != connections.end()) to.push_back({c, ci->second.player});
    }
    if (const std::optional<int64_t> guild = GuildOfRoom(room)) {
      std::vector<ConnectionId> gone;
      database.Read([&](GameDatabase::Transaction& t) {
        for (const auto& [c, player] : to)
          if (player == 0 || *guild == 0 || GuildStore::GuildOf(t, player) != *guild) gone.push_back(c);
      });
      if (!gone.empty()) {
        std::lock_guard lock(mutex);
        for (ConnectionId c : gone) {
          // Both are looked up again because the connection may have closed while the lock was
          // free.
          if (auto m = members.find(room); m != members.end()) m->second.erase(c);
          if (auto ci = connections.find(c); ci != connections.end()) ci->second.rooms.erase(room);
        }
      }
      std::erase_if(to, [&](const auto& entry) { return std::find(gone.begin(), gone.end(), entry.first) != gone.end(); });
    }
    // The sender's own socket is in the room too, so it gets this event ahead of the
    // acknowledgement, which is sent once Publish has returned.
    for (const auto& entry : to) SendEvent(entry.first, event);
    return id;
  }

  // A sender's icon is the presentation record of the favourite unit the server holds for him
  // (never what the client claims); a unit the tables lack is passed as its id.
  static std::string IconIdOf(const std::string& favUnit) {
    if (favUnit.empty()) return favUnit;
    const RaisingDesign::UnitRow* row = RaisingDesign::Get()->Unit(favUnit);
    return row && !row->assetId.empty() ? row->assetId : favUnit;
  }

  // Without an account the message is the server's own: name, title and icon stay empty and
  // "system" is set. The author is the user name, that is the player's id in digits, and
  // authorName is the name to show.
  Json MessageOf(const std::string& room, const PlayerStore::Account* account, const std::string& userName,
                 const std::string& text, const std::string& meta) {
    Json m = {{"textMessage", text},
              {"metaMessage", meta},
              {"timestamp", Now()},
              {"author", userName},
              {"authorName", account ? account->name : ""},
              {"titleId", account ? account->title : ""},
              {"iconId", account ? IconIdOf(account->favUnit) : ""},
              {"roomName", room},
              {"version", Json::array({1, 0})}};
    if (!account) m["system"] = true;
    return m;
  }

  // Keeps the send times of the last minute; false when one more would pass a limit.
  bool WithinRate(int64_t player, int64_t now) {
    // The caller must hold the mutex. With a limit of 5 in ten seconds and sends at 0, 1, 2, 3 and
    // 4 s, a sixth at 9 s is refused; at 10 s the first one no longer counts and the send passes.
    auto& times = sendTimes[player];
    while (!times.empty() && times.front() <= now - 60000) times.pop_front();
    const auto inTen = std::count_if(times.begin(), times.end(), [&](int64_t t) { return t > now - 10000; });
    // A refused send is not recorded, so trying again does not lengthen the wait.
    if (inTen >= rules.perTenSeconds || static_cast<int64_t>(times.size()) >= rules.perMinute) return false;
    times.push_back(now);
    return true;
  }

  void OnOpen(ConnectionId id) {
    {
      std::lock_guard lock(mutex);
      // Creates the record with player 0 and starts its silence clock, so that a client that never
      // sends anything is swept as well.
      connections[id].lastReceivedMs = Now();
    }
    Json open = {{"sid", "c" + std::to_string(id)},
                 {"upgrades", Json::array()},
                 {"pingInterval", options.pingIntervalMs},
                 {"pingTimeout", options.pingTimeoutMs}};
    // The leading "0" marks the Engine.IO open packet, which tells the client how often to ping.
    // Sweep uses the same two times.
    Send(id, "0" + open.dump());
  }

  void OnClose(ConnectionId id) {
    std::lock_guard lock(mutex);
    auto it = connections.find(id);
    // Sweep calls this itself, as does the transport's close handler, so a second call for the
    // same id has to be harmless.
    if (it == connections.end()) return;
    for (const auto& room : it->second.rooms)
      if (auto m = members.find(room); m != members.end()) m->second.erase(id);
    connections.erase(it);
  }

  // The socket stays open, but it is nobody's: out of its rooms, its requests refused.
  void LogOut(ConnectionId id) {
    std::lock_guard lock(mutex);
    auto it = connections.find(id);
    if (it == connections.end()) return;
    for (const auto& room : it->second.rooms)
      if (auto m = members.find(room); m != members.end()) m->second.erase(id);
    // Unlike OnClose this keeps the record and its silence clock, so the socket can log in again
    // and can still time out.
    it->second.rooms.clear();
    it->second.player = 0;
    it->second.userName.clear();
  }

  // Checks the form of the name and token, then the token's owner, then the number of open
  // connections, and the first failure decides the refusal. The database is read before the lock
  // is taken.
  void Login(ConnectionId id, const std::string& nsp) {
    const std::string user = Query(nsp, "userName"), token = Query(nsp, "token");
    std::string refusal;
    int64_t player = 0;
    // The name must be all digits, and at most 18 of them, so that the stoll below can neither
    // throw nor overflow.
    if (!PlainId(user) || !PlainId(token) || !std::all_of(user.begin(), user.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        user.size() > 18) {
      refusal = "ERROR_BAD_LOGIN";
    } else {
      std::optional<int64_t> owner;
      database.Read([&](GameDatabase::Transaction& t) { owner = ChatStore::PlayerOfToken(t, token, Now()); });
      // The token decides who the player is; the name sent along only has to agree with it.
      if (!owner || *owner != std::stoll(user)) refusal = "ERROR_BAD_TOKEN";
      else player = *owner;
    }
    if (refusal.empty()) {
      std::lock_guard lock(mutex);
      int32_t open = 0;
      for (const auto& [cid, c] : connections)
        if (cid != id && c.player == player) ++open;
      if (open >= options.maxConnectionsPerUser) refusal = "ERROR_TOO_MANY_CONNECTIONS";
      else {
        // A login starts the socket afresh: the rooms it was in were its last player's (a guild
        // room among them), and a client joins its rooms again on every login.
        auto& c = connections[id];
        for (const auto& room : c.rooms)
          if (auto m = members.find(room); m != members.end()) m->second.erase(id);
        c.rooms.clear();
        c.player = player;
        c.userName = user;
      }
    }
    // Confirms the Socket.IO connect in either case; whether the login itself held follows as an
    // event of its own.
    Send(id, "40");
    if (!refusal.empty()) {
      // A refused login ends the one the socket had: what it sends next is a stranger's.
      LogOut(id);
      Log("login refused: " + refusal);
      SendEvent(id, Json::array({"loginRejected", refusal}));
      return;
    }
    SendEvent(id, Json::array({"loginConfirmed", user}));
  }

  void OnMessage(ConnectionId id, const std::string& text) {
    int64_t player = 0;
    std::string userName;
    {
      std::lock_guard lock(mutex);
      auto it = connections.find(id);
      if (it == connections.end()) return;
      // Any frame counts as a sign of life, even one that is refused below. Player and name are
      // copied here, and the rest of the request works with these copies.
      it->second.lastReceivedMs = Now();
      player = it->second.player;
      userName = it->second.userName;
    }
    if (text.size() > kMaxFrameBytes) {
      // Only the acknowledgement id is read of a frame this large.
      if (auto p = sio::Parse(text.substr(0, 24)); p && p->eio == sio::EioType::Message && p->sio == sio::SioType::Event)
        SendAck(id, p->ackId, Ack("ERROR_FRAME_TOO_LARGE"));
      Log("refused a frame of " + std::to_string(text.size()) + " bytes");
      return;
    }
    auto packet = sio::Parse(text);
    if (!packet) {
      Log("dropped a frame that is no packet");
      return;
    }
    if (packet->eio == sio::EioType::Ping) {
      // The pong, "3", returns the ping's own data.
      Send(id, "3" + packet->data);
      return;
    }
    if (packet->eio != sio::EioType::Message) return;
    // Handled ahead of the login check further down, since this is the packet that logs a
    // connection in.
    if (packet->sio == sio::SioType::Connect) {
      Login(id, packet->nsp);
      return;
    }
    if (packet->sio != sio::SioType::Event) return;
    // The payload comes sealed, so it must be opened before it is parsed. A failure of either step
    // leaves a value that is not an array, and the one check below covers both.
    auto inner = sio::Open(packet->data);
    Json event = inner ? Json::parse(*inner, nullptr, false) : Json();
    if (!event.is_array() || event.empty() || !event[0].is_string()) {
      Log("dropped an event that is no sealed named array");
      SendAck(id, packet->ackId, Ack("ERROR_BAD_EVENT"));
      return;
    }
    if (player == 0) {
      SendAck(id, packet->ackId, Ack("ERROR_NOT_LOGGED_IN"));
      return;
    }
    // An exception from a store or from the JSON library ends here: the client is told of a server
    // error, and the connection stays open.
    try {
      SendAck(id, packet->ackId, Handle(id, player, userName, event));
    } catch (const std::exception& e) {
      Log(std::string("a request failed: ") + e.what());
      SendAck(id, packet->ackId, Ack("ERROR_SERVER"));
    }
  }

  // Answers an event of the form [name, room, arguments...]. Access to the room is settled before
  // the name is looked at, so the branches below need no check of their own; posting alone asks
  // for write access.
  Json Handle(ConnectionId id, int64_t player, const std::string& userName, const Json& event) {
    const std::string name = event[0].get<std::string>();
    if (event.size() < 2 || !event[1].is_string()) return Ack("ERROR_BAD_ROOM");
    const std::string room = event[1].get<std::string>();
    const bool write = name == "roomMessage";
    if (auto refusal = Refusal(room, player, write)) return Ack(*refusal);
    if (name == "roomJoin") {
      std::lock_guard lock(mutex);
      // Both sides are sets, so joining twice changes nothing.
      connections[id].rooms.insert(room);
      members[room].insert(id);
      return AckOk(1);
    }
    if (name == "roomLeave") {
      std::lock_guard lock(mutex);
      connections[id].rooms.erase(room);
      members[room].erase(id);
      return AckOk(1);
    }
    if (name == "roomRecentHistory") {
      std::vector<ChatStore::Stored> stored;
      database.Read([&](GameDatabase::Transaction& t) { stored = ChatStore::Recent(t, room, kRecentHistory); });
      return AckOk(Messages(stored));
    }
    if (name == "roomHistoryGet") {
      if (event.size() < 4 || !event[2].is_number_integer() || !event[3].is_number_integer()) return Ack("ERROR_BAD_ARGUMENTS");
      const int64_t after = event[2].get<int64_t>();
      // A negative limit becomes 0 and one above kMaxHistoryGet is cut to it, so a client cannot
      // ask for more in one request.
      const int64_t limit = std::clamp<int64_t>(event[3].get<int64_t>(), 0, kMaxHistoryGet);
      std::vector<ChatStore::Stored> stored;
      database.Read([&](GameDatabase::Transaction& t) { stored = ChatStore::After(t, room, after, limit); });
      return AckOk(Messages(stored));
    }
    if (name == "roomHistoryInfo") {
      Json info = {{"historyMaxGetMessages", kMaxHistoryGet}, {"historyMaxSize", ChatStore::kHistoryMaxSize}};
      database.Read([&](GameDatabase::Transaction& t) {
        info["historySize"] = ChatStore::Size(t, room);
        info["lastMessageId"] = ChatStore::LastId(t, room);
      });
      return AckOk(info);
    }
    if (name == "roomGetAccessList") {
      Json names = Json::array();
      std::lock_guard lock(mutex);
      // A player with several sockets in the room is listed once.
      std::set<std::string> seen;
      if (auto it = members.find(room); it != members.end())
        for (ConnectionId c : it->second)
          if (auto ci = connections.find(c); ci != connections.end() && seen.insert(ci->second.userName).second)
            names.push_back(ci->second.userName);
      return AckOk(names);
    }
    if (name == "roomMessage") return RoomMessage(id, player, userName, room, event);
    return Ack("ERROR_UNKNOWN_EVENT");
  }

  // Refuses in a fixed order: membership of the room, the form of the message, the account and its
  // rights, and last the rate. Only a message that passes them all is published.
  Json RoomMessage(ConnectionId id, int64_t player, const std::string& userName, const std::string& room, const Json& event) {
    {
      std::lock_guard lock(mutex);
      // Access to the room is not enough for posting; this connection must have joined it as well.
      if (!connections[id].rooms.count(room)) return Ack("ERROR_NOT_IN_ROOM");
    }
    if (event.size() < 3 || !event[2].is_object()) return Ack("ERROR_BAD_MESSAGE");
    const Json& m = event[2];
    // Tells three cases apart: a missing key counts as an empty string, a value that is no string
    // gives none, and a string is returned as it is.
    auto textOf = [&](const char* key) -> std::optional<std::string> {
      auto it = m.find(key);
      if (it == m.end()) return std::string();
      if (!it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    const auto text = textOf("textMessage"), meta = textOf("metaMessage");
    if (!text || !meta) return Ack("ERROR_BAD_MESSAGE");
    if (text->empty() && meta->empty()) return Ack("ERROR_EMPTY_MESSAGE");
    // The limit is in the units utf16::Length counts, not in bytes of the string.
    if (utf16::Length(*text) > static_cast<size_t>(kMaxTextLength)) return Ack("ERROR_TEXT_TOO_LONG");
    if (HasSizeOrQuadTag(*text)) return Ack("ERROR_TEXT_NOT_ALLOWED");
    std::optional<PlayerStore::Account> account;
    std::string refusal;
    // A return inside this lambda leaves only the read, so the reason is carried out in refusal
    // and answered after it.
    database.Read([&](GameDatabase::Transaction& t) {
      account = PlayerStore::Find(t, player);
      if (!account) {
        refusal = "ERROR_NO_ACCOUNT";
        return;
      }
      if (CPlayerInfo::GetAccountLevelFromTotalExp(account->exp) < kMinLevel) {
        refusal = "ERROR_CHAT_LOCKED";
        return;
      }
      if (meta->empty()) return;
      const std::string prefix = "sticker:";
      // "sticker:hello" looks up "hello". Without the prefix the iterator is end(), the same as
      // for an unknown sticker, so metaMessage can carry nothing but a known sticker.
      auto sticker = meta->rfind(prefix, 0) == 0 ? rules.stickerUnlock.find(meta->substr(prefix.size())) : rules.stickerUnlock.end();
      if (sticker == rules.stickerUnlock.end()) {
        refusal = "ERROR_BAD_META_MESSAGE";
        return;
      }
      // Each item on the list must be held in a quantity above 0; an empty list passes.
      for (const std::string& needed : sticker->second) {
        auto item = PlayerStore::FindItem(t, player, needed, "item");
        if (!item || item->quantity <= 0) refusal = "ERROR_STICKER_LOCKED";
      }
    });
    if (!refusal.empty()) return Ack(refusal);
    {
      std::lock_guard lock(mutex);
      // Comes last because WithinRate records the send: a message refused earlier uses up none of
      // the player's allowance.
      if (!WithinRate(player, Now())) return Ack("ERROR_RATE_LIMIT");
    }
    return AckOk(Publish(room, MessageOf(room, &*account, userName, *text, *meta)));
  }

  void Sweep() {
    // With an interval of 25000 ms and a time-out of 5000, a connection last heard 30000 ms ago
    // stays, and one at 30001 is closed.
    const int64_t now = Now(), limit = options.pingIntervalMs + options.pingTimeoutMs;
    // The ids are collected first, since OnClose takes the same mutex and removes entries from the
    // map walked here.
    std::vector<ConnectionId> silent;
    {
      std::lock_guard lock(mutex);
      for (const auto& [id, c] : connections)
        if (now - c.lastReceivedMs > limit) silent.push_back(id);
    }
    for (ConnectionId id : silent) {
      Log("closed a connection silent past the ping time-out");
      if (socket) socket->Close(id, "ping timeout");
      OnClose(id);
    }
  }
};

ChatEndpoint::ChatEndpoint(GameDatabase& database, TlsFiles tls, Options options)
    : state_(std::make_shared<State>(database, std::move(tls), std::move(options))) {}
ChatEndpoint::ChatEndpoint(GameDatabase& database, TlsFiles tls) : ChatEndpoint(database, std::move(tls), Options{}) {}

ChatEndpoint::~ChatEndpoint() { Stop(); }

bool ChatEndpoint::Start() {
  // Starting a running endpoint restarts it, which drops its connections.
  Stop();
  // The handlers below hold this plain pointer. That works because the destructor calls Stop()
  // before state_ is released.
  State* st = state_.get();
  st->rules = ReadRules();
  // The transport's own limit sits above the endpoint's, so an oversized request still gets its
  // refusal; past it the connection is closed.
  st->socket = std::make_unique<ChatSocketServer>(st->options.tls ? st->tls.serverCert : "",
                                                  st->options.tls ? st->tls.serverKey : "", 4 * kMaxFrameBytes);
  ChatSocketServer::Handlers h;
  h.open = [st](ConnectionId id) { st->OnOpen(id); };
  h.message = [st](ConnectionId id, const std::string& text) { st->OnMessage(id, text); };
  h.close = [st](ConnectionId id) { st->OnClose(id); };
  h.tick = [st] { st->Sweep(); };
  // The port of an earlier start goes before the one in the options, so a URL handed out before a
  // restart stays good.
  const int port = st->port ? st->port : st->options.port;
  if (!st->socket->Start(st->options.host, port, h, 1000)) {
    // With the socket gone, Stop() and Send() treat the endpoint as not started.
    st->socket.reset();
    return false;
  }
  st->port = st->socket->Port();
  return true;
}

void ChatEndpoint::Stop() {
  if (!state_->socket) return;
  // The transport is stopped before the lock is taken, because a handler still at work may need
  // the mutex to finish. The send times are kept, so a restart does not reset the limits.
  state_->socket->Stop();
  state_->socket.reset();
  std::lock_guard lock(state_->mutex);
  state_->connections.clear();
  state_->members.clear();
}

// The port is the real one only after a successful Start().
std::string ChatEndpoint::Url() const {
  return std::string(state_->options.tls ? "wss" : "ws") + "://localhost:" + std::to_string(state_->port) +
         "/socket.io/?EIO=3&transport=websocket";
}

int ChatEndpoint::Port() const { return state_->port; }

// Posts from the server's side, with or without a running socket, and skips the login, level, text
// and rate checks of RoomMessage. Gives none when the room refuses the player or the player has no
// account.
std::optional<int64_t> ChatEndpoint::Post(const std::string& room, int64_t playerId, const std::string& text) {
  State& st = *state_;
  if (st.Refusal(room, playerId, false)) return std::nullopt;
  std::optional<PlayerStore::Account> account;
  // Player 0 has no account to look up and posts as the system.
  if (playerId != 0) st.database.Read([&](GameDatabase::Transaction& t) { account = PlayerStore::Find(t, playerId); });
  if (playerId != 0 && !account) return std::nullopt;
  return st.Publish(room, st.MessageOf(room, account ? &*account : nullptr, playerId ? std::to_string(playerId) : "", text, ""));
}

void ChatEndpoint::PostSampleMessages(const std::string& language) {
  const bool chinese = language == "zh-cn";
  const char* welcome = chinese ? "欢迎来到示例游戏的聊天频道。请友善相待！"
                                : "Welcome to the sample game's chat. Be kind to each other!";
  const char* greeting = chinese ? "大家好！竞技场见。" : "Hello, everyone! Meet me in the arena.";
  State& st = *state_;
  const std::string world = std::string(ChatStore::kWorldRoomPrefix) + "0";
  int64_t eventSize = 0, worldSize = 0, rival = 0;
  // Fills only rooms that are empty, so a repeated call adds nothing. The sizes are taken here and
  // the posts follow after this transaction, since Publish opens a write of its own.
  st.database.Write([&](GameDatabase::Transaction& t) {
    eventSize = ChatStore::Size(t, ChatStore::kEventRoom);
    worldSize = ChatStore::Size(t, world);
    if (worldSize == 0) rival = PvpStore::EnsureSampleRival(t, st.Now());
  });
  // The event room carries announcements in the form the lobby's announcement manager reads.
  if (eventSize == 0)
    Post(ChatStore::kEventRoom, 0,
         Json{{"AnnouncementTypeString", "announcement"}, {"text", welcome},
              {"loopTime", 1}}
             .dump());
  // A rival of 0 is skipped, because Post would take it for the server and send the greeting as a
  // system message.
  if (worldSize == 0 && rival != 0) Post(world, rival, greeting);
}

void ChatEndpoint::SweepSilent() { state_->Sweep(); }

int32_t ChatEndpoint::Connections() const {
  std::lock_guard lock(state_->mutex);
  int32_t n = 0;
  // Sockets that are open but not logged in are left out.
  for (const auto& [id, c] : state_->connections)
    if (c.player != 0) ++n;
  return n;
}

}  // namespace server
