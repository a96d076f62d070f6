// The "UserInventory" module of the local game server: the whole inventory of the player.
#include <chrono>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"

namespace server {
namespace {

GameHandlers::Reply Fetch(const GameHandlers::Request& request) {
  // Filled inside the transaction callback but declared out here, because the reply is made only
  // after Write has returned.
  std::string json;
  request.Write([&](GameDatabase::Transaction& t) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Load comes first and shares the transaction with the reads below, so the items and both bar
    // values describe the same moment.
    PlayerStore::Load(t, request.PlayerId(), now);
    // The section is spliced in as finished JSON text.
    json = R"({"mess":{},"_inventory":)" +
           PlayerStore::InventorySection(PlayerStore::Items(t, request.PlayerId()),
                                         PlayerStore::MagicBars(t, request.PlayerId(), false),
                                         PlayerStore::MagicBars(t, request.PlayerId(), true), true) +
           "}";
  });
  return GameHandlers::Reply::Ok(json);
}

}  // namespace

SERVER_GAME_HANDLER("UserInventory/API_fetch", Fetch);

}  // namespace server
