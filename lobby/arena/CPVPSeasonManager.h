#pragma once
// The arena's seasons and the player's own PvP state: the seasons and the one the client treats as
// current, the player's saved defence, the running match and the matches the replies brought.
// Requests run on the global manager's object, so they end even when the page that asked closes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/cache/ExpirableDataCache.h"
#include "engine/object/MonoBehaviour.h"
#include "net/PVP.h"

class CPVPSeasonManager : public engine::MonoBehaviour {
 public:
  // Matches by id: the defence history, then the attack history, of the latest season. Replies
  // that hold a match (the current match, the next opponent, a resign) keep theirs here too.
  class CMatchHistoryCache : public ExpirableDataCacheManagerBase<PVP::Match, int64_t> {
   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<int64_t>) override { co_return; }
  };

  // Board pages keyed by (season, query, board type, guild). A load asks for its first key only.
  using LeaderboardKey = std::tuple<std::string, PVP::QueryType, PVP::QueryRankType, int64_t>;
  class CLeaderboardCache : public ExpirableDataCacheManagerBase<PVP::PvpRankResult, LeaderboardKey> {
   protected:
    engine::IEnumerator FetchAll() override { co_return; }
    engine::IEnumerator Fetch(std::vector<LeaderboardKey> keys) override;
  };

  // Other players' defence teams by user id, one request each.
  class CDefenseHouseCache : public ExpirableDataCacheManagerBase<PVP::ConcreteDefenseHouse, std::string> {
   protected:
    engine::IEnumerator FetchAll() override { co_return; }
    engine::IEnumerator Fetch(std::vector<std::string> userIds) override;
  };

  // Players' season records keyed by (user id, season id), one request per distinct pair.
  using PlayerDataKey = std::pair<std::string, std::string>;
  class CPlayerDataCache : public ExpirableDataCacheManagerBase<PVP::PvpPlayerData, PlayerDataKey> {
   protected:
    engine::IEnumerator FetchAll() override { co_return; }
    engine::IEnumerator Fetch(std::vector<PlayerDataKey> keys) override;
  };

  // Seasons by id. Loading them all asks the server for its seasons, keeps each and chooses the
  // latest (ChooseLatestSeason).
  class CSeasonCache : public ExpirableDataCacheManagerBase<PVP::PVPSeason, std::string> {
   public:
    // A cached season of that id whose start and end enclose the server time, both included.
    bool IsActive(const std::string& seasonId);
    bool IsActive(const std::string& seasonId, PVP::Instant serverTime);

   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<std::string>) override { co_return; }
  };

  // The player's own defence, keyed by the player's id; one request answers it.
  class CDefenseCache : public ExpirableDataCacheManagerBase<PVP::PVPDefense, std::string> {
   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<std::string>) override { co_return; }
  };

  // The season a reply's lists name as the latest, tried in the order: a current one running by
  // its dates (both ends strict), a current one running, a current one preparing, a next one
  // running, then preparing (earliest start first), a previous one running, then preparing
  // (latest start first), and finally any current (latest start), next (earliest) or previous
  // (latest) one. Ids whose season the reply lacks are skipped; none when nothing fits.
  static std::optional<std::string> ChooseLatestSeason(const PVP::PVPSeasonResult& result, PVP::Instant serverTime);

  // Id of the latest PvP season, or none while no season is known.
  const std::optional<std::string>& LatestSeasonId() const { return latestSeasonId_; }
  void LatestSeasonId(std::optional<std::string> value) { latestSeasonId_ = std::move(value); }
  const std::optional<std::string>& CurrentSeasonId() const { return latestSeasonId_; }

  // Every cached season, fresh or stale.
  std::vector<std::shared_ptr<PVP::PVPSeason>> GetAllSeasons() { return SeasonCache.GetAll(); }
  // The seasons, fetched again only when the cache was not filled within its expiry.
  engine::IEnumerator LoadAllSeasons() { return SeasonCache.LoadAll(); }
  // The player's own defence, fetched again under the same rule.
  engine::IEnumerator LoadDefense() { return DefenseCache.LoadAll(); }
  // The player's own record in the latest season (MyRank), fetched again when stale.
  engine::IEnumerator LoadMyCurrentRank();
  // Makes sure the records of these players in the latest season are cached.
  engine::IEnumerator LoadCurrentRanks(std::vector<std::string> userIds);
  // Saves the defence on the server unless it equals the one held; the saved one is held then.
  // A refused save shows its error and keeps the defence held; err (when given) hears the code.
  engine::IEnumerator UpdateDefense(std::optional<PVP::PVPDefenseHouse> house, std::shared_ptr<std::string> err = nullptr);

  // The player's saved defence, or none while none is saved or known.
  const std::shared_ptr<PVP::PVPDefense>& MyDefense() const { return myDefense_; }
  void MyDefense(std::shared_ptr<PVP::PVPDefense> value) { myDefense_ = std::move(value); }

  // The running match, or none.
  const std::shared_ptr<PVP::Match>& CurrentMatch() const { return currentMatch_; }
  void CurrentMatch(std::shared_ptr<PVP::Match> value) { currentMatch_ = std::move(value); }

  // The player's own record in the latest season, or none.
  const std::shared_ptr<PVP::PvpPlayerData>& MyRank() const { return myRank_; }
  void MyRank(std::shared_ptr<PVP::PvpPlayerData> value) { myRank_ = std::move(value); }

  // The score change of the defences the player has not seen yet, from the defence history, or
  // none; its reader clears it.
  std::optional<PVP::UncheckedChange> UncheckedChange;
  // A defence history reply's unchecked change replaces the held one; a reply without one leaves
  // it as it was.
  void TakeUncheckedChange(const PVP::MatchHistoryResult& reply);

  // Set by a ranked battle's entry and by a resign; the arena's pages refresh what they hold when
  // they see it.
  bool EnteredBattle = false;

  CMatchHistoryCache MatchHistoryCache;
  CSeasonCache SeasonCache;
  CDefenseCache DefenseCache;
  CLeaderboardCache LeaderboardCache;
  CDefenseHouseCache DefenseHouseCache;
  CPlayerDataCache PlayerDataCache;

 private:
  std::optional<std::string> latestSeasonId_;
  std::shared_ptr<PVP::Match> currentMatch_;
  std::shared_ptr<PVP::PVPDefense> myDefense_;
  std::shared_ptr<PVP::PvpPlayerData> myRank_;
};
