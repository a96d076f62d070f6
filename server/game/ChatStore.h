#pragma once
// What the game server keeps for the chat endpoint, in its own database: the chat tokens it hands
// out with a login or a chat-token request (kept as digests, bound to the player, with their
// expiry) and each room's bounded history of messages.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class ChatStore {
 public:
  // The world rooms ("default_0" ...) and the one event room of the server's announcements.
  static constexpr int32_t kWorldRooms = 3;
  static constexpr const char* kWorldRoomPrefix = "default_";
  static constexpr const char* kEventRoom = "event_0";
  static constexpr const char* kGuildRoomPrefix = "guild_";
  // How long a chat token is good for.
  static constexpr int64_t kTokenLifetimeMs = 6 * 3600 * 1000;
  // Messages kept per room.
  static constexpr int64_t kHistoryMaxSize = 1000;

  // A fresh token for the player (letters and digits only), kept as its digest; answers the
  // members a login or chat-token reply carries for it: the chat URL, the token and its expiry
  // (Unix seconds), the world room of roomNumber (modulo the room count), the event room, the
  // room count and number, and the list of world channels, named in the language the request
  // gave ("zh-cn" reads Chinese, any other English). An empty chatUrl gives no chat.
  static std::string ReplyMembers(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs, const std::string& chatUrl,
                                  int64_t roomNumber, const std::string& language = "en");
  // The player a live token was given to, or none.
  static std::optional<int64_t> PlayerOfToken(GameDatabase::Transaction& t, const std::string& token, int64_t nowMs);

  // Adds a message (its stored JSON object text without "id") to the room's history and answers
  // the id it got, one more than the room's last; the oldest beyond the bound are dropped.
  static int64_t Append(GameDatabase::Transaction& t, const std::string& room, const std::string& body);
  struct Stored {
    int64_t id = 0;
    std::string body;
  };
  // The newest count messages of the room, oldest first.
  static std::vector<Stored> Recent(GameDatabase::Transaction& t, const std::string& room, int64_t count);
  // At most limit messages after id, oldest first.
  static std::vector<Stored> After(GameDatabase::Transaction& t, const std::string& room, int64_t id, int64_t limit);
  static int64_t LastId(GameDatabase::Transaction& t, const std::string& room);
  static int64_t Size(GameDatabase::Transaction& t, const std::string& room);
};

}  // namespace server
