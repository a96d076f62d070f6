/*
 * Turns game events into named attribution events with flat, all-text values and passes them to
 * SendLogAF, the single exit, which logs them. Some handlers forward the record they are given,
 * others send an empty one under a fixed name, and chapter achievements and joining a guild go
 * through SendOncePerPlayer, which keeps a stored mark. The launch event is limited to one per
 * game day, so SetNextGameDay has to be called before OnInitialize runs. The source it installs is
 * static, shared by every instance, and cleared by a registered reset.
 */
#include "services/analytics/AppsflyerAnalyticsProvider.h"

#include <nlohmann/json.hpp>
#include <chrono>
#include <map>

#include "core/base/CLog.h"
#include "core/crypto/CTime.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/base/ResetRegistry.h"
#include "services/analytics/CAnalyticsManager.h"
#include "services/analytics/CAnalyticsNameConstants.h"

namespace {
constexpr const char* kAppsflyerCategory = "AppsflyerAnalyticsProvider";

std::function<CTime::LocalDateTime()>& AppsflyerNextGameDay() {
  static std::function<CTime::LocalDateTime()> source;
  return source;
}
// After a reset the source is empty again, so SetNextGameDay must be called once more before the
// next OnInitialize.
const engine::ResetRegistry::Registration kReset_AppsflyerAnalyticsProvider{"AppsflyerAnalyticsProvider",
                                                                            [] { AppsflyerNextGameDay() = nullptr; }};

// Each call makes a new record, so a handler may fill its own, as OnGameLoaded does.
IAnalyticsProvider::Record EmptyRecord() { return CSON::New(); }

// The event once per player, marked under its own name.
void SendOncePerPlayer(const std::string& name) {
  if (CPlayerPrefs::GetPlayerPrefs(kAppsflyerCategory, name, false)) return;
  AppsflyerAnalyticsProvider::SendLogAF(name, EmptyRecord());
  // The mark is written after the send: if the send throws, the event stays unmarked and the next
  // call tries again.
  CPlayerPrefs::SetPlayerPrefs(kAppsflyerCategory, name, true);
}

// The text is in UTC, not the device's zone: 0 gives "1970-01-01 00:00:00". Its 19 characters and
// the terminator fit the buffer.
std::string DateTimeText(int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}
}  // namespace

void AppsflyerAnalyticsProvider::SendLogAF(const std::string& eventName, const Record& param) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  if (param) {
    const nlohmann::ordered_json record = CSON::ToJson(*param);
    // Strings are copied as they are and other values become their JSON text, so 3 turns into "3".
    // The loop below relies on this: get<std::string>() throws on a number.
    for (const auto& [key, value] : record.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  CSON::CSONPtr flat = CSON::New();
  for (const auto& [key, value] : values.items()) flat->SetString(key, value.get<std::string>());
  CLog::Debug("Send appsflyer event: " + eventName + ": " + CAnalyticsManager::LoggableText(*flat), kAppsflyerCategory);
}

void AppsflyerAnalyticsProvider::SetNextGameDay(std::function<CTime::LocalDateTime()> source) {
  AppsflyerNextGameDay() = std::move(source);
}

void AppsflyerAnalyticsProvider::OnInitialize(const Record&) {
  if (!AppsflyerNextGameDay()) {
    CLog::Error("No game day is known: App_Launches is not tracked", kAppsflyerCategory);
    return;
  }
  // At most once per game day: the mark holds the start of the next game day.
  const CTime::LocalDateTime nextDay = AppsflyerNextGameDay()();
  const int64_t localMs = nextDay.time_since_epoch().count();
  // The start of the day is a local clock reading, so the zone offset is taken off to get Unix
  // seconds. With a reading of 86400000 ms and an offset of 7200000 ms, next is 79200.
  const int64_t next = (localMs - CTime::LocalOffsetAt(localMs).count()) / 1000;
  const std::string stored = CPlayerPrefs::GetDevicePrefs(kAppsflyerCategory, "NextTimeToTrack-App_Launches", std::string());
  int64_t storedNext = 0;
  bool parsed = false;
  try {
    size_t used = 0;
    storedNext = std::stoll(stored, &used);
    // Empty text makes stoll throw, and "123x" stops at 3 of 4 characters. Both leave parsed
    // false, so the launch counts as not yet tracked.
    parsed = used == stored.size();
  } catch (const std::exception&) {
  }
  if (parsed && CAnalyticsManager::NowUnixSeconds() < storedNext) {
    CLog::Debug("Today's App_Launches already tracked, next time is " + std::to_string(next) + " (" + DateTimeText(next) + ")");
    return;
  }
  SendLogAF("App_Launches", EmptyRecord());
  CPlayerPrefs::SetDevicePrefs(kAppsflyerCategory, "NextTimeToTrack-App_Launches", std::to_string(next));
  CLog::Debug("First time today to track App_Launches, next time is " + std::to_string(next) + " (" + DateTimeText(next) + ")");
}

void AppsflyerAnalyticsProvider::OnCreateRole(const Record&) { SendLogAF("create_role", EmptyRecord()); }

void AppsflyerAnalyticsProvider::OnGameLoaded(const Record& record) {
  Record values = EmptyRecord();
  if (record)
    if (auto e = record->Item("load_time_long")) values->SetLong("load_time_long", e->Long());
  SendLogAF("game_loaded", values);
}

void AppsflyerAnalyticsProvider::OnPlayerLevelUp(const Record& record) {
  // A null record or a missing level reads as 0, which matches neither milestone below.
  const int32_t level = record ? record->GetInt("role_level", 0) : 0;
  if (level == 3) SendLogAF("af_level3", EmptyRecord());
  if (level == 5) SendLogAF("af_level5", EmptyRecord());
  SendLogAF(CAnalyticsEventNameConstant::UnitLevelUp, record);
}

void AppsflyerAnalyticsProvider::OnUnitLevelUp(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::UnitLevelUp, record); }
void AppsflyerAnalyticsProvider::OnLevelStart(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::LevelStart, record); }
void AppsflyerAnalyticsProvider::OnLevelFail(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::LevelEnd, record); }

void AppsflyerAnalyticsProvider::OnLevelComplete(const Record& record) {
  // A completed level sends nothing here unless its id is in the chapter table.
  if (!record) return;
  if (const std::string* name = CAnalyticsManager::ChapterAchievement(record->GetString("level_id", ""))) SendOncePerPlayer(*name);
}

void AppsflyerAnalyticsProvider::OnForgeLevelUp(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::ForgeLevelUp, record); }
void AppsflyerAnalyticsProvider::OnAcceptFriendRequest(const Record&) { SendLogAF("add_friend", EmptyRecord()); }
void AppsflyerAnalyticsProvider::OnJoinGuild(const Record&) { SendOncePerPlayer("group_join"); }

void AppsflyerAnalyticsProvider::OnIAP(const Record& record) {
  const int32_t before = record ? record->GetInt("paid_token_before", 0) : 0;
  const int32_t after = record ? record->GetInt("paid_token_after", 0) : 0;
  // One purchase may cross several marks: each is sent.
  if (before == 0 && after >= 1) SendLogAF("first_purchase", EmptyRecord());
  // Each test asks whether the total crossed a mark between before and after, so no stored flag is
  // needed. Going from 0 to 1200 sends "first_purchase" and "first_purchase_200"; going on from
  // 1200 to 1300 sends nothing.
  if (before <= 999 && after >= 1000) SendLogAF("first_purchase_200", EmptyRecord());
  if (before <= 2499 && after >= 2500) SendLogAF("first_purchase_500", EmptyRecord());
  if (before <= 4999 && after >= 5000) SendLogAF("first_purchase_1000", EmptyRecord());
}

void AppsflyerAnalyticsProvider::OnBuyItem(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::BuyItem, record); }
void AppsflyerAnalyticsProvider::OnForgeWeapon(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::ForgeWeapon, record); }
void AppsflyerAnalyticsProvider::OnSkillUp(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::SkillUp, record); }
void AppsflyerAnalyticsProvider::OnUnitExpUp(const Record& record) { SendLogAF(CAnalyticsEventNameConstant::UnitExpUp, record); }
