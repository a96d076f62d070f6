#pragma once
// The local game server's whole "_forge" section of a player: forge experience, bought slots,
// every running request and the all-time summaries, as the forge's fetch sends it and as the
// login's whole state carries it, so a client that starts again sees its running requests at once.
#include <cstdint>
#include <string>

#include "server/GameDatabase.h"

namespace server {

class ForgeStore {
 public:
  static std::string WholeSection(GameDatabase::Transaction& t, int64_t playerId);
};

}  // namespace server
