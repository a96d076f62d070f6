/*
 * Merges the sections of a server reply into the player state held by CPlayerInfo. Install hands
 * each section writer of CGameServer its merge function; the writer calls it with the parsed
 * section. The account, login-event and treasure-box merges finish within the call, while the
 * others are coroutines that own their copy of the section and can spread the work over frames.
 * The inventory-like ones load the saved record first, empty it for a complete section ("clear"),
 * write the entries and mark the result dirty. Player state can be replaced during a pause, so it
 * is looked up or compared again before further use.
 */
#include "player/ServerSections.h"

#include <limits>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/crypto/CTime.h"
#include "core/tasks/CB_Coroutine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "net/CGameServer_CBranch.h"
#include "net/CGameServer_CForge.h"
#include "net/CGameServer_CTreasureBox.h"
#include "net/CGameServer_FriendList.h"
#include "net/CGameServer_Inventory.h"
#include "net/CGameServer_LoginEvent.h"
#include "net/CGameServer_Mailbox.h"
#include "net/CGameServer_TeamFormation.h"
#include "net/CGameServer_UnitInventory.h"
#include "net/CGameServer_User.h"
#include "net/CGameServer_WeaponInventory.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CFriendList.h"
#include "player/CPlayerInfo_CLoginEvent.h"
#include "player/CPlayerInfo_CMailbox.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CTreasureBox.h"
#include "player/SavedEntryIndex.h"
#include "services/analytics/TASDKHelper.h"

namespace {

constexpr const char* kSectionsLogCategory = "CGameServer";

// The callback lives in a function-local static, so it is constructed on first use and does not
// depend on the order in which static objects of different source files are initialized.
std::function<void()>& ResourcesRefresh() {
  static std::function<void()> refresh;
  return refresh;
}
// A registry reset drops the callback, so a later merge does not call into objects that the
// callback had captured.
const engine::ResetRegistry::Registration kReset_ServerSections_ResourcesRefresh("ServerSections.ResourcesRefresh",
                                                                                 [] { ResourcesRefresh() = nullptr; });

// A steady clock does not jump when the device's time is changed, so differences between two
// readings can be held against a frame budget. The value itself is no calendar time.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- "_user": the signed-in account ----

using Self = CPlayerInfo::CAccountInfo_Self;
using CUser = CGameServer::CUser;

// A time of a reply that the calendar cannot hold is logged and leaves the value as it was: one
// bad field must not end the task that merges the reply, nor keep the rest of it from the player.
void JsTime(CTime::LocalDateTime& into, const std::string& text, const char* field) {
  try {
    // The assignment happens only once the parse has returned, so a throw leaves the target
    // untouched. For a freshly built entry that means the field keeps its default.
    into = CTime::DateTimeParseFromJsTime(std::string_view(text));
  } catch (const std::out_of_range&) {
    CLog::Error(std::string("The reply's ") + field + " is not a time the calendar holds: " + text);
  }
}


Self::GuildRequest ToGuildRequest(const CUser::ModifiedSave::GuildRequest& r) {
  Self::GuildRequest out;
  out.GuildId = r.guildId;
  JsTime(out.RequestData, r.requestDate, "guild request date");
  // A status text outside the three known ones, an empty one included, counts as NOT_REQUESTED;
  // the request itself still goes into the list.
  out.Status = r.status == "pending"     ? Self::ERequestStatus::PENDING
               : r.status == "rejected"  ? Self::ERequestStatus::REJECTED
               : r.status == "cancelled" ? Self::ERequestStatus::CANCELLED
                                         : Self::ERequestStatus::NOT_REQUESTED;
  return out;
}

Self::UserStatus ToUserStatus(const CUser::ModifiedSave::UserStatus& s) {
  using namespace std::chrono;
  Self::UserStatus out;
  // The wire value is taken as milliseconds since the Unix epoch and stays in system time, unlike
  // the account's other times, which are converted to local date-times.
  out.Expire = sys_time<milliseconds>(milliseconds(s.expire));
  // An unknown type becomes NoStatus, and the entry is kept rather than dropped.
  out.Type = s.type == "muted" ? Self::UserStatusType::Muted
             : s.type == "banned" ? Self::UserStatusType::Banned
                                  : Self::UserStatusType::NoStatus;
  return out;
}

void MergeUser(CUser& writer, const CUser::ModifiedSave& ms) {
  // Without a player there is nothing to merge into, and the section is dropped. There is no pause
  // in this function, so the pointer stays usable to its end.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  // The files on the device must be this player's before any of its sections is merged.
  if (!ms.id.empty()) info->OnPlayerIdentified(ms.id);
  Self& a = *info->AccountInfo();
  // In a partial section an empty text, a negative number or an unset optional means "not sent"
  // and keeps the old value. In a complete one the same values are written: an empty name keeps
  // the old name in a partial section but blanks it in a complete one. Zero counts as sent, so a
  // partial guild of 0 overwrites the old guild.
  const bool all = ms.clear;
  if (all || !ms.id.empty()) {
    // The game server object holds its own copy of the user id, so both are set together; if it is
    // gone, only the account is updated.
    if (CGameServer* gs = writer.GameServer.Get()) gs->UserId = ms.id;
    a.PlayerId = ms.id;
  }
  if (all || !ms.name.empty()) a.PlayerName(ms.name);
  if (all || !ms.title.empty()) a.Title.SetTitleId(ms.title);
  if (all || !ms.message.empty()) a.PlayerMessage(ms.message);
  if (all || !ms.lastLoginTime.empty()) JsTime(a.LastLoginTime, ms.lastLoginTime, "last login time");
  if (all || !ms.lastLogoutTime.empty()) JsTime(a.LastLogoutTime, ms.lastLogoutTime, "last logout time");
  // Unlike the login times, an unreadable creation time does not keep the old value but falls back
  // to MinValue.
  if (all || !ms.createdAt.empty()) a.CreatedAt = CUser::ParseDateTimeText(ms.createdAt).value_or(CTime::MinValue);
  if (all || ms.guild >= 0) a.Guild = ms.guild;
  // A list that is sent replaces the old one whole; it is never merged entry by entry. An empty
  // list that was sent clears it even in a partial section, whereas an unset one leaves it alone.
  if (all || ms.guildRequestList) {
    a.GuildRequestList.clear();
    if (ms.guildRequestList)
      for (const auto& r : *ms.guildRequestList) a.GuildRequestList.push_back(ToGuildRequest(r));
  }
  if (all || ms.status) {
    a.Status.clear();
    if (ms.status)
      for (const auto& s : *ms.status) a.Status.push_back(ToUserStatus(s));
  }
  if (all || !ms.favUnit.empty()) a.FavoriteUnit(ms.favUnit);
  if (all || ms.favUnitAccessoryIds) a.FavoriteUnitAccessoryIds = ms.favUnitAccessoryIds.value_or(std::vector<std::string>{});
  if (all || ms.exp >= 0) a.PlayerExp(ms.exp);
  if (all || ms.stamina >= 0) a._Stamina = ms.stamina;
  if (all || ms.staminaSetTime >= 0) {
    // Seconds past what the calendar holds would overflow on the way to milliseconds.
    bool read = ms.staminaSetTime <= std::numeric_limits<int64_t>::max() / 1000;
    // The parse result goes through a local, so the stored time changes only when both the range
    // test and the conversion succeeded. The largest accepted input is 9223372036854775 seconds,
    // which still fits 64 bits after the multiplication; the calendar may refuse it all the same,
    // and then the catch takes over.
    CTime::LocalDateTime set = CTime::MinValue;
    if (read) try {
        set = CTime::DateTimeParseFromJsTime(ms.staminaSetTime * 1000);
      } catch (const std::out_of_range&) {
        read = false;
      }
    if (read) a._StaminaSetTime = Self::SecondsSinceYearOne(set);
    else CLog::Error("The reply's stamina set time is not a time the calendar holds: " + std::to_string(ms.staminaSetTime));
  }
  // A complete section without "param" leaves the cards as they are: it says nothing of them.
  if (ms.param) {
    if (all || ms.param->lifeCard) a.IsLifeCard = ms.param->lifeCard;
    if (all || !ms.param->monthCard.empty()) JsTime(a.MonthCardExpireTime, ms.param->monthCard, "month card");
    if (all || !ms.param->monthBattleCard.empty()) JsTime(a.MonthBattleCardExpireTime, ms.param->monthBattleCard, "month battle card");
  }
  // This runs for each merged section, also one without an id; a partial section then passes the
  // id the account already holds.
  TASDKHelper::login(a.PlayerId);
}

// ---- "_inventory": the item inventory ----

using InventoryWriter = CGameServer::CInventory;
using PlayerInventory = CPlayerInfo::CInventory;
using EItemType = PlayerInventory::EItemType;
using EInventoryType = PlayerInventory::EInventoryType;

PlayerInventory::SavedItem ToSaved(const InventoryWriter::Item& item) {
  PlayerInventory::SavedItem saved;
  saved.InvId = item.invId;
  saved.ItemId = item.itemId;
  saved.Quantity = item.quantity;
  saved.TimeEnd = item.timeEnd;
  return saved;
}

// Gives a borrowed pointer, or null without player state. It must not be carried over a pause
// unchecked, since the player state may be another one afterwards, so the coroutines below call
// this again.
PlayerInventory* TheInventory() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->Inventory().get() : nullptr;
}

// The box is taken by value because the loop keeps pointers to its lists across pauses. The life
// times are only borrowed: the caller must keep that vector alive and unmoved until this coroutine
// has ended.
engine::IEnumerator Combine(InventoryWriter::Inventory box, int32_t period,
                            const std::vector<InventoryWriter::ItemLifeTime>* lifeTimes) {
  int64_t reading = NowMs();
  const auto p = static_cast<EInventoryType>(period);
  for (auto [list, type] : {std::pair{&box.unit, EItemType::unit}, std::pair{&box.weapon, EItemType::weapon},
                            std::pair{&box.item, EItemType::item}, std::pair{&box.flag, EItemType::flag}}) {
    for (size_t i = 0; i < list->size(); ++i) {
      // The clock is read only before every fifth entry (0, 5, 10 and so on), so up to five
      // entries run between two tests and a batch can pass the budget by that much. The count
      // starts anew with each list, while the reading carries on across them.
      if (i % 5 == 0) {
        const int64_t now = NowMs();
        if (now - reading > InventoryWriter::kFrameBudgetMs) {
          reading = now;
          co_yield nullptr;
        }
      }
      InventoryWriter::Item& entry = (*list)[i];
      // A life time sent for the same inventory id overrides the item's own end time before the
      // item is cached. The first match wins, and an item without a match keeps its end time.
      if (lifeTimes)
        for (const auto& lt : *lifeTimes)
          if (lt.invId == entry.invId) {
            entry.timeEnd = lt.timeEnd;
            break;
          }
      // Looked up for each entry, since the pause above may have left another player state or
      // none. With none the rest of the box is dropped.
      PlayerInventory* inventory = TheInventory();
      if (!inventory) co_return;
      inventory->CacheItem(ToSaved(entry), type, p);
    }
  }
}

engine::IEnumerator Remove(InventoryWriter::Inventory box) {
  int64_t reading = NowMs();
  for (auto [list, type] : {std::pair{&box.unit, EItemType::unit}, std::pair{&box.weapon, EItemType::weapon},
                            std::pair{&box.item, EItemType::item}, std::pair{&box.flag, EItemType::flag}}) {
    for (size_t i = 0; i < list->size(); ++i) {
      if (i % 5 == 0) {
        const int64_t now = NowMs();
        if (now - reading > InventoryWriter::kFrameBudgetMs) {
          reading = now;
          co_yield nullptr;
        }
      }
      PlayerInventory* inventory = TheInventory();
      if (!inventory) co_return;
      // Removals touch the regular inventory only. The daily and weekly ones are emptied as a
      // whole through clearDaily and clearWeekly.
      inventory->RemoveCacheItem(ToSaved((*list)[i]), type, EInventoryType::REGULAR);
    }
  }
}

// The budget reading is kept on the writer instead of in this coroutine, so the update pass and
// the remove pass share it. The writer is held by reference and must outlive the coroutine; the
// list is owned.
engine::IEnumerator LifeTimes(InventoryWriter& writer, std::vector<InventoryWriter::ItemLifeTime> lifeTimes, bool remove) {
  for (size_t i = 0; i < lifeTimes.size(); ++i) {
    if (i % 5 == 0) {
      const int64_t now = NowMs();
      if (now - writer._timeNow > InventoryWriter::kFrameBudgetMs) {
        writer._timeNow = now;
        co_yield nullptr;
      }
    }
    PlayerInventory* inventory = TheInventory();
    if (!inventory) co_return;
    if (remove)
      inventory->RemoveItemLifeTime(lifeTimes[i].invId);
    else
      inventory->UpdateItemLifeTime(lifeTimes[i].invId, lifeTimes[i].timeEnd);
  }
}

engine::IEnumerator MergeInventory(InventoryWriter& writer, InventoryWriter::ModifiedSave ms) {
  PlayerInventory* inventory = TheInventory();
  if (!inventory) co_return;
  co_yield inventory->Load();
  // Loading may take frames, so the pointer from before it is not trusted and is fetched again.
  // The record is asked for only now, and a missing one ends the merge before anything is changed.
  inventory = TheInventory();
  if (!inventory) co_return;
  auto record = inventory->GetRawData();
  if (!record) co_return;

  if (ms.clear) {
    // The cache and the saved record are emptied together before any item is added; otherwise old
    // items would stay beside the complete set.
    inventory->CleanCache();
    record->Inventory = {};
    record->InventoryDaily = {};
    record->InventoryWeekly = {};
    record->MagicBarFree = ms.magicBarFree;
    record->MagicBarPaid = ms.magicBarPaid;
    // Both optionals are reset first, so a complete section that leaves out the channel amounts
    // ends with none instead of the old ones.
    record->ChannelMagicBarFree.reset();
    record->ChannelMagicBarPaid.reset();
    if (ms.channelMagicBarFree)
      record->ChannelMagicBarFree.emplace(ms.channelMagicBarFree->begin(), ms.channelMagicBarFree->end());
    if (ms.channelMagicBarPaid)
      record->ChannelMagicBarPaid.emplace(ms.channelMagicBarPaid->begin(), ms.channelMagicBarPaid->end());
  } else {
    // In a partial section a negative amount means it was not sent, while 0 is a real balance and
    // is written. The channel amounts are not merged per channel: emplace throws away the old
    // content and builds it from the section, so a channel missing there is gone.
    if (ms.magicBarPaid >= 0) record->MagicBarPaid = ms.magicBarPaid;
    if (ms.channelMagicBarPaid)
      record->ChannelMagicBarPaid.emplace(ms.channelMagicBarPaid->begin(), ms.channelMagicBarPaid->end());
    if (ms.magicBarFree >= 0) record->MagicBarFree = ms.magicBarFree;
    if (ms.channelMagicBarFree)
      record->ChannelMagicBarFree.emplace(ms.channelMagicBarFree->begin(), ms.channelMagicBarFree->end());
  }
  if (ms.clearDaily) inventory->ClearDailyCache();
  if (ms.clearWeekly) inventory->ClearWeeklyCache();
  // The inventory time is noted once, after all the clears that were asked for, and not at all
  // when nothing was cleared.
  if (ms.clear || ms.clearDaily || ms.clearWeekly) inventory->CacheInventoryTime();

  // Points into the section held in this coroutine's frame. All three Combine steps read through
  // it, so the list may be moved away only after them, as the LifeTimes step does.
  const std::vector<InventoryWriter::ItemLifeTime>* lifeTimes = ms.itemLifeTime ? &*ms.itemLifeTime : nullptr;
  if (ms.inventory) co_yield Combine(std::move(*ms.inventory), static_cast<int32_t>(EInventoryType::REGULAR), lifeTimes);
  if (ms.inventoryDaily) co_yield Combine(std::move(*ms.inventoryDaily), static_cast<int32_t>(EInventoryType::DAILY), lifeTimes);
  if (ms.inventoryWeekly)
    co_yield Combine(std::move(*ms.inventoryWeekly), static_cast<int32_t>(EInventoryType::WEEKLY), lifeTimes);
  // Removals come after all additions, so a regular item both added and removed by one section
  // ends up removed. Life times follow last, on the inventory as it then stands.
  if (ms.inventoryRemove) co_yield Remove(std::move(*ms.inventoryRemove));
  if (ms.itemLifeTime) co_yield LifeTimes(writer, std::move(*ms.itemLifeTime), false);
  if (ms.itemLifeTimeRemove) co_yield LifeTimes(writer, std::move(*ms.itemLifeTimeRemove), true);

  // The steps above may have paused or stopped early for want of a player, so the inventory is
  // fetched once more before it is marked.
  inventory = TheInventory();
  if (!inventory) co_return;
  // The counts shown change with the reply, not with the next page the player opens.
  if (const auto& refresh = ResourcesRefresh()) refresh();
  inventory->SetDirty();
  // The inventory is marked dirty by every merge that gets here, but saved only when more than
  // kSaveInterval has passed since the last save from here. The time is noted before the save
  // starts, so a merge that arrives while it runs does not start a second one.
  const float now = engine::Time::time();
  if (now - writer.cacheTime > InventoryWriter::kSaveInterval) {
    writer.cacheTime = now;
    co_yield inventory->Save();
  }
}

// ---- "_unit" and "_weapon": the saved inventories of raised entries ----

// Unix seconds on the unit save record's base: local seconds since 0001-01-01.
int64_t ToSaveSeconds(int32_t unixSeconds) {
  try {
    // The value is widened before the multiplication: 1700000000 seconds times 1000 does not fit
    // 32 bits. Unix second 0 on a device set to UTC gives 62135596800, the seconds from year 1 to
    // 1970; other zones shift it by their offset.
    const auto local = CTime::DateTimeParseFromJsTime(static_cast<int64_t>(unixSeconds) * 1000);
    return std::chrono::duration_cast<std::chrono::seconds>(local - CTime::MinValue).count();
  } catch (const std::exception&) {
    // A time that cannot be converted becomes 0, which on this base is the same moment as
    // MinValue.
    return 0;
  }
}

// A section's unit into the save record: the times on its base of local seconds since 0001-01-01.
void SetSaveData(const CGameServer::CUnitInventory::Unit& u, CPlayerInfo::CUnitInventory::SavedUnit& s) {
  // The id must be written here, because FindOrAdd appends entries without one and its index later
  // checks that the entry at a stored position carries the id looked for.
  s.InvId = u.invId;
  s.UnitId = u.unitId;
  s.TotalExp = u.totalExp;
  s.SkillLevel = u.skillLevel;
  s.Passive1Level = u.passive1Level;
  s.Passive2Level = u.passive2Level;
  s.DefenseLevel = u.defenseLevel;
  s.BreakLevel = u.breakLevel;
  s.Stamina = u.stamina;
  s.StaminaSetTime = ToSaveSeconds(u.staminaSetTime);
  s.ExtraStarLevel = u.extraStarLevel;
  s.Favorability = u.favorability;
  s.ExploreStamina = u.exploreStamina;
  s.ExploreTimeEnd = ToSaveSeconds(u.exploreTimeEnd);
  s.WeaponInvIds = u.weaponInvIds;
  s.AccessoryIds = u.accessoryIds;
  // Only 0 and 1 are taken as a mode. With any other value a known unit keeps its saved mode and a
  // new one the record's default, while the other fields are still overwritten.
  if (u.explore == 0 || u.explore == 1) s.ExploreMode = u.explore;
}

void SetSaveData(const CGameServer::CWeaponInventory::Weapon& w, CPlayerInfo::CWeaponInventory::SavedWeapon& saved) {
  saved.Quality = w.quality;
  saved.InvId = w.invId;
  saved.ActionId = w.actionId;
}

// What sets the two kinds apart: how their inventory is reached and kept, what a spent budget
// waits on, and what a pause may find changed. The unit merge waits on the section share of the
// frame and goes on with a replaced player state that holds the same saved record; the weapon
// merge waits a frame and stops at any replaced inventory.
struct UnitKind {
  using Writer = CGameServer::CUnitInventory;
  using Cache = CPlayerInfo::CUnitInventory;
  using Saved = Cache::SavedUnit;
  // Read by Resumed at compile time to choose which rule applies after a pause.
  static constexpr bool kFollowsReplacedCache = true;
  static Cache* The() {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info ? info->UnitInventory().get() : nullptr;
  }
  static std::vector<Saved>& List(CSaveManager::UnitInventory_SaveFile& record) { return record.Units; }
  static void ClearCache(Cache& cache) { cache.ClearUnitCache(); }
  static void CacheEntry(Cache& cache, const Saved& saved) { cache.CacheUnit(saved); }
  static engine::YieldValue Pause() { return CGameServer::SectionMergeBudget().Pause(); }
};

struct WeaponKind {
  using Writer = CGameServer::CWeaponInventory;
  using Cache = CPlayerInfo::CWeaponInventory;
  using Saved = Cache::SavedWeapon;
  static constexpr bool kFollowsReplacedCache = false;
  static Cache* The() {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    return info ? info->WeaponInventory().get() : nullptr;
  }
  static std::vector<Saved>& List(CSaveManager::WeaponInventory_SaveFile& record) { return record.Weapons; }
  static void ClearCache(Cache& cache) { cache.ClearCache(); }
  static void CacheEntry(Cache& cache, const Saved& saved) { cache.CacheWeapon(saved); }
  static engine::YieldValue Pause() { return nullptr; }
};

// The merge both kinds share: the saved inventory is loaded, a complete section ("clear")
// empties the cache and the saved list, and each entry finds its saved one by inventory id (a
// new one starts from the record's defaults), takes the section's values and is cached anew, a
// few entries per frame within the writer's budget.
template <class Kind>
class RaisedEntriesMerge {
 public:
  using Cache = typename Kind::Cache;
  using Saved = typename Kind::Saved;

  // Merged() is false when it stopped: no player state, no record, or a pause found them changed.
  template <class Entry>
  engine::IEnumerator Run(bool clear, const std::vector<Entry>& entries) {
    // Runs as a coroutine on this object and reads the entries by reference, so the caller must
    // keep both alive until it ends. MergeUnits and MergeWeapons do so by holding the merge and
    // the section in their own frames while they wait.
    cache_ = Kind::The();
    if (!cache_) co_return;
    co_yield cache_->Load();
    cache_ = Kind::The();
    if (!cache_) co_return;
    record_ = cache_->GetRawData();
    if (!record_) co_return;

    reading_ = NowMs();
    std::vector<Saved>& list = Kind::List(*record_);
    if (clear) {
      Kind::ClearCache(*cache_);
      list.clear();
    }
    // Built after the clear, so it never refers to entries that have just been dropped.
    SavedEntryIndex<Saved> saved(list);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (Spent(i)) {
        co_yield Kind::Pause();
        if (!Resumed()) co_return;
      }
      const Entry& e = entries[i];
      // A complete section starts from an empty list, so each entry is appended without a lookup;
      // an id sent twice would then be saved twice. In a partial section the second one overwrites
      // the first. The reference is valid only until the list grows again, so it is filled and
      // cached at once.
      Saved& entry = clear ? list.emplace_back() : saved.FindOrAdd(e.invId);
      SetSaveData(e, entry);
      Kind::CacheEntry(*cache_, entry);
    }
    // Set only after the last entry, so an early stop leaves it false and the callers skip their
    // save. No entries at all also counts as merged, which lets a bare clear be saved.
    merged_ = true;
  }

  // Whether the budget is spent before the i-th entry (tested before every fifth); the clock
  // starts again when it is.
  bool Spent(size_t i) {
    // MergeWeapons calls this for its removals too, so adding and removing are measured by one
    // clock.
    if (i % 5 != 0) return false;
    const int64_t now = NowMs();
    if (now - reading_ <= Kind::Writer::kFrameBudgetMs) return false;
    reading_ = now;
    return true;
  }
  // After a pause: whether the merge goes on with what it found.
  bool Resumed() {
    if constexpr (Kind::kFollowsReplacedCache) {
      // The new cache is adopted, so later units go into the one now in use, but only if it holds
      // the very record this merge is writing to. Otherwise the list reference in Run would belong
      // to a record no longer in use.
      cache_ = Kind::The();
      return cache_ && cache_->GetRawData() == record_;
    } else {
      // The pointer is compared first: only if it is still the current inventory may it be
      // followed to ask for its record.
      return Kind::The() == cache_ && cache_->GetRawData() == record_;
    }
  }

  bool Merged() const { return merged_; }
  Cache* cache() const { return cache_; }
  const auto& record() const { return record_; }

 private:
  Cache* cache_ = nullptr;
  // Keeps what GetRawData returned at the start, both to reach the saved list and to tell after a
  // pause whether the record is still the same.
  decltype(std::declval<Cache&>().GetRawData()) record_;
  int64_t reading_ = 0;
  bool merged_ = false;
};

engine::IEnumerator MergeUnits(CGameServer::CUnitInventory& writer, CGameServer::CUnitInventory::ModifiedSave ms) {
  RaisedEntriesMerge<UnitKind> merge;
  co_yield merge.Run(ms.clear, ms.units);
  if (!merge.Merged()) co_return;
  // Taken after the merge, since a pause may have switched it to a replaced inventory.
  CPlayerInfo::CUnitInventory* units = merge.cache();
  units->SetDirty();
  const float now = engine::Time::time();
  if (now - writer.cacheTime > CGameServer::CUnitInventory::kSaveInterval) {
    writer.cacheTime = now;
    co_yield units->Save();
  }
}

engine::IEnumerator MergeWeapons(CGameServer::CWeaponInventory&, CGameServer::CWeaponInventory::ModifiedSave ms) {
  RaisedEntriesMerge<WeaponKind> merge;
  co_yield merge.Run(ms.clear, ms.weapons);
  if (!merge.Merged()) co_return;
  CPlayerInfo::CWeaponInventory* weapons = merge.cache();
  // The saved list loses the removed ones too, or they would come back at the next start: in
  // one pass once the cache has dropped them all.
  std::unordered_set<std::string> removed;
  // Removals follow the additions, so a weapon that one section both adds and removes ends up
  // removed.
  for (size_t i = 0; i < ms.weaponsRemove.size(); ++i) {
    if (merge.Spent(i)) {
      co_yield WeaponKind::Pause();
      if (!merge.Resumed()) co_return;
    }
    const std::string& id = ms.weaponsRemove[i].invId;
    weapons->RemoveCache(id);
    removed.insert(id);
  }
  // Drops every saved entry with a removed id, duplicates included, and is skipped without
  // removals. Collecting the ids in a set keeps it to one walk of the list, however many weapons
  // go.
  if (!removed.empty()) std::erase_if(merge.record()->Weapons, [&](const auto& s) { return removed.contains(s.InvId); });
  if (ms.additionalSlot >= 0) weapons->AdditionalSlot = ms.additionalSlot;
  weapons->SetDirty();
  // Unlike the units, weapons have no save interval: each merge that gets this far saves.
  co_yield CB_Coroutine::StartNewCoroutine(weapons->Save());
}

// ---- "_teamFormation": the teams ----

using TeamWriter = CGameServer::CTeamFormation;
using Formation = CPlayerInfo::CTeamFormation;

Formation* TheTeams() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation().get() : nullptr;
}

// Overwrites the entry of the same number or appends one, then keeps the list in number order.
void MergeTeam(std::vector<Formation::TeamFormationInfo>& list, const TeamWriter::Team& team) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.TeamIndex == team.teamIndex; });
  if (it != list.end()) {
    team.SetSaveData(*it);
  } else {
    // Appends without regard to order; the number order comes from SortTeams, which the caller
    // runs once after its loop. Between frames the list can therefore be out of order for a while.
    list.emplace_back();
    team.SetSaveData(list.back());
  }
}

void SortTeams(std::vector<Formation::TeamFormationInfo>& list) {
  // The sort is stable, so teams that share a number keep their relative order.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.TeamIndex < b.TeamIndex; });
}

engine::IEnumerator MergeTeams(TeamWriter& writer, TeamWriter::ModifiedSave ms) {
  Formation* teams = TheTeams();
  if (!teams) co_return;
  co_yield teams->Load();
  teams = TheTeams();
  if (!teams) co_return;
  auto record = teams->GetRawData();
  if (!record) co_return;

  if (ms.clear) {
    // A complete section without the bought places means none: -1 would drop a base team.
    record->AdditionalTeamSlot = std::max(ms.additionalTeamSlot, 0);
    // The complete case has no pause, so no other frame sees the lists half filled. The teams stay
    // in the order the section sent them.
    record->Teams.clear();
    record->SupTeams.clear();
    for (const auto& t : ms.teamFormations) {
      record->Teams.emplace_back();
      t.SetSaveData(record->Teams.back());
    }
    for (const auto& t : ms.supportTeams) {
      record->SupTeams.emplace_back();
      t.SetSaveData(record->SupTeams.back());
    }
  } else {
    if (ms.additionalTeamSlot >= 0) {
      record->AdditionalTeamSlot = ms.additionalTeamSlot;
      // The list is fitted to the bought places plus the base teams: with 2 bought it is
      // BaseTeamCount + 2. This comes before the merge, so the teams sent are written into the
      // fitted list.
      Formation::FitTeams(record->Teams, ms.additionalTeamSlot + Formation::BaseTeamCount);
    }
    for (size_t i = 0; i < ms.teamFormations.size(); ++i) {
      // Waits a frame before every second team, the first included: five teams pause before
      // numbers 0, 2 and 4. After each pause the merge stops if the formation or its record was
      // replaced, with the teams written so far left in place.
      if (i % 2 == 0) {
        co_yield nullptr;
        if (TheTeams() != teams || teams->GetRawData() != record) co_return;
      }
      MergeTeam(record->Teams, ms.teamFormations[i]);
    }
    SortTeams(record->Teams);
    for (size_t i = 0; i < ms.supportTeams.size(); ++i) {
      if (i % 2 == 0) {
        co_yield nullptr;
        if (TheTeams() != teams || teams->GetRawData() != record) co_return;
      }
      MergeTeam(record->SupTeams, ms.supportTeams[i]);
    }
    SortTeams(record->SupTeams);
  }
  teams->SetDirty();
  const float now = engine::Time::time();
  if (now - writer.cacheTime > TeamWriter::kSaveInterval) {
    writer.cacheTime = now;
    co_yield teams->Save();
  }
}

// ---- "_friendList": the friend list and the requests ----

using FriendWriter = CGameServer::CFriendList;
using Friends = CPlayerInfo::CFriendList;

Friends* TheFriends() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->FriendList().get() : nullptr;
}

engine::IEnumerator MergeFriends(FriendWriter& writer, FriendWriter::ModifiedSave ms) {
  Friends* friends = TheFriends();
  if (!friends) co_return;

  if (ms.additionalFriendSlot >= 0) friends->AdditionalFriendSlot = ms.additionalFriendSlot;
  if (ms.clear) {
    friends->CleanFriendList();
    friends->CleanRequestList();
  }

  // Each list is gathered whole before the friend list sees it, so pauses change nothing of the
  // result; a reader between frames sees the lists as they were before the current step.
  int64_t since = FriendWriter::NowMs();
  auto entry = [](const FriendWriter::CFriendUser& u, Friends::EFriendType type, int32_t chance) {
    Friends::CFriendListData d;
    d.UserId = u.userId;
    d.FriendType = type;
    d.Chance = chance;
    JsTime(d.UpdateTime, u.updateTime, "friend's update time");
    return d;
  };
  // Adds the entries of one list, pausing before an entry when the frame's budget is spent.
  struct Part {
    // Points to a list inside the section, which stays in the frame of MergeFriends while the
    // gathering runs.
    const std::vector<FriendWriter::CFriendUser>* list;
    Friends::EFriendType type;
    bool keepChance;
  };
  // This coroutine reaches its captures through the lambda object, so the lambda has to be a named
  // local that outlives each run. The part is taken by value because the braced argument at the
  // call is a temporary that would be gone after the first pause.
  auto gather = [&](std::vector<Friends::CFriendListData>& into, Part part) -> engine::IEnumerator {
    for (size_t i = 0; i < part.list->size(); ++i) {
      if (i % 5 == 0) {
        const int64_t now = FriendWriter::NowMs();
        if (now - since > FriendWriter::kFrameBudgetMs) {
          writer.pausedAt.push_back(i);
          co_yield nullptr;
          // Read again after the pause, so the time spent waiting does not count against the next
          // batch.
          since = FriendWriter::NowMs();
        }
      }
      const FriendWriter::CFriendUser& u = (*part.list)[i];
      // Only the friend list keeps the chance that was sent; the other lists get 1.
      into.push_back(entry(u, part.type, part.keepChance ? u.chance : 1));
    }
  };

  std::vector<Friends::CFriendListData> added;
  co_yield gather(added, {&ms.friendList, Friends::EFriendType::FRIEND, true});
  co_yield gather(added, {&ms.strangerList, Friends::EFriendType::STRANGER, false});
  // One check after both gathers is enough, because they touch only local data; the friend list is
  // first used again here. Friends and strangers are then added in a single call.
  if (TheFriends() != friends) co_return;
  friends->AddFriendList(added);

  std::vector<Friends::CFriendListData> requests, droppedRequests, droppedFriends;
  co_yield gather(requests, {&ms.requestList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->AddRequestList(requests);
  // Removals run after the additions, so a request that one section both adds and removes ends up
  // removed. The dropped entries are marked STRANGER whatever they were before.
  co_yield gather(droppedRequests, {&ms.removeRequestList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->RemoveRequestList(droppedRequests);
  co_yield gather(droppedFriends, {&ms.removeFriendList, Friends::EFriendType::STRANGER, false});
  if (TheFriends() != friends) co_return;
  friends->RemoveFriendList(droppedFriends);
}

// ---- "_mailbox": the mailbox and its history ----

using MailWriter = CGameServer::CMailbox;

CPlayerInfo::CMailbox* TheMailbox() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->Mailbox().get() : nullptr;
}

engine::IEnumerator MergeMailbox(MailWriter&, MailWriter::ModifiedSave ms) {
  using Clock = std::chrono::steady_clock;
  const auto budget = std::chrono::milliseconds(MailWriter::kFrameBudgetMs);
  if (CPlayerInfo::CMailbox* box = TheMailbox()) {
    // Clears before the first pause; the mails of the section are then added to the emptied
    // caches.
    if (ms.clear) box->ClearAllCache();
  } else {
    co_return;
  }
  // Adds before removes, so a section that adds and removes one id leaves it removed.
  const std::vector<MailWriter::ModifiedSave::Mail>* lists[] = {&ms.mailbox, &ms.mailboxHistory, &ms.mailboxRemove,
                                                                 &ms.mailboxHistoryRemove};
  auto merging = Clock::now();
  // The position in the array decides the action: 0 caches a mail, 1 caches it in the history, 2
  // and 3 remove from the same two places by id. Reordering the array means changing the branches
  // below as well.
  for (size_t l = 0; l < 4; ++l) {
    const std::vector<MailWriter::ModifiedSave::Mail>& list = *lists[l];
    for (size_t i = 0; i < list.size(); ++i) {
      if (i % 5 == 0) {
        const auto now = Clock::now();
        if (now - merging > budget) {
          merging = now;
          co_yield nullptr;
        }
      }
      // The player model may have been replaced while the writer waited.
      CPlayerInfo::CMailbox* box = TheMailbox();
      if (!box) co_return;
      const MailWriter::ModifiedSave::Mail& m = list[i];
      if (l == 0)
        box->CacheMail(m.ToMailData());
      else if (l == 1)
        box->CacheMailHistory(m.ToMailData());
      else if (l == 2)
        box->RemoveCachedMail(m.id);
      else
        box->RemoveCachedMailHistory(m.id);
    }
  }
  CPlayerInfo::CMailbox* box = TheMailbox();
  if (!box) co_return;
  if (ms.notifyUpdate) CLog::Debug("New Mail!", kSectionsLogCategory);
  // Written last, so whoever sees the flag set finds the new mails already cached. A section
  // without news sets it back to false.
  box->NotifyUpdate = ms.notifyUpdate;
}

// ---- "_loginEvent": the login-bonus events ----

void MergeLoginEvents(std::vector<CGameServer::CLoginEvent::LoginEventInfo> events) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player) return;
  auto& cache = *player->LoginEvent();
  // Each section replaces all events, so an empty one leaves none. There is no partial form here.
  cache.ClearCache();
  for (auto& e : events) cache.CacheLoginEventInfo(std::move(e));
}

// ---- "_forge": the forge ----

using ForgeWriter = CGameServer::CForge;

CPlayerInfo::CForge::ForgeSummary ToSaveData(const ForgeWriter::ForgeSummary& s) {
  CPlayerInfo::CForge::ForgeSummary out;
  out.RecipeId = s.recipeId;
  out.Product = s.product;
  out.Count = s.count;
  out.Quality0 = s.quality0;
  out.Quality1 = s.quality1;
  out.Quality2 = s.quality2;
  out.Quality3 = s.quality3;
  out.Quality4 = s.quality4;
  return out;
}

CPlayerInfo::CForge::SavedRequest SetSaveData(const ForgeWriter::ForgeRequest& r) {
  CPlayerInfo::CForge::SavedRequest s;
  s.ForgeRequestId = r.id;
  s.RecipeId = r.recipeId;
  s.ForgeType = r.forgeType;
  s.Quality = r.quality;
  s.WeaponInvId = r.weaponInvId;
  s.TimeStart = r.timeStart;
  s.TimeNeed = r.timeNeed;
  return s;
}

CPlayerInfo::CForge* ThePlayerForge() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->Forge().get() : nullptr;
}

engine::IEnumerator MergeForge(ForgeWriter::ModifiedSave ms) {
  CPlayerInfo::CForge* forge = ThePlayerForge();
  if (!forge) co_return;
  co_yield forge->Load();
  // The load may have taken frames, so the forge is fetched again. The record obtained next is
  // used only up to the first pause below, which is why the later steps need to look up the forge
  // alone.
  forge = ThePlayerForge();
  if (!forge) co_return;
  auto record = forge->GetRawData();
  if (!record) co_return;

  if (ms.clearDaily) forge->ClearForgeSummaryDailyCache();
  if (ms.clearWeekly) forge->ClearForgeSummaryWeeklyCache();
  if (ms.clear) {
    forge->ClearCache();
    record->Request.clear();
    record->History.clear();
  }
  // The forge time is noted once, after whichever clears were asked for.
  if (ms.clear || ms.clearDaily || ms.clearWeekly) forge->CacheForgeTime();
  if (ms.clear) {
    // A full state: a value it leaves out (negative) means none, never a negative experience
    // or slot count that the level curve and the slot sums cannot take.
    record->AdditionalForgeSlot = std::max(ms.additionalForgeSlot, 0);
    record->ForgeExp = std::max(ms.forgeExp, 0);
  } else {
    if (ms.additionalForgeSlot >= 0) record->AdditionalForgeSlot = ms.additionalForgeSlot;
    if (ms.forgeExp >= 0) record->ForgeExp = ms.forgeExp;
  }
  // Requests are removed before new ones are cached, the other way round than in the mailbox: an
  // id found in both lists ends up cached.
  for (const auto& r : ms.requestRemove) forge->RemoveCachedForgeRequest(r.id);
  for (const auto& r : ms.request) forge->CacheForgeRequest(SetSaveData(r));
  co_yield CGameServer::SectionMergeBudget().Pause();
  // After each pause the merge goes on with whatever forge is current and stops only when there is
  // none. A stop here leaves the earlier steps in place but does not reach SetDirty.
  if ((forge = ThePlayerForge()) == nullptr) co_return;
  for (const auto& s : ms.summary) forge->CacheForgeSummary(ToSaveData(s));
  co_yield CGameServer::SectionMergeBudget().Pause();
  if ((forge = ThePlayerForge()) == nullptr) co_return;
  for (const auto& s : ms.summaryDaily) forge->CacheForgeSummaryDaily(ToSaveData(s));
  co_yield CGameServer::SectionMergeBudget().Pause();
  if ((forge = ThePlayerForge()) == nullptr) co_return;
  for (const auto& s : ms.summaryWeekly) forge->CacheForgeSummaryWeekly(ToSaveData(s));
  forge->SetDirty();
}

// ---- "_branch": the branches ----

using BranchWriter = CGameServer::CBranch;

// A millisecond time of the wire as a local date-time; none outside the years a date can hold.
std::optional<CTime::LocalDateTime> LocalTime(int64_t ms) {
  try {
    return CTime::DateTimeParseFromJsTime(ms);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::shared_ptr<CPlayerInfo::CBranch::CBranchData> ToSavedData(const BranchWriter::CServerBranchData& b) {
  auto d = std::make_shared<CPlayerInfo::CBranch::CBranchData>();
  d->BranchId = b.id;
  d->Level(b.level);
  // Zero means no level-up start was sent, and the field keeps its default. A value outside the
  // calendar becomes MinValue instead, so one bad time does not cost the whole branch.
  if (b.levelUpTimeStart != 0) d->LevelUpStartTime = LocalTime(b.levelUpTimeStart).value_or(CTime::MinValue);
  if (b.levelUpTimeNeeded != 0) d->LevelUpTimeNeeded = CTime::TimeSpan(b.levelUpTimeNeeded);
  for (const auto& w : b.works) {
    CPlayerInfo::CBranch::CWorkSchemeData work;
    work.SchemeId = w.schemeId;
    work.UnitInvId = w.unitInvId;
    work.StartTime = LocalTime(*w.startTime).value_or(CTime::MinValue);
    work.TimeNeeded = CTime::TimeSpan(*w.timeNeeded);
    for (const auto& i : w.items) work.Items.push_back({i.itemId, i.type, i.quantity});
    d->Works.push_back(std::move(work));
  }
  return d;
}

engine::IEnumerator MergeBranches(BranchWriter::ModifiedSave ms) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) co_return;
  CPlayerInfo::CBranch& branches = *info->Branch();
  if (ms.clear) branches.ClearBranchCache();
  // All branches are cached before the only pause, so the reference taken above is never used
  // after a wait.
  for (const auto& b : ms.branch) branches.CacheBranchData(ToSavedData(b));
  co_yield CGameServer::SectionMergeBudget().Pause();
}

// ---- "_treasureBox": the treasure boxes ----

void MergeTreasures(const CGameServer::CTreasureBox::ModifiedSave& section) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  info->TreasureBox()->Apply(section);
}

}  // namespace

// An empty function switches the refresh off, as MergeInventory tests the callback before calling
// it. A new one replaces the old.
void ServerSections::SetResourcesRefresh(std::function<void()> refresh) { ResourcesRefresh() = std::move(refresh); }

// The merge functions are private to this source file, so these registrations are the only way the
// writers can reach them.
void ServerSections::Install() {
  CGameServer::CUser::SetMerge(MergeUser);
  CGameServer::CInventory::SetMerge(MergeInventory);
  CGameServer::CWeaponInventory::SetMerge(MergeWeapons);
  CGameServer::CUnitInventory::SetMerge(MergeUnits);
  CGameServer::CForge::SetMerge(MergeForge);
  CGameServer::CTeamFormation::SetMerge(MergeTeams);
  CGameServer::CFriendList::SetMerge(MergeFriends);
  CGameServer::CBranch::SetMerge(MergeBranches);
  CGameServer::CLoginEvent::SetMerge(MergeLoginEvents);
  CGameServer::CMailbox::SetMerge(MergeMailbox);
  CGameServer::CTreasureBox::SetMerge(MergeTreasures);
}
