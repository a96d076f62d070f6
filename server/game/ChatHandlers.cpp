// The game server's side of the chat: "Chat/API_authToken" hands the player a fresh chat token
// with the chat's address and rooms (the world room of the asked room number, the event room),
// as the login reply does.
#include <chrono>

#include "server/GameHandlers.h"
#include "server/game/ChatStore.h"

namespace server {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

GameHandlers::Reply AuthToken(const GameHandlers::Request& request) {
  const int64_t roomNumber = request.Int("roomNumber", 0);
  std::string members;
  request.Write([&](GameDatabase::Transaction& t) {
    members = ChatStore::ReplyMembers(t, request.PlayerId(), NowMs(), request.EditionRules().chatUrl, roomNumber,
                                      request.Text("lang", ""));
  });
  return GameHandlers::Reply::Ok("{\"mess\":" + members + "}");
}

}  // namespace

SERVER_GAME_HANDLER("Chat/API_authToken", AuthToken);

}  // namespace server
