#pragma once
// What the player's account says of guilds, from the guild module's tables: the guild the player
// is in and its join requests, as the "_user" section carries them ("guild", "guildRequestList"),
// so the client knows its guild after every guild change and after a new login.
#include <cstdint>
#include <string>

#include "server/GameDatabase.h"

namespace server {

class GuildStore {
 public:
  // The player's guild id, 0 for none.
  static int64_t GuildOf(GameDatabase::Transaction& t, int64_t playerId);
  // The player's join requests as a JSON array text of {"guildId", "requestDate", "status"}.
  static std::string RequestListJson(GameDatabase::Transaction& t, int64_t playerId);
  // Keeps the account's guild in step with the membership and answers the "_user" members of
  // both, as a JSON object text.
  static std::string SyncUser(GameDatabase::Transaction& t, int64_t playerId);
};

}  // namespace server
