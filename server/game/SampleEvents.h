#pragma once
// The timed events of the sample game on the local game server: a spring event (a stamina
// discount, an event-hub page and its shop), a referral campaign, a store pack (the starter pack)
// and the season's battle pass.
// Their windows are placed around the time asked for, so they are running whenever the server is.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

class SampleEvents {
 public:
  struct Item {
    std::string itemId, type;
    int32_t quantity;
  };

  static constexpr const char* kReferralEventId = "ev_referral";
  // A milestone's id is its place in the list, from 0, as the client numbers them: its claimed
  // flag is "<event id>_m<id>".
  struct Milestone {
    int32_t id, pointCount;
    std::vector<Item> rewards;
  };
  struct Referral {
    int32_t maxRefereeCount;
    int32_t requiredUserLevel, pointPerReferee;
    std::vector<Item> refereeRewards;
    std::vector<Milestone> milestones;
  };
  static const Referral& ReferralCampaign();

  struct Reward {
    int32_t pointNeeded;
    std::vector<Item> freeItems, paidItems;
  };
  struct Pass {
    std::string battlePassId, productId, seasonId;
    int64_t timeStartMs, timeEndMs, graceTimeEndMs;
    Item progressItem;
    std::vector<Reward> rewards;
    int32_t magicBarPerPoint;
  };
  static std::vector<Pass> BattlePasses(int64_t nowMs);
  static std::string PassJson(const Pass& pass);

  // The JSON array of the events running at nowMs.
  static std::string EventsJson(int64_t nowMs);
};

}  // namespace server
