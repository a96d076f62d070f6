#pragma once
// A battle pass: a season's track of reward levels climbed by collecting a progress item, free
// for everybody and paid for those who bought the pass. What the player reached, bought and
// redeemed is not kept here: it is read from the player's items (the progress item and flag
// items), which the replies' sections keep current.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_Purchase.h"
#include "net/HeldItem.h"
#include "net/TypedItem.h"

class CSON;

namespace BattlePass {

using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

enum class BattlePassType : int32_t { PvpPass = 0 };
// The two tracks.
enum class BattlePassRewardType : int32_t { Free = 0, Paid = 1 };

}  // namespace BattlePass

template <>
struct EnumNameTable<BattlePass::BattlePassType> {
  static constexpr EnumEntry<BattlePass::BattlePassType> entries[] = {{BattlePass::BattlePassType::PvpPass, "pvpPass"}};
};
template <>
struct EnumNameTable<BattlePass::BattlePassRewardType> {
  static constexpr EnumEntry<BattlePass::BattlePassRewardType> entries[] = {
      {BattlePass::BattlePassRewardType::Free, "free"}, {BattlePass::BattlePassRewardType::Paid, "paid"}};
};

namespace BattlePass {

struct RewardItem : CountableItem {
  std::optional<bool> ExpireOnBpEnd;  // the item expires when the pass ends
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RewardItem, ItemId).Key("itemId"), CLIENT_FIELD(RewardItem, Type).Key("type"),
                      CLIENT_FIELD(RewardItem, Quantity).Key("quantity"),
                      CLIENT_FIELD(RewardItem, ExpireOnBpEnd).Key("expireOnBpEnd")};
  }
};

// One level of the pass.
struct Reward {
  int32_t PointNeeded = 0;
  std::vector<RewardItem> FreeItems;
  std::vector<RewardItem> PaidItems;
  int32_t Index = 0;  // the level's place in the pass, from 0; set when the pass is read
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Reward, PointNeeded).Key("pointNeeded"), CLIENT_FIELD(Reward, FreeItems).Key("freeItems"),
                      CLIENT_FIELD(Reward, PaidItems).Key("paidItems"), CLIENT_FIELD(Reward, Index).Mark(record::kIgnore)};
  }
};

struct BattlePassParam {
  int32_t MagicBarPerPoint = 0;  // what one missing point costs when boosting
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(BattlePassParam, MagicBarPerPoint).Key("magicBarPerPoint")}; }
};

// The reply of both redeem requests.
struct RedeemRespond {
  std::vector<std::string> rewardFlagIds;  // the flag items of the rewards redeemed
  std::vector<CGameServer::CPurchase::CPurchasedItem> itemAdded;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RedeemRespond, rewardFlagIds), CLIENT_FIELD(RedeemRespond, itemAdded)};
  }
};

class BattlePass {
 public:
  using Item = HeldItem;

  std::string BattlePassId;
  std::string ProductId;
  std::string SeasonId;
  Instant TimeStart{};
  Instant TimeEnd{};       // end of collecting
  Instant GraceTimeEnd{};  // end of redeeming
  BattlePassType Type = BattlePassType::PvpPass;
  TypedItem ProgressItem;
  std::vector<RewardItem> Items;
  std::vector<Reward> Rewards;
  std::shared_ptr<CSON> Lock;  // not used by the client
  BattlePassParam Param;
  bool Availability = false;

  const std::string& GetCacheId() const { return BattlePassId; }
  // The cache keeps a pass until its rewards can no longer be redeemed.
  Instant GetTimeStart() const { return TimeStart; }
  Instant GetTimeEnd() const { return GraceTimeEnd; }
  bool IsActive() const;
  bool IsRewardRedeemable() const;
  int32_t LevelCount() const { return static_cast<int32_t>(Rewards.size()); }

  std::shared_ptr<Item> GetPlayerOwnedPointItem() const;
  int32_t GetPlayerOwnedPoint() const;
  std::shared_ptr<Item> GetPlayerBattlePassItem() const;
  bool IsPurchasedByPlayer() const;
  // The last level whose points are reached; 0 also when none is.
  int32_t GetPlayerBattlePassLevel() const;
  // -1 for a level at or beyond LevelCount.
  int32_t GetPointNeededForLevel(int32_t level) const;
  int32_t GetPointNeededToBoostToLevel(int32_t targetLevel) const;
  int32_t GetMagicBarNeededToBoostToLevel(int32_t targetLevel) const;
  // The flag item that records a redeemed reward: "_flag_<pass>_<index>_<track>".
  std::string RedeemedFlagId(const Reward& reward, BattlePassRewardType track) const;
  bool IsRedeemed(const Reward& reward, BattlePassRewardType track) const;
  // Whether the window is open, the reward not yet redeemed and its points reached; a paid-track
  // reward passes without the pass bought (the server refuses it then).
  bool IsRedeemable(const Reward& reward, BattlePassRewardType track) const;
  // The first reward not redeemed in the player's track; none when all are.
  const Reward* GetNextLockedReward() const;

  // The redeem and boost requests with a loading box, the error-code box on failure, and on
  // success the callback and (for redeems) the presentation of the received items.
  engine::IEnumerator CoRedeemAllBattlePassRewards(std::function<void(const RedeemRespond&)> callback);
  engine::IEnumerator CoRedeemBattlePassItem(BattlePassRewardType track, int32_t level,
                                             std::function<void(const RedeemRespond&)> callback);
  engine::IEnumerator CoBoostBattlePassLevel(int32_t targetLevel, std::function<void()> callback);

  // Presents the items a redeem gave (the interface's acquisition presentations, equal items
  // merged); the interface installs it, and without it nothing is shown.
  using ReceivedItemsPresenter = std::function<void(const std::vector<CGameServer::CPurchase::CPurchasedItem>& items)>;
  static void SetReceivedItemsPresenter(ReceivedItemsPresenter presenter);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BattlePass, BattlePassId).Key("battlePassId"),
                      CLIENT_FIELD(BattlePass, ProductId).Key("productId"),
                      CLIENT_FIELD(BattlePass, SeasonId).Key("seasonId"),
                      CLIENT_FIELD(BattlePass, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(BattlePass, TimeEnd).Key("timeEnd"),
                      CLIENT_FIELD(BattlePass, GraceTimeEnd).Key("graceTimeEnd"),
                      CLIENT_FIELD(BattlePass, Type).Key("type"),
                      CLIENT_FIELD(BattlePass, ProgressItem).Key("progressItem"),
                      CLIENT_FIELD(BattlePass, Items).Key("items"),
                      CLIENT_FIELD(BattlePass, Rewards).Key("rewards"),
                      CLIENT_FIELD(BattlePass, Lock).Key("lock"),
                      CLIENT_FIELD(BattlePass, Param).Key("param"),
                      CLIENT_FIELD(BattlePass, Availability).Key("availability")};
  }
};

}  // namespace BattlePass
