// The "GameEvent" module of the local game server: the sample game's running events, all of them
// or those of the ids asked for.
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/SampleEvents.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Reply Fetch(const Request&) { return Reply::Ok(R"({"mess":)" + SampleEvents::EventsJson(NowMs()) + "}"); }

Reply Get(const Request& request) {
  auto ids = nlohmann::json::parse(request.Text("eventIds"), nullptr, false);
  if (!ids.is_array()) return Reply::Error("ERROR_BAD_FIELD");
  std::set<std::string> wanted;
  for (const auto& id : ids) {
    if (!id.is_string()) return Reply::Error("ERROR_BAD_FIELD");
    wanted.insert(id.get<std::string>());
  }
  nlohmann::json out = nlohmann::json::array();
  for (auto& e : nlohmann::json::parse(SampleEvents::EventsJson(NowMs())))
    if (wanted.count(e["eventId"].get<std::string>())) out.push_back(std::move(e));
  return Reply::Ok(nlohmann::json{{"mess", std::move(out)}}.dump());
}

}  // namespace

SERVER_GAME_HANDLER("GameEvent/API_fetch", Fetch);
SERVER_GAME_HANDLER("GameEvent/API_get", Get);

}  // namespace server
