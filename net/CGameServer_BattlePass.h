/*
 * Declares one request class for each battle-pass call and a factory that hands it out. The
 * request classes build on ServerRespond, which holds the raw reply text and the error, and add a
 * typed Respond that stays empty until a reply has been accepted. Requests should come from the
 * factories, since these set the client reference without which Request ends at once.
 */
#pragma once
// The "BattlePass" API module: the passes, redeeming one reward or every open one, and boosting
// a pass to a higher level with magic bars.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/BattlePass.h"
#include "net/CGameServer.h"

class CGameServer::CBattlePass : public CGameServer::IGameServerModule {
 public:
  class CAPI_FetchBattlePass : public ServerRespond {
   public:
    struct FetchBattlePassRespond {
      std::vector<::BattlePass::BattlePass> BattlePasses;
      // Reads the passes and numbers each pass's levels from 0.
      static std::optional<FetchBattlePassRespond> FromJson(const std::string& json, std::string* error);
      static constexpr auto Fields() {
        // The key maps the reply's "battlePasses" to the member, whose name is spelled
        // differently; without it the two would not match by name.
        return record::FieldList{CLIENT_FIELD(FetchBattlePassRespond, BattlePasses).Key("battlePasses")};
      }
    };
    std::optional<FetchBattlePassRespond> Respond;
    engine::IEnumerator Request(std::optional<std::vector<std::string>> productIds);
  };
  class CAPI_RedeemAllBattlePassRewards : public ServerRespond {
   public:
    using APIRespond = ::BattlePass::RedeemRespond;
    // Both redeem calls answer with the same record type, so one reader serves a single reward and
    // all of them.
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::optional<std::string> battlePassId);
  };
  class CAPI_RedeemBattlePassItem : public ServerRespond {
   public:
    using APIRespond = ::BattlePass::RedeemRespond;
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::optional<std::string> battlePassId, ::BattlePass::BattlePassRewardType type,
                                int32_t index);
  };
  class CAPI_BoostBattlePassLevel : public ServerRespond {
   public:
    // Has no fields because nothing is taken from the reply; only the presence of Respond carries
    // meaning.
    struct APIRespond {
      static constexpr auto Fields() { return record::FieldList{}; }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::optional<std::string> battlePassId, int32_t targetLevel);
  };

  explicit CBattlePass(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  // Each call makes a new request object, so a Respond is never shared between two calls.
  std::shared_ptr<CAPI_FetchBattlePass> API_FetchBattlePass();
  std::shared_ptr<CAPI_RedeemAllBattlePassRewards> API_RedeemAllBattlePassRewards();
  std::shared_ptr<CAPI_RedeemBattlePassItem> API_RedeemBattlePassItem();
  std::shared_ptr<CAPI_BoostBattlePassLevel> API_BoostBattlePassLevel();
};
