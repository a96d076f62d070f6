/*
 * Declares one request class for the events and one for a board; each keeps its decoded reply in
 * Respond, empty until a reply has been read.
 */
#pragma once
// The "WantedBoss" API module: the wanted-boss events and their boards of players and guilds.
#include <memory>
#include <optional>

#include "net/CGameServer.h"
#include "net/WantedBoss.h"

class CGameServer::CWantedBoss : public CGameServer::IGameServerModule {
 public:
  class CAPI_FetchWantedBoss : public ServerRespond {
   public:
    std::optional<::WantedBoss::WantedBossApiResult> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_FetchScore : public ServerRespond {
   public:
    using FetchScoreParam = ::WantedBoss::FetchScoreParam;
    std::optional<::WantedBoss::WantedBossLeaderboard> Respond;
    // The parameters are taken by value, so they stay valid while the coroutine is suspended.
    engine::IEnumerator Request(FetchScoreParam param);
  };

  explicit CWantedBoss(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_FetchWantedBoss> API_FetchWantedBoss();
  std::shared_ptr<CAPI_FetchScore> API_FetchScore();
};
