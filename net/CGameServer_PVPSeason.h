#pragma once
// The "PVPSeason" API module: the arena's seasons, boards, players' season records and medals,
// the own defence and other players' defences, both histories, and the match cycle (the running
// match, the next opponent, resigning). Replies that hold a match keep it in the arena's match
// cache; the running match follows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/CGameServer.h"
#include "net/PVP.h"

class CGameServer::CPVPSeason : public CGameServer::IGameServerModule {
 public:
  class CAPI_FetchPVPSeason : public ServerRespond {
   public:
    std::optional<PVP::PVPSeasonResult> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_FetchScore : public ServerRespond {
   public:
    using FetchScoreParam = PVP::FetchScoreParam;
    std::optional<PVP::PvpRankResult> Respond;
    engine::IEnumerator Request(FetchScoreParam param);
  };
  class CAPI_FetchDefenseHistories : public ServerRespond {
   public:
    std::optional<PVP::MatchHistoryResult> Respond;
    engine::IEnumerator Request(std::string seasonId);
  };
  class CAPI_FetchAttackHistories : public ServerRespond {
   public:
    std::optional<PVP::MatchHistoryResult> Respond;
    engine::IEnumerator Request(std::string seasonId);
  };
  class CAPI_GetCurrentMatch : public ServerRespond {
   public:
    std::optional<PVP::MatchOpponentResult> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_ResignMatch : public ServerRespond {
   public:
    std::optional<PVP::MatchResignResult> Respond;
    engine::IEnumerator Request(int64_t matchId);
  };
  class CAPI_GetNextOpponent : public ServerRespond {
   public:
    std::optional<PVP::OpponentResult> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_UpdateDefense : public ServerRespond {
   public:
    std::optional<PVP::UpdateDefenseResult> Respond;
    engine::IEnumerator Request(PVP::PVPDefenseHouse defenseHouse);
  };
  class CAPI_GetDefense : public ServerRespond {
   public:
    std::optional<PVP::PVPDefense> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_GetDefenseTeam : public ServerRespond {
   public:
    std::optional<PVP::ConcreteDefenseHouse> Respond;
    engine::IEnumerator Request(std::optional<std::string> userId);
  };
  class CAPI_GetMedal : public ServerRespond {
   public:
    std::optional<PVP::PvpPlayerData> Respond;
    engine::IEnumerator Request(std::string userId, std::string seasonId);
  };

  explicit CPVPSeason(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_FetchPVPSeason> API_FetchPVPSeason();
  std::shared_ptr<CAPI_FetchScore> API_FetchScore();
  std::shared_ptr<CAPI_FetchDefenseHistories> API_FetchDefenseHistory();
  std::shared_ptr<CAPI_FetchAttackHistories> API_FetchAttackHistory();
  std::shared_ptr<CAPI_GetCurrentMatch> API_GetCurrentMatch();
  std::shared_ptr<CAPI_ResignMatch> API_ResignMatch();
  std::shared_ptr<CAPI_GetNextOpponent> API_GetNextOpponent();
  std::shared_ptr<CAPI_UpdateDefense> API_UpdateDefense();
  std::shared_ptr<CAPI_GetDefense> API_GetDefense();
  std::shared_ptr<CAPI_GetDefenseTeam> API_GetDefenseTeam();
  std::shared_ptr<CAPI_GetMedal> API_GetMedal();

  // Where the replies' matches and seasons are kept for the pages that read them later; the
  // arena installs them, and without them nothing is kept. A match comes with whether it is the
  // running one or the running one has ended; the seasons of a season fetch with the running and
  // coming season ids (the latest season is the first running one, else the first coming one).
  using MatchKeeper = std::function<void(const std::shared_ptr<PVP::Match>& match, bool current, bool clearCurrent)>;
  using SeasonKeeper = std::function<void(const PVP::PVPSeasonResult& seasons)>;
  static void SetKeepers(MatchKeeper keepMatch, SeasonKeeper keepSeasons);
};
