#pragma once
// The records of a referral event: a player's entry with their own code, the event's parameters
// with the referee requirements and the referrer's milestones, and the status reply the
// milestones are tested against.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "net/TypedItem.h"

namespace Referral {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

// A record without members: what the server puts under it is skipped.
struct Param {
  static constexpr auto Fields() { return record::FieldList{}; }
};

struct UserReferralCode {
  int32_t Id = 0;
  std::string UserId;
  std::string EventId;
  std::string Code;
  std::optional<std::string> ReferrerUserId;  // none while the player entered no code
  std::optional<Instant> ReferralTime;
  int32_t BonusScore = 0;
  ::Referral::Param Param;
  bool Availability = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UserReferralCode, Id).Key("id"),
                      CLIENT_FIELD(UserReferralCode, UserId).Key("userId"),
                      CLIENT_FIELD(UserReferralCode, EventId).Key("eventId"),
                      CLIENT_FIELD(UserReferralCode, Code).Key("code"),
                      CLIENT_FIELD(UserReferralCode, ReferrerUserId).Key("referrerUserId"),
                      CLIENT_FIELD(UserReferralCode, ReferralTime).Key("referralTime"),
                      CLIENT_FIELD(UserReferralCode, BonusScore).Key("bonusScore"),
                      CLIENT_FIELD(UserReferralCode, Param).Key("param"),
                      CLIENT_FIELD(UserReferralCode, Availability).Key("availability")};
  }
};

// What a referee must reach to count, and the points it gives.
struct Requirement {
  int32_t UserLevel = 0;
  int32_t Point = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Requirement, UserLevel).Key("userLevel"), CLIENT_FIELD(Requirement, Point).Key("point")};
  }
};

// The reply of a status request.
struct GetReferralStatusRespond {
  UserReferralCode Self;
  int32_t RefereeCount = 0;
  int32_t ReferralPoint = 0;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GetReferralStatusRespond, Self).Key("self"),
                      CLIENT_FIELD(GetReferralStatusRespond, RefereeCount).Key("refereeCount"),
                      CLIENT_FIELD(GetReferralStatusRespond, ReferralPoint).Key("referralPoint")};
  }
};

// One of the referrer's reward steps.
struct Milestone {
  int32_t Id = 0;
  std::string EventId;
  int32_t PointCount = 0;
  std::string MailTitle;
  std::string MailContent;
  std::vector<CountableItem> Rewards;

  // The flag item that marks the milestone claimed: "<event id>_m<id>".
  std::string FlagId() const { return EventId + "_m" + std::to_string(Id); }
  bool IsRewardClaimable(const GetReferralStatusRespond& status) const { return status.ReferralPoint >= PointCount; }
  // The player holds the flag item, whatever its quantity.
  bool IsRewardClaimed() const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Milestone, Id),
                      CLIENT_FIELD(Milestone, EventId),
                      CLIENT_FIELD(Milestone, PointCount).Key("pointCount"),
                      CLIENT_FIELD(Milestone, MailTitle).Key("mailTitle"),
                      CLIENT_FIELD(Milestone, MailContent).Key("mailContent"),
                      CLIENT_FIELD(Milestone, Rewards).Key("rewards")};
  }
};

// The parameters of a referral event (a game event's "referral").
struct ReferralEventParam {
  int32_t MaxRefereeCount = 0;
  int32_t TopRefereeCount = 0;
  std::vector<Requirement> Requirements;
  std::vector<CountableItem> RefereeRewards;
  std::string RefereeMailTitle;
  std::string RefereeMailContent;
  std::vector<Milestone> Milestones;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ReferralEventParam, MaxRefereeCount).Key("maxRefereeCount"),
                      CLIENT_FIELD(ReferralEventParam, TopRefereeCount).Key("topRefereeCount"),
                      CLIENT_FIELD(ReferralEventParam, Requirements).Key("requirements"),
                      CLIENT_FIELD(ReferralEventParam, RefereeRewards).Key("refereeRewards"),
                      CLIENT_FIELD(ReferralEventParam, RefereeMailTitle).Key("refereeMailTitle"),
                      CLIENT_FIELD(ReferralEventParam, RefereeMailContent).Key("refereeMailContent"),
                      CLIENT_FIELD(ReferralEventParam, Milestones).Key("milestones")};
  }
};

}  // namespace Referral
