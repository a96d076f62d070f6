#pragma once
// The "UserGameProgress" API module: telling the server that the client runs the next step of a
// progress modifier, and asking it to grant a progress flag. Neither reply carries a record; what
// the server grants arrives in the reply's save-data sections (the granted flags in "_inventory").
#include <memory>
#include <string>

#include "net/CGameServer.h"

class CGameServer::CGameProgress : public CGameServer::IGameServerModule {
 public:
  class CAPI_Submit : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string gameProgressId);
  };
  class CAPI_SetProgressFlag : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string flag);
  };

  explicit CGameProgress(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Submit> API_SubmitProgress();
  std::shared_ptr<CAPI_SetProgressFlag> API_SetProgressFlag();
};
