#pragma once
// The exploration bases ("branches") as the server last sent them: per branch its level, the
// running level-up and the works of the units sent out, with the time arithmetic the explore
// pages show (time left, ended, the boost price, work places) and the steps that collect, cancel
// or boost one work and collect every ended work at once. Nothing is kept on the device; the
// "_branch" section writer of the branch API module is the only code that changes the state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/InsertionOrderedMap.h"
#include "core/crypto/CTime.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer_CGeneralServerItem.h"
#include "player/CPlayerInfo.h"

class CPlayerInfo::CBranch {
 public:
  using Items = std::vector<CGameServer::CGeneralServerItem>;
  // The key-value group that remembers, per unit inventory id, the id of the reminder scheduled
  // for the end of its work.
  static constexpr const char* kReminderGroup = "Notification_Branch";

  struct CWorkSchemeItem {
    std::string ItemId, Type;
    int32_t Quantity = 0;
  };

  // One unit on one work.
  class CWorkSchemeData {
   public:
    std::string SchemeId;
    std::string UnitInvId;
    CTime::LocalDateTime StartTime = CTime::MinValue;
    CTime::TimeSpan TimeNeeded{0};
    std::vector<CWorkSchemeItem> Items;

    // The end less the server time: negative once ended.
    CTime::TimeSpan GetTimeLeft() const;
    // Strictly after the end: a work exactly at its end has not ended yet.
    bool IsEnded() const;
    // Three magic bars a minute of the time left, rounded up; zero or less once ended.
    int32_t SkipMagicBarCount() const;

    // Collects this ended work; the callback hears success and the items the server gave.
    engine::IEnumerator Collect(bool showUI, std::function<void(bool, const CBranch::Items&)> callback) const;
    // Ends this work early.
    engine::IEnumerator Cancel(bool showUI, std::function<void(bool)> callback) const;
    // Finishes this work at once for that many magic bars.
    engine::IEnumerator Boost(bool showUI, int32_t magicBarCount, std::function<void(bool)> callback) const;
  };

  class CBranchData {
   public:
    std::string BranchId;
    CTime::LocalDateTime LevelUpStartTime = CTime::MinValue;
    CTime::TimeSpan LevelUpTimeNeeded{0};
    std::vector<CWorkSchemeData> Works;

    // The level the server sent, one more once a running level-up has passed its end.
    int32_t Level() const;
    void Level(int32_t level) { _level = level; }
    bool IsLevelUpInProgress() const;
    // Work places of a level (a level below 0: the current one); 0 outside levels 1 to 7.
    int32_t GetMaxSlot(int32_t level = -1) const;

   private:
    int32_t _level = 0;
  };

  // A unit's level before a collect, so that the summary can announce level-ups.
  struct UnitCacheData {
    std::string unitInvId;
    int32_t levelBefore = 0;
  };

  const InsertionOrderedMap<std::shared_ptr<CBranchData>>& GetAllExistingBranchesData() const { return branches; }
  // The stored branch, or a new empty one of that id (level 0, no works) that is not stored.
  std::shared_ptr<CBranchData> GetBranchData(std::string_view branchId) const;
  // The first work of any branch, in the order the branches arrived, of that unit.
  std::optional<CWorkSchemeData> GetWorkSchemeDataByUnit(std::string_view unitInvId) const;
  void CacheBranchData(std::shared_ptr<CBranchData> branch);
  void ClearBranchCache() { branches.Clear(); }

  // Collects the given works, or (without them) every ended work of the branch or, for an empty
  // branch id, of every branch; with sendAgain the units go out again on the same schemes. Both
  // callbacks run whatever the requests answer.
  engine::IEnumerator CollectAllWorks(std::string branchId, std::optional<std::vector<CWorkSchemeData>> works,
                                      bool sendAgain, std::function<void()> onCollected,
                                      std::function<void()> onSentAgain);
  // The rewards and the units' level-ups after a collect.
  // Asks whether to feed the units that are too tired for their work again, then opens the stamina
  // refill popup for them four at a time, each time until the player submits or closes it.
  engine::IEnumerator OfferStaminaRefill(std::vector<std::string> unitInvIds);
  engine::IEnumerator ShowSummary(Items items, std::vector<UnitCacheData> unitCaches);

  // Cancels the unit's scheduled reminder and forgets it; a remembered id that is no integer is
  // forgotten without cancelling anything.
  static void ClearReminder(const std::string& unitInvId);

 private:
  InsertionOrderedMap<std::shared_ptr<CBranchData>> branches;
};
