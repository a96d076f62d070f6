#pragma once
// The chat endpoint of the local server set: socket.io over Engine.IO revision 3 on a WebSocket
// of its own loopback port (over TLS under the set's authority), for the game server's players.
//
// Login: the namespace CONNECT carries "userName=<player id>&token=<chat token>"; the token must
// be one the game server handed that player (ChatStore) and still live, and a player has at most
// two connections. The endpoint answers "loginConfirmed" or "loginRejected"; a rejected login
// ends the login the socket had, and takes it out of its rooms. Every event the
// client sends comes in its envelope; each is answered with the acknowledgement [error, result].
//
// Rooms: the world rooms and the event room of ChatStore, and "guild_<id>", which only a member
// of that guild joins, reads or writes, checked against the guild tables on every request. The
// event room is read-only for players; any other room is refused.
//
// Messages: the endpoint sets "timestamp", "author" and "id" and takes "authorName", "titleId"
// and "iconId" from the account it holds, never from the message. It refuses a text over 140
// UTF-16 units or holding size or quad tags, a meta message other than a sticker the sender has
// unlocked, a frame over 16 KiB, a player below level 2, and more than the "Chat" limits (five a
// ten seconds, twelve a minute by default). A connection silent past the ping interval and
// time-out is closed.
//
// Threads: the socket's handlers run on the endpoint's own thread; Post and SweepSilent may be
// called from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/TestCertificates.h"

namespace server {

class GameDatabase;

class ChatEndpoint {
 public:
  struct Options {
    bool tls = true;
    std::string host = "127.0.0.1";
    int port = 0;
    int64_t pingIntervalMs = 25000;
    int64_t pingTimeoutMs = 60000;
    int32_t maxConnectionsPerUser = 2;
    // Milliseconds since 1970 UTC; the system clock when empty (tests set their own).
    std::function<int64_t()> clock;
  };

  static constexpr int32_t kMaxTextLength = 140;  // UTF-16 units
  static constexpr size_t kMaxFrameBytes = 16 * 1024;
  static constexpr int64_t kRecentHistory = 50;
  static constexpr int64_t kMaxHistoryGet = 100;
  static constexpr int32_t kMinLevel = 2;

  ChatEndpoint(GameDatabase& database, TlsFiles tls, Options options);
  ChatEndpoint(GameDatabase& database, TlsFiles tls);
  ~ChatEndpoint();
  ChatEndpoint(const ChatEndpoint&) = delete;
  ChatEndpoint& operator=(const ChatEndpoint&) = delete;

  // Binds the port (the same one again after a Stop) and starts the thread.
  bool Start();
  void Stop();
  // "wss://localhost:<port>/socket.io/?EIO=3&transport=websocket" (ws:// without TLS).
  std::string Url() const;
  int Port() const;

  // Posts a message to a room as the service (playerId 0: an announcement, marked "system") or
  // as a stored player, to everyone in it; answers its id, none when the room is unknown.
  std::optional<int64_t> Post(const std::string& room, int64_t playerId, const std::string& text);
  // The sample game's first messages, posted once into an empty history: an announcement in the
  // event room and the sample rival's greeting in the first world room, written in the language
  // (a language code of the sample's texts, "en" or "zh-cn"; another reads as English).
  void PostSampleMessages(const std::string& language = "en");
  // Closes every connection that has been silent past the ping interval and time-out.
  void SweepSilent();
  // Logged-in connections now.
  int32_t Connections() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace server
