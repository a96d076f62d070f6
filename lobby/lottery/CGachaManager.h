#pragma once
// The lottery pools the game server offers, kept for two minutes before they are fetched again,
// the player's per-pool free-draw times, and the daily draw maximum the server announces. The
// server alone draws and charges; what this answers only decides what the lottery page shows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "engine/object/MonoBehaviour.h"
#include "net/CGameServer.h"
#include "net/GachaData.h"

class CGachaManager : public engine::MonoBehaviour {
 public:
  using Instant = CGameServer::Instant;

  // The pools by id, in the server's order; fetching a list of ids is not supported.
  class GachaCache : public ExpirableDataCacheManagerBase<GachaData, std::string> {
   public:
    CGachaManager* gachaManager = nullptr;

   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<std::string> ids) override;
  };

  CGachaManager() { cache.gachaManager = this; }

  // Fetches the pool list unless the cache changed within its two minutes.
  engine::IEnumerator LoadAll() { return cache.LoadAll(); }
  // Every cached pool in the order the server listed them.
  std::vector<std::shared_ptr<GachaData>> GetAll() { return cache.GetAll(); }
  // A cached pool of that id that is open at the server's current time, both ends included.
  bool IsActive(const std::string& poolId);
  bool IsActive(const std::string& poolId, Instant serverNow);

  // Refreshes the per-pool free-draw times; a failed request keeps the previous ones.
  engine::IEnumerator FetchUserInfo();
  // Whether the pool's free single draw is due: only the two standard pools have one, once per
  // calendar day of the server's zone, the day starting at 00:00.
  bool IsTodayFree(const std::string& poolId) const;
  bool IsTodayFree(const std::string& poolId, Instant serverNow) const;

  int32_t MaxDailyGacha() const { return maxDailyGacha_; }
  void MaxDailyGacha(int32_t value) { maxDailyGacha_ = value; }

  const std::optional<std::unordered_map<std::string, Instant>>& gachaUserInfo() const { return gachaUserInfo_; }
  void gachaUserInfo(std::unordered_map<std::string, Instant> value) { gachaUserInfo_ = std::move(value); }

  // Fetches of the pool list sent so far (the cache's reuse shows in it).
  int32_t PoolFetchCount() const { return poolFetches_; }

  GachaCache cache;

 private:
  std::optional<std::unordered_map<std::string, Instant>> gachaUserInfo_;
  int32_t maxDailyGacha_ = 0;
  int32_t poolFetches_ = 0;
};
