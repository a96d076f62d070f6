#pragma once
// The arena's seasons: the latest season, the running match and the matches the replies brought.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CPVPSeasonManager : public engine::MonoBehaviour {
 public:
  // Matches by id. They arrive only inside replies (the current match, the next opponent, a
  // resign, the histories), so the cache has nothing of its own to fetch.
  class CMatchHistoryCache : public ExpirableDataCacheManagerBase<PVP::Match, int64_t> {
   protected:
    engine::IEnumerator FetchAll() override { co_return; }
    engine::IEnumerator Fetch(std::vector<int64_t>) override { co_return; }
  };

  // Seasons by id, as the season replies brought them. Loading them all asks the server for its
  // seasons, whose reply keeps each here and names the latest.
  class CSeasonCache : public ExpirableDataCacheManagerBase<PVP::PVPSeason, std::string> {
   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<std::string>) override { co_return; }
  };

  // Id of the latest PvP season, or none while no season is known.
  const std::optional<std::string>& LatestSeasonId() const { return latestSeasonId_; }
  void LatestSeasonId(std::optional<std::string> value) { latestSeasonId_ = std::move(value); }

  // The running match, or none.
  const std::shared_ptr<PVP::Match>& CurrentMatch() const { return currentMatch_; }
  void CurrentMatch(std::shared_ptr<PVP::Match> value) { currentMatch_ = std::move(value); }

  // Set by a ranked battle's entry; the arena's pages refresh what they hold when they see it.
  bool EnteredBattle = false;

  CMatchHistoryCache MatchHistoryCache;
  CSeasonCache SeasonCache;

 private:
  std::optional<std::string> latestSeasonId_;
  std::shared_ptr<PVP::Match> currentMatch_;
};
