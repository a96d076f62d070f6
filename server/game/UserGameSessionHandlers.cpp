// "UserGameSession/API_session": the client's keep-alive while the lobby or a battle runs. The
// local server hands out no session rewards.
#include "server/GameHandlers.h"

namespace server {
namespace {

GameHandlers::Reply Session(const GameHandlers::Request&) { return GameHandlers::Reply::Ok(R"({"mess":{"product":[]}})"); }

}  // namespace

SERVER_GAME_HANDLER("UserGameSession/API_session", Session);

}  // namespace server
