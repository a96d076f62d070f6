#pragma once
// What other modules of the local game server read of a player's treasure boxes.
#include <cstdint>
#include <optional>
#include <string>

#include "server/GameDatabase.h"

namespace server {

class TreasureBoxStore {
 public:
  // The prizes still to draw in every phase of the box (INT32_MAX for a box that never ends);
  // none for a box the server does not have.
  static std::optional<int32_t> PrizesLeft(GameDatabase::Transaction& t, int64_t playerId, const std::string& boxId);
};

}  // namespace server
