#pragma once
// The battle passes the game server offers, kept from their start to the end of their redemption
// window, and the two PvP passes the arena shows: the latest one and the one before it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cache/IntervalDataCache.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "net/BattlePass.h"

class CBattlePassManager : public engine::MonoBehaviour {
 public:
  using Pass = ::BattlePass::BattlePass;

  // Passes by id, each under the window from its start to its grace end. Loading them all asks the
  // server for every pass and names the two PvP passes; single passes are not fetched.
  class BattlePassCache : public IntervalDataCacheManagerBase<Pass, std::string> {
   public:
    explicit BattlePassCache(CBattlePassManager* manager) : _manager(manager) {}
    // A cached pass of that id whose window holds the moment, both ends included.
    bool IsActive(const std::string& battlePassId);
    bool IsActive(const std::string& battlePassId, ::BattlePass::Instant moment);

   protected:
    engine::IEnumerator FetchAll() override;
    engine::IEnumerator Fetch(std::vector<std::string>) override;

   private:
    CBattlePassManager* _manager;
  };

  struct PvpPassIds {
    std::optional<std::string> latest, previous;
  };
  // Of the PvP passes whose window holds the moment, in the order given: the one with the latest
  // start and the one with the next latest; of equal starts the earlier in the list stays ahead.
  static PvpPassIds ChoosePvpPasses(const std::vector<std::shared_ptr<Pass>>& passes, ::BattlePass::Instant moment);

  // The passes, fetched again only when nothing was stored within the cache's expiry.
  engine::IEnumerator LoadAllBattlePasses() { return Cache.LoadAll(); }
  std::vector<std::shared_ptr<Pass>> GetAllBattlePasses() { return Cache.GetAll(); }

  const std::optional<std::string>& LatestPvpPassId() const { return latestPvpPassId_; }
  const std::optional<std::string>& PreviousPvpPassId() const { return previousPvpPassId_; }
  // Keeps the passes of a reply in order (a pass whose grace end lies before its start is skipped,
  // with a log line) and names the two PvP passes at the moment.
  void StorePasses(const std::vector<Pass>& passes, ::BattlePass::Instant moment);

  BattlePassCache Cache{this};

 private:
  std::optional<std::string> latestPvpPassId_, previousPvpPassId_;
};
