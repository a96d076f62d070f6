/*
 * Gives each referral call a request class of its own, made by a factory on the module. The caller
 * runs the request's Request coroutine to its end and then reads its Respond, which stays empty
 * when the call fails. Two reply records are declared here with their JSON keys; the status reply
 * comes from the shared referral records.
 */
#pragma once
// The "UserReferralCode" API module of the referral event: the player's status with their own
// code, entering a referrer's code, and claiming the milestone rewards the points reached.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/CGameServer.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "net/Referral.h"

class CGameServer::CUserReferralCode : public CGameServer::IGameServerModule {
 public:
  // An item a reply gave, in the replies' general item record.
  using ServerItem = CGameServer::CGeneralServerItem;

  class CAPI_GetReferralStatus : public ServerRespond {
   public:
    using GetReferralStatusRespond = ::Referral::GetReferralStatusRespond;
    std::optional<GetReferralStatusRespond> Respond;
    engine::IEnumerator Request(std::optional<std::string> eventId);
  };
  class CAPI_ApplyReferralCode : public ServerRespond {
   public:
    struct ApplyReferralCodeRespond {
      ::Referral::UserReferralCode Result;
      std::vector<ServerItem> ItemAdded;
      // Pairs each member with its JSON key, which differs in case: Result is read from "result".
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(ApplyReferralCodeRespond, Result).Key("result"),
                          CLIENT_FIELD(ApplyReferralCodeRespond, ItemAdded).Key("itemAdded")};
      }
    };
    std::optional<ApplyReferralCodeRespond> Respond;
    // The arguments are taken by value because the coroutine outlives the call that starts it; a
    // reference could dangle once it is suspended.
    engine::IEnumerator Request(std::optional<std::string> eventId, std::optional<std::string> code);
  };
  class CAPI_ClaimRewards : public ServerRespond {
   public:
    struct ClaimRewardsRespond {
      std::vector<std::string> AchievedMilestoneIds;
      std::vector<ServerItem> ItemAdded;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(ClaimRewardsRespond, AchievedMilestoneIds).Key("achievedMilestoneIds"),
                          CLIENT_FIELD(ClaimRewardsRespond, ItemAdded).Key("itemAdded")};
      }
    };
    std::optional<ClaimRewardsRespond> Respond;
    engine::IEnumerator Request(std::optional<std::string> eventId);
  };

  explicit CUserReferralCode(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  // Requests have to come from these factories: Request calls shared_from_this, which throws on an
  // object no shared_ptr owns.
  std::shared_ptr<CAPI_GetReferralStatus> API_GetReferralStatus();
  std::shared_ptr<CAPI_ApplyReferralCode> API_ApplyReferralCode();
  std::shared_ptr<CAPI_ClaimRewards> API_ClaimRewards();
};
