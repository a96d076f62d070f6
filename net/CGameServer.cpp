/*
 * Keeps the server's clock as the device clock plus an offset, holds the server's time zone beside
 * it, and derives the next 04:00 day and week boundaries from both. A reply's time text is checked
 * in full first; then its zone and its time go into one shared state that the readers use.
 * Instants are UTC milliseconds: the server zone decides where a boundary falls, and the finished
 * instant is then turned into device-local time. The date-time readers compute once per frame and
 * cache their result in the same state.
 */
#include "net/CGameServer.h"

#include "engine/base/ResetRegistry.h"

#include <memory>

#include <nlohmann/json.hpp>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/loop/Time.h"
#include "publish/kits/CPublishKitData.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"

namespace {

using namespace std::chrono;

struct ClockState {
  std::function<CGameServer::Instant()> deviceClock;
  milliseconds offset{0};
  CGameServer::TimeZone zone;
  // The last offset passed to SetServerTimeZone; a reply's new zone falls back on it when there is
  // no edition data.
  minutes fallback{0};
  bool zoneChosen = false;  // set by the edition's zone, a reply's or a caller's
  // The frame each cached value below was computed in; -1 marks it as stale.
  int32_t timeFrame = -1, dayFrame = -1, weekFrame = -1;
  CTime::LocalDateTime time{}, day{}, week{};
};
ClockState& S() {
  static ClockState s;
  return s;
}

void DropCaches() { S().timeFrame = S().dayFrame = S().weekFrame = -1; }

// The running edition's settings, where its kit is there.
CPublishKitData* KitData() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->PublishKitData.get() : nullptr;
}

// The device offset is looked up for the given instant, not for now, so a boundary beyond a
// daylight-saving change still shows the right local hour.
CTime::LocalDateTime DeviceLocal(CGameServer::Instant instant) {
  return CTime::LocalDateTime(instant.time_since_epoch() + CTime::LocalOffsetAt(instant.time_since_epoch().count()));
}

// The IANA id of a Windows or IANA zone id; empty when ICU knows neither.
std::string CanonicalZone(const std::string& id) {
  if (id.empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString canonical;
  // Windows ids are tried first: "Tokyo Standard Time" becomes "Asia/Tokyo" here, while an IANA id
  // yields nothing and goes on to the second lookup.
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(id), nullptr, canonical, status);
  if (U_SUCCESS(status) && !canonical.isEmpty()) {
    std::string out;
    canonical.toUTF8String(out);
    return out;
  }
  // ICU calls do nothing when handed a failed status, so it must be cleared before the second
  // lookup.
  status = U_ZERO_ERROR;
  UBool isSystem = false;
  icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(id), canonical, isSystem, status);
  // ICU also accepts custom ids such as "GMT+9" but does not report them as system zones; they
  // count as unknown here and get the fixed offset.
  if (U_FAILURE(status) || !isSystem) return std::string();
  return id;
}

// The instant of the wall-clock time in the zone.
CGameServer::Instant FromZoneLocal(local_time<milliseconds> local, const CGameServer::TimeZone& zone) {
  return CGameServer::Instant(local.time_since_epoch() - zone.OffsetAtLocal(local));
}

}  // namespace

CGameServer::TimeZone::TimeZone(std::string id, std::chrono::minutes fallbackOffset)
    : id_(std::move(id)), fallback_(fallbackOffset) {
  icuId_ = CanonicalZone(id_);
  resolved_ = !icuId_.empty();
}

std::chrono::milliseconds CGameServer::TimeZone::OffsetAt(Instant instant) const {
  if (!resolved_) return fallback_;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icuId_)));
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffset(static_cast<UDate>(instant.time_since_epoch().count()), false, raw, dst, status);
  if (U_FAILURE(status)) return fallback_;
  // Both parts are needed: New York in summer is -5 h raw plus 1 h daylight saving, so -4 h.
  return std::chrono::milliseconds(static_cast<int64_t>(raw) + dst);
}

std::chrono::milliseconds CGameServer::TimeZone::OffsetAtLocal(local_time<milliseconds> local) const {
  if (!resolved_) return fallback_;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icuId_)));
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The true flag tells ICU that the value is wall-clock time; with false it would be read as UTC
  // and pick the wrong offset near a daylight-saving change.
  zone->getOffset(static_cast<UDate>(local.time_since_epoch().count()), true, raw, dst, status);
  if (U_FAILURE(status)) return fallback_;
  return std::chrono::milliseconds(static_cast<int64_t>(raw) + dst);
}

// Until a reply names the server's zone, it is the edition's, with the edition's fallback offset
// for an id that names no zone.
const CGameServer::TimeZone& CGameServer::GetServerTimeZone() {
  // SetServerTimeZone marks the zone as chosen, so the edition is read once; while no kit data
  // exists, the next call looks again.
  if (!S().zoneChosen)
    if (CPublishKitData* data = KitData()) SetServerTimeZone(data->TimeZone, hours(data->TimeZoneOffsetFallback));
  return S().zone;
}

void CGameServer::SetServerTimeZone(std::string id, std::chrono::minutes fallbackOffset) {
  S().zoneChosen = true;
  S().fallback = fallbackOffset;
  S().zone = TimeZone(std::move(id), fallbackOffset);
  // An empty id is a plain fixed offset and is not reported. The id has been moved into the zone,
  // so the messages read it from there.
  if (!S().zone.Resolved() && !S().zone.Id().empty()) {
    CLog::Warn("Failed to find timezone from id " + S().zone.Id());
    CLog::Info("Fail back to TimeZoneOffsetFallback " +
               std::to_string(duration_cast<hours>(fallbackOffset).count()));
  }
  // ServerTime does not depend on the server zone, so its cache can stay.
  S().dayFrame = S().weekFrame = -1;
}

void CGameServer::SetServerTimeOffset(std::chrono::milliseconds offset) { S().offset = offset; }
std::chrono::milliseconds CGameServer::ServerTimeOffset() { return S().offset; }

CGameServer::Instant CGameServer::DeviceNow() {
  if (S().deviceClock) return S().deviceClock();
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

void CGameServer::SetDeviceClock(std::function<Instant()> clock) {
  S().deviceClock = std::move(clock);
  DropCaches();
}

CGameServer::Instant CGameServer::ServerNow() { return DeviceNow() + S().offset; }

CTime::LocalDateTime CGameServer::ServerTime() {
  int32_t frame = engine::Time::frameCount();
  if (frame != S().timeFrame) {
    S().timeFrame = frame;
    S().time = DeviceLocal(ServerNow() - seconds(1));
  }
  return S().time;
}

CGameServer::Instant CGameServer::NextGameDayAfter(Instant serverNow, const TimeZone& zone) {
  local_time<milliseconds> t = zone.ToLocal(serverNow);
  local_days day = floor<days>(t);
  // At 03:59 the boundary is today's 04:00; at exactly 04:00 it is already tomorrow's.
  if (t - day >= hours(4)) day += days(1);
  return FromZoneLocal(local_time<milliseconds>(day + hours(4)), zone);
}

CGameServer::Instant CGameServer::NextGameWeekAfter(Instant serverNow, const TimeZone& zone) {
  local_time<milliseconds> t = zone.ToLocal(serverNow);
  local_days day = floor<days>(t);
  int64_t wd = std::chrono::weekday(day).c_encoding();  // Sunday 0
  int64_t hour = duration_cast<hours>(t - day).count();
  // Hours since Sunday 00:00 decide the week. Sunday 03:59 gives 3 and keeps that day; Sunday
  // 04:00 gives 4 and moves 7 days on; Wednesday 10:00 gives 82 and moves 4 days on.
  if (wd * 24 + hour >= 4) day += days(7 - wd);
  return FromZoneLocal(local_time<milliseconds>(day + hours(4)), zone);
}

CTime::LocalDateTime CGameServer::ServerNextGameDay() {
  int32_t frame = engine::Time::frameCount();
  if (frame != S().dayFrame) {
    S().dayFrame = frame;
    S().day = DeviceLocal(NextGameDayAfter(ServerNow() - seconds(1), GetServerTimeZone()));
  }
  return S().day;
}

CTime::LocalDateTime CGameServer::ServerNextGameWeek() {
  int32_t frame = engine::Time::frameCount();
  if (frame != S().weekFrame) {
    S().weekFrame = frame;
    S().week = DeviceLocal(NextGameWeekAfter(ServerNow() - seconds(1), GetServerTimeZone()));
  }
  return S().week;
}

void CGameServer::ApplyTimeModified(const CTimeModified& modified) {
  // Comparing through GetServerTimeZone loads the edition's zone first if none is chosen yet, and
  // a repeated id is not resolved again.
  if (!modified.timezone.empty() && modified.timezone != GetServerTimeZone().Id()) {
    // The edition keeps the zone the server named, with its own fallback.
    CPublishKitData* data = KitData();
    if (data) data->TimeZone = modified.timezone;
    SetServerTimeZone(modified.timezone, data ? minutes(hours(data->TimeZoneOffsetFallback)) : S().fallback);
  }
  if (modified.time != CTimeModified::kNoTime) S().offset = Instant(milliseconds(modified.time)) - DeviceNow();
}

bool CGameServer::ApplyTimeModified(std::string_view json) {
  // With exceptions off, malformed text gives a discarded value, which the object check below
  // refuses.
  nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
  CTimeModified modified;
  if (!value.is_object()) {
    CLog::Error("The reply's \"_time\" is not an object", "CGameServer");
    return false;
  }
  // A null member counts as absent. Both members are gathered before anything is applied, so a bad
  // timezone cannot leave a new time behind.
  if (auto it = value.find("time"); it != value.end() && !it->is_null()) {
    if (!it->is_number_integer()) {
      CLog::Error("The reply's \"_time\".time is not an integer", "CGameServer");
      return false;
    }
    modified.time = it->get<int64_t>();
  }
  if (auto it = value.find("timezone"); it != value.end() && !it->is_null()) {
    if (!it->is_string()) {
      CLog::Error("The reply's \"_time\".timezone is not a text", "CGameServer");
      return false;
    }
    modified.timezone = it->get<std::string>();
  }
  ApplyTimeModified(modified);
  return true;
}

namespace {
// A reset replaces the whole state, so the replaced device clock, the offset, the zone and the
// caches go together.
const engine::ResetRegistry::Registration kReset_CGameServer{"CGameServer.Clock", [] { S() = ClockState(); }};
}  // namespace
