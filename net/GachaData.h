#pragma once
// One lottery pool as the game server lists it: what it draws, when it is open, the weights of
// its rarity tiers and items, what each draw button costs, and the parameters its page reads.
// The server alone draws; the client shows the weights.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/RecordFields.h"

class CSON;

class GachaData {
 public:
  using LocalDateTime = CTime::LocalDateTime;

  // One item of a tier: its rate is the cumulative upper bound inside the tier.
  struct ItemPoolItem {
    int32_t rate = 0;
    std::string itemId;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(ItemPoolItem, rate), CLIENT_FIELD(ItemPoolItem, itemId)};
    }
  };
  // One rarity tier: its rate is the cumulative upper bound on the pool's scale.
  struct GachaPoolItem {
    int32_t rate = 0;
    std::vector<ItemPoolItem> pool;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(GachaPoolItem, rate), CLIENT_FIELD(GachaPoolItem, pool)};
    }
  };
  struct GachaPoolPriceItem {
    std::string itemId;
    std::string type;
    std::string quantity;  // a decimal integer as text
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(GachaPoolPriceItem, itemId), CLIENT_FIELD(GachaPoolPriceItem, type),
                        CLIENT_FIELD(GachaPoolPriceItem, quantity)};
    }
  };
  // One draw button: count draws per press, paid with the first price entry.
  struct GachaPoolPrice {
    int32_t count = 1;
    std::vector<GachaPoolPriceItem> price;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(GachaPoolPrice, count), CLIENT_FIELD(GachaPoolPrice, price)};
    }
  };

  virtual ~GachaData() = default;

  std::string poolId;
  std::string gachaType;
  std::string itemType;  // "unit" or "weapon"
  // Milliseconds since 1970 UTC as decimal text; "0" for an open end.
  std::string timeStart;
  std::string timeEnd;
  std::vector<GachaPoolItem> pool;
  std::vector<GachaPoolPrice> price;
  // Read by the pool-list request from the element's "param"; never null once filled.
  std::shared_ptr<CSON> param;

  const LocalDateTime& timeStartDate() const { return timeStartDate_; }
  void timeStartDate(LocalDateTime v) { timeStartDate_ = v; }
  const LocalDateTime& timeEndDate() const { return timeEndDate_; }
  void timeEndDate(LocalDateTime v) { timeEndDate_ = v; }

  // A pool with either end "0" is open at all times.
  bool hasTimeLimit() const { return timeStart != "0" && timeEnd != "0"; }
  virtual LocalDateTime GetTimeStart() const { return hasTimeLimit() ? timeStartDate_ : LocalDateTime::min(); }
  virtual LocalDateTime GetTimeEnd() const { return hasTimeLimit() ? timeEndDate_ : LocalDateTime::max(); }
  virtual std::string GetCacheId() const { return poolId; }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GachaData, poolId), CLIENT_FIELD(GachaData, gachaType),
                      CLIENT_FIELD(GachaData, itemType), CLIENT_FIELD(GachaData, timeStart),
                      CLIENT_FIELD(GachaData, timeEnd),  CLIENT_FIELD(GachaData, pool),
                      CLIENT_FIELD(GachaData, price)};
  }

 private:
  LocalDateTime timeStartDate_{};
  LocalDateTime timeEndDate_{};
};
