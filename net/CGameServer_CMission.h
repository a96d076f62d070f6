/*
 * Declares a module that hands out submit requests; the caller runs the request's coroutine and
 * reads its result afterwards.
 */
#pragma once
// The "UserMission" API module: reports finished missions and receives their rewards.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"

class CGameServer::CMission : public CGameServer::IGameServerModule {
 public:
  class CAPI_Submit : public ServerRespond {
   public:
    struct APIRespond {
      std::vector<CGeneralServerItem> itemGets;
    };
    engine::IEnumerator Request(std::vector<std::string> missionId);
    // Stays unset after an error or a reply without text, so test it before use.
    std::optional<APIRespond> Respond;
  };

  explicit CMission(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Submit> API_Submit();
};
