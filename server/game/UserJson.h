#pragma once
// A player as other players see it: the public record that "user/API_getUser" lists, which other
// replies carry too (the next opponent's user, for one).
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/GameDatabase.h"

namespace server {

// None for a player id the store does not know.
std::optional<nlohmann::json> PublicUser(GameDatabase::Transaction& t, int64_t playerId);

}  // namespace server
