#pragma once
// The "GameEvent" API module: the list of timed game events, all of them or those of given ids.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"
#include "net/GameEvent.h"

class CGameServer::CGameEvent : public CGameServer::IGameServerModule {
 public:
  class CAPI_Fetch : public ServerRespond {
   public:
    std::optional<std::vector<::GameEvent>> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_Get : public ServerRespond {
   public:
    std::optional<std::vector<::GameEvent>> Respond;
    engine::IEnumerator Request(std::vector<std::string> eventIds);
  };

  explicit CGameEvent(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Get> API_Get();

  // Reads a reply's events into the request: an unreadable list becomes its error.
  static void ReadReply(ServerRespond& request, std::optional<std::vector<::GameEvent>>& respond);
};
