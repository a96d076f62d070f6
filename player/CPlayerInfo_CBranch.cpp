/*
 * Runs the works that units are sent on from a branch: their timing, their collect, cancel and
 * boost requests, and the local reminders of their end. A single-work request opens a loading box,
 * yields until the reply is there, closes the box and reports success or failure to its callback.
 * CollectAllWorks is the long path: it collects ended works in one request, can send the units out
 * again, then shows the items and the level-ups. Reminder ids are kept in the player prefs under
 * the unit's inventory id, which ties scheduling to ClearReminder. Work and level-up times are
 * compared with the server time, while reminders use the device's local time.
 */
#include "player/CPlayerInfo_CBranch.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <iterator>

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/crypto/CTime.h"
#include "core/text/CompositeFormat.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CBranchData.h"
#include "data/CDatabase.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CBranch.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_IPresenter.h"
#include "data/CLocalizationManager.h"
#include "services/device/CNotificationManager.h"

namespace {

using Branch = CPlayerInfo::CBranch;
using Api = CGameServer::CBranch;
constexpr const char* kCategory = "PlayerInfo";
// Work places of branch levels 1 to 7.
constexpr int32_t kSlots[] = {2, 2, 3, 3, 4, 4, 5};

// Gives no id when no box is wanted or there are no message boxes. CloseBox accepts that, so
// callers can pair the two without checking.
std::optional<int32_t> OpenBox(bool show) {
  IMessageBoxes* boxes = show ? CGlobalManager::MessageBoxes() : nullptr;
  return boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
}
void CloseBox(std::optional<int32_t> id) {
  if (!id) return;
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->DismissLoadingBox(id);
}
void ShowError(const std::string& code) {
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->TellErrorCode(code);
}
Api* BranchApi() {
  CGameServer* server = CGlobalManager::GameServer();
  return server ? server->Branch() : nullptr;
}

// A work scheme's time text, "[d.]h:mm[:ss]"; none when it is no duration.
std::optional<CTime::TimeSpan> WorkDuration(std::string_view text) {
  // Accepts a piece of the text only when all of it is one non-negative number. The limit of 9
  // digits keeps the hour sum below far from overflowing.
  auto number = [](std::string_view t, int64_t& out) {
    if (t.empty() || t.size() > 9) return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size() && out >= 0;
  };
  int64_t days = 0;
  // A dot separates the days only when it stands before the first colon. "1.02:30" gives 1 day, 2
  // hours and 30 minutes, so 26 h 30 min in total.
  if (const size_t dot = text.find('.'); dot != std::string_view::npos && dot < text.find(':')) {
    if (!number(text.substr(0, dot), days)) return std::nullopt;
    text.remove_prefix(dot + 1);
  }
  int64_t parts[3] = {0, 0, 0};
  int count = 0;
  while (true) {
    const size_t colon = text.find(':');
    // The count is tested before parts is indexed, so a fourth piece is refused rather than
    // written past the array. Without a colon left, substr takes the rest of the text.
    if (count == 3 || !number(text.substr(0, colon), parts[count])) return std::nullopt;
    ++count;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  // At least hours and minutes are required, so "45" alone is no duration. The hours have no upper
  // limit: "30:00" is 30 hours.
  if (count < 2 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return std::chrono::hours(days * 24 + parts[0]) + std::chrono::minutes(parts[1]) + std::chrono::seconds(parts[2]);
}

// The local reminder that the unit's work has ended, on the branch channel; none when the work's
// time cannot be read or the device gives no notification.
std::optional<int32_t> ScheduleWorkReminder(const CBranchData::CBranchWorkScheme& scheme) {
  CNotificationManager* notifications = CGlobalManager::Notification();
  if (!notifications) return std::nullopt;
  const std::optional<CTime::TimeSpan> duration = WorkDuration(scheme.Time);
  if (!duration) {
    CLog::Error("The work " + scheme.Id + " has no readable time (\"" + scheme.Time + "\"): no reminder", kCategory);
    return std::nullopt;
  }
  const CompositeFormat::Value name[] = {CompositeFormat::Value(scheme.Name())};
  const std::string title = CompositeFormat::FormatLenient(
      CLocalizationManager::GetString("Lobby.StageSelect.Explore.FinishNotificationTitleFormat"), name);
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // The notification is given a local date-time, so the offset in force now is added to the UTC
  // clock before the work's duration.
  const CTime::LocalDateTime localNow(now.time_since_epoch() + CTime::LocalOffsetAt(now.time_since_epoch().count()));
  return notifications->SendNotification(title, CLocalizationManager::GetString("Lobby.StageSelect.Explore.FinishNotificationBody"),
                                         localNow + *duration, std::nullopt, true,
                                         CNotificationManager::BranchReminderChannelId, "branch", "", "");
}
void CancelWorkReminder(int32_t id) {
  if (CNotificationManager* notifications = CGlobalManager::Notification()) notifications->CancelNotification(id);
}

// The item-get display of the collected items; done once the player has closed it (at once
// without the lobby's display).
engine::IEnumerator ShowCollectedItems(Branch::Items items) {
  CLog::Debug("Collected items: " + std::to_string(items.size()), kCategory);
  // Shared with the display's callback, so the flag stays valid for whichever of the two lives
  // longer.
  auto closed = std::make_shared<bool>(false);
  // When nothing is displayed, no one would set the flag and the wait below would not end.
  if (!CPlayerInfo::Presenter().ShowItemGetDisplay(items, [closed] { *closed = true; })) co_return;
  while (!*closed) co_yield nullptr;
}

}  // namespace

// ---- works ----

CTime::TimeSpan Branch::CWorkSchemeData::GetTimeLeft() const {
  // Becomes negative once the end has passed.
  return StartTime + TimeNeeded - CGameServer::ServerTime();
}

// Strictly after the end: at the exact end moment the time left is zero but the work does not
// count as ended.
bool Branch::CWorkSchemeData::IsEnded() const { return StartTime + TimeNeeded < CGameServer::ServerTime(); }

int32_t Branch::CWorkSchemeData::SkipMagicBarCount() const {
  const float minutes = static_cast<float>(GetTimeLeft().count()) / 60000.0f;
  return static_cast<int32_t>(std::ceil(minutes * 3.0f));
}

engine::IEnumerator Branch::CWorkSchemeData::Collect(bool showUI,
                                                      std::function<void(bool, const CBranch::Items&)> callback) const {
  // Copied before the yield. The code after it uses this copy and no member, so it does not depend
  // on the work object still being there when the reply arrives.
  const std::string unit = UnitInvId;
  const auto box = OpenBox(showUI);
  Api* api = BranchApi();
  auto request = api ? api->API_Collect() : nullptr;
  if (request) co_yield CGlobalManager::GameServer()->StartCoroutine(request->Request(SchemeId, unit, Api::ECollectType::NORMAL));
  CloseBox(box);
  // Without a server there is no request, which is reported as a network error. A reply without a
  // body also fails here, because the collected items are read from it.
  if (!request || request->isError() || !request->Respond) {
    ShowError(request ? request->err : std::string("ERROR_NETWORK"));
    if (callback) callback(false, {});
    co_return;
  }
  // Waits until the player has closed the item display, so the callback hears of success after
  // that.
  if (showUI) co_yield ShowCollectedItems(request->Respond->itemGets);
  if (callback) callback(true, request->Respond->itemGets);
  // Reached on success only: after a failed request the work goes on and its reminder stays.
  ClearReminder(unit);
}

engine::IEnumerator Branch::CWorkSchemeData::Cancel(bool showUI, std::function<void(bool)> callback) const {
  const std::string unit = UnitInvId;
  const auto box = OpenBox(showUI);
  Api* api = BranchApi();
  auto request = api ? api->API_Collect() : nullptr;
  // Cancelling is a collect request of another type. No items are read from the reply, so a
  // missing body is no failure here.
  if (request) co_yield CGlobalManager::GameServer()->StartCoroutine(request->Request(SchemeId, unit, Api::ECollectType::CANCEL));
  CloseBox(box);
  if (!request || request->isError()) {
    ShowError(request ? request->err : std::string("ERROR_NETWORK"));
    if (callback) callback(false);
    co_return;
  }
  if (callback) callback(true);
  ClearReminder(unit);
}

engine::IEnumerator Branch::CWorkSchemeData::Boost(bool showUI, int32_t magicBarCount,
                                                    std::function<void(bool)> callback) const {
  const std::string unit = UnitInvId;
  const auto box = OpenBox(showUI);
  Api* api = BranchApi();
  auto request = api ? api->API_Boost() : nullptr;
  if (request) co_yield CGlobalManager::GameServer()->StartCoroutine(request->Request(SchemeId, unit, magicBarCount));
  CloseBox(box);
  if (!request || request->isError()) {
    ShowError(request ? request->err : std::string("ERROR_NETWORK"));
    if (callback) callback(false);
    co_return;
  }
  if (callback) callback(true);
  // The reminder was timed for the work's full duration, and none is scheduled in its place.
  ClearReminder(unit);
}

// ---- branches ----

int32_t Branch::CBranchData::Level() const {
  // The smallest date-time as start means that no level-up was begun.
  if (LevelUpStartTime == CTime::MinValue) return _level;
  // A finished level-up is added while reading and _level itself stays as it was. With _level 3
  // this gives 3 up to the end moment and 4 after it.
  return CGameServer::ServerTime() > LevelUpStartTime + LevelUpTimeNeeded ? _level + 1 : _level;
}

bool Branch::CBranchData::IsLevelUpInProgress() const {
  if (LevelUpStartTime == CTime::MinValue) return false;
  // The exact opposite of the test in Level(), so a branch is either still levelling up or already
  // shows the new level.
  return !(CGameServer::ServerTime() > LevelUpStartTime + LevelUpTimeNeeded);
}

int32_t Branch::CBranchData::GetMaxSlot(int32_t level) const {
  // A negative level asks for the branch's current one. Level 0 and levels above 7 have no entry
  // in the table and give no places.
  if (level < 0) level = Level();
  if (level < 1 || level > static_cast<int32_t>(std::size(kSlots))) return 0;
  return kSlots[level - 1];
}

std::shared_ptr<Branch::CBranchData> Branch::GetBranchData(std::string_view branchId) const {
  if (const auto* found = branches.Find(branchId)) return *found;
  // An unknown id gets a new, empty branch, so the result is not null for a missing one. It is not
  // added to branches, so changes to it are not kept.
  auto empty = std::make_shared<CBranchData>();
  empty->BranchId = std::string(branchId);
  return empty;
}

std::optional<Branch::CWorkSchemeData> Branch::GetWorkSchemeDataByUnit(std::string_view unitInvId) const {
  for (const auto& [id, branch] : branches)
    for (const auto& work : branch->Works)
      if (work.UnitInvId == unitInvId) return work;
  return std::nullopt;
}

void Branch::CacheBranchData(std::shared_ptr<CBranchData> branch) {
  if (!branch) return;
  // Copied first, because branch is moved from in the next call.
  const std::string id = branch->BranchId;
  branches.Set(id, std::move(branch));
}

void Branch::ClearReminder(const std::string& unitInvId) {
  auto value = CPlayerPrefs::GetPlayerPrefs(kReminderGroup, unitInvId, std::optional<std::string>());
  if (!value) return;
  int32_t id = 0;
  auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), id);
  // The stored text is the notification id. When it is not a whole number nothing can be
  // cancelled, but the entry is removed all the same.
  if (ec == std::errc() && end == value->data() + value->size()) CancelWorkReminder(id);
  CPlayerPrefs::DeletePlayerPrefs(kReminderGroup, unitInvId);
}

engine::IEnumerator Branch::CollectAllWorks(std::string branchId, std::optional<std::vector<CWorkSchemeData>> works,
                                            bool sendAgain, std::function<void()> onCollected,
                                            std::function<void()> onSentAgain) {
  auto box = OpenBox(true);
  std::vector<CWorkSchemeData> chosen;
  // Works passed in are taken as they are. Otherwise an empty branch id means the ended works of
  // all branches, and a given id those of that branch.
  if (works) {
    chosen = *works;
  } else if (branchId.empty()) {
    for (const auto& [id, branch] : branches)
      for (const auto& w : branch->Works)
        if (w.IsEnded()) chosen.push_back(w);
  } else {
    for (const auto& w : GetBranchData(branchId)->Works)
      if (w.IsEnded()) chosen.push_back(w);
  }

  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  std::vector<UnitCacheData> caches;
  std::vector<Api::CAPI_CollectMultiple::CCollectParam> collect;
  for (const auto& w : chosen) {
    // Works passed in may still be running. They are not collected, but they stay in chosen for
    // the resend below.
    if (!w.IsEnded()) continue;
    // The level is noted before the request, so that ShowSummary can tell afterwards which units
    // have risen.
    if (auto unit = info ? info->UnitInventory()->GetUnitByInvId(w.UnitInvId) : nullptr)
      caches.push_back({w.UnitInvId, unit->GetLevel().m_UnitLevel});
    collect.push_back({w.SchemeId, w.UnitInvId, Api::ECollectType::NORMAL});
  }
  Items collected;
  Api* api = BranchApi();
  if (!collect.empty() && api) {
    auto request = api->API_CollectMultiple();
    co_yield CGlobalManager::GameServer()->StartCoroutine(request->Request(collect));
    if (!request->isError() && request->Respond) {
      collected = request->Respond->itemGets;
      // Has to happen before the resend, which stores new reminders under the same unit ids.
      for (const auto& c : collect) ClearReminder(c.UnitInvId);
    } else {
      ShowError(request->err);
    }
  }
  // Called even when nothing was collected or the request failed.
  if (onCollected) onCollected();
  CloseBox(box);

  if (sendAgain && api) {
    // Units too tired for their work again are offered a lunch box first.
    std::vector<std::string> tired;
    for (const auto& w : chosen) {
      auto scheme = CDatabase::Branch().GetWorkSchemeData(w.SchemeId);
      auto unit = info ? info->UnitInventory()->GetUnitByInvId(w.UnitInvId) : nullptr;
      // Units that are still out are left out of the offer, since the resend skips them too.
      if (scheme && unit && unit->ExploreMode() == CPlayerInfo::CUnitInventory::Unit::EExploreMode::Off &&
          unit->Stamina() < scheme->Stamina)
        tired.push_back(w.UnitInvId);
    }
    if (!tired.empty()) co_yield OfferStaminaRefill(std::move(tired));

    box = OpenBox(true);
    // Filled together below, so that resend[i] and schemes[i] describe the same work when the
    // reminders are made.
    std::vector<Api::CAPI_SendMultiple::CSendParam> resend;
    std::vector<std::shared_ptr<::CBranchData::CBranchWorkScheme>> schemes;
    for (const auto& w : chosen) {
      auto scheme = CDatabase::Branch().GetWorkSchemeData(w.SchemeId);
      if (!scheme) continue;
      // The unit is looked up again because the refill offer may have taken many frames. Its
      // stamina is not compared again, so declining the refill does not keep it from being sent.
      auto unit = info ? info->UnitInventory()->GetUnitByInvId(w.UnitInvId) : nullptr;
      if (unit && unit->ExploreMode() != CPlayerInfo::CUnitInventory::Unit::EExploreMode::Off) continue;
      resend.push_back({w.SchemeId, w.UnitInvId});
      schemes.push_back(scheme);
    }
    if (!resend.empty()) {
      auto request = api->API_SendMultiple();
      co_yield CGlobalManager::GameServer()->StartCoroutine(request->Request(resend));
      if (request->isError()) {
        ShowError(request->err);
      } else {
        // Reminders are made only once the server has accepted the works. The id is stored under
        // the unit's inventory id, where ClearReminder looks for it.
        for (size_t i = 0; i < resend.size(); ++i)
          if (auto id = ScheduleWorkReminder(*schemes[i]))
            CPlayerPrefs::SetPlayerPrefs(kReminderGroup, resend[i].UnitInvId, std::to_string(*id));
      }
    }
    CloseBox(box);
  }
  co_yield ShowSummary(std::move(collected), std::move(caches));
  if (onSentAgain) onSentAgain();
}

engine::IEnumerator Branch::OfferStaminaRefill(std::vector<std::string> unitInvIds) {
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  if (!boxes) co_return;
  // Empty until the player answers, and shared with the callback so that it outlives whichever
  // ends first.
  auto answer = std::make_shared<std::optional<EMessageBoxResult>>();
  auto onAnswer = [answer](EMessageBoxResult result) { *answer = result; };
  // False means that no question is shown, so no answer would come and waiting would not end.
  if (!boxes->Ask(CLocalizationManager::GetString("Lobby.StageSelect.Explore.Mess_CanNotResend"), EMessageBoxType::YES_NO,
                  onAnswer))
    co_return;
  while (!*answer) co_yield nullptr;
  // Any other answer just ends the offer, and CollectAllWorks carries on with the resend.
  if (**answer != EMessageBoxResult::YES) co_return;
  co_yield CPlayerInfo::Presenter().RefillUnitStamina(std::move(unitInvIds));
}

engine::IEnumerator Branch::ShowSummary(Items items, std::vector<UnitCacheData> unitCaches) {
  co_yield ShowCollectedItems(std::move(items));
  if (unitCaches.empty()) co_yield nullptr;
  const std::optional<int32_t> box = OpenBox(true);
  std::shared_ptr<CPlayerInfo::IPresenter::IUnitLevelUp> popup = CPlayerInfo::Presenter().UnitLevelUp();
  // Loaded under the loading box, which is closed before the first level-up plays.
  co_yield popup->Load();
  CloseBox(box);
  CLog::Debug("unitCaches.Count: " + std::to_string(unitCaches.size()), kCategory);
  for (const UnitCacheData& cache : unitCaches) {
    // Looked up anew for every entry, because playing a popup yields and the inventory may change
    // meanwhile.
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    auto unit = info ? info->UnitInventory()->GetUnitByInvId(cache.unitInvId) : nullptr;
    // A unit no longer in the inventory counts as unchanged and is skipped below.
    const int32_t now = unit ? unit->GetLevel().m_UnitLevel : cache.levelBefore;
    CLog::Debug("unitCache: " + cache.unitInvId + ", " + std::to_string(cache.levelBefore) + " -> " + std::to_string(now),
                kCategory);
    if (now == cache.levelBefore || !unit) continue;
    // One popup at a time: the loop goes on when this one has finished. A unit that went from 4 to
    // 6 gets a single popup with both levels.
    co_yield popup->Play(unit->UnitId, cache.levelBefore, now);
  }
}
