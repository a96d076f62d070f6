#include "net/CGameServer.h"

#include "engine/base/ResetRegistry.h"

#include <memory>
#include <mutex>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

struct ClockState {
  std::function<CGameServer::Instant()> deviceClock;
  std::chrono::milliseconds offset{0};
  CGameServer::TimeZone zone;
};
ClockState& S() {
  static ClockState s;
  return s;
}

// The IANA id of a Windows or IANA zone id; empty when ICU knows neither.
std::string CanonicalZone(const std::string& id) {
  if (id.empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString canonical;
  icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(id), nullptr, canonical, status);
  if (U_SUCCESS(status) && !canonical.isEmpty()) {
    std::string out;
    canonical.toUTF8String(out);
    return out;
  }
  status = U_ZERO_ERROR;
  UBool isSystem = false;
  icu::TimeZone::getCanonicalID(icu::UnicodeString::fromUTF8(id), canonical, isSystem, status);
  if (U_FAILURE(status) || !isSystem) return std::string();
  return id;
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
  return std::chrono::milliseconds(static_cast<int64_t>(raw) + dst);
}

const CGameServer::TimeZone& CGameServer::GetServerTimeZone() { return S().zone; }
void CGameServer::SetServerTimeZone(std::string id, std::chrono::minutes fallbackOffset) {
  S().zone = TimeZone(std::move(id), fallbackOffset);
}

void CGameServer::SetServerTimeOffset(std::chrono::milliseconds offset) { S().offset = offset; }

CGameServer::Instant CGameServer::DeviceNow() {
  if (S().deviceClock) return S().deviceClock();
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}
void CGameServer::SetDeviceClock(std::function<Instant()> clock) { S().deviceClock = std::move(clock); }

CGameServer::Instant CGameServer::ServerNow() { return DeviceNow() + S().offset; }

CTime::LocalDateTime CGameServer::ServerTime() {
  Instant now = ServerNow();
  return CTime::LocalDateTime(now.time_since_epoch() + CTime::LocalOffsetAt(now.time_since_epoch().count()));
}

namespace {
const engine::ResetRegistry::Registration kReset{"CGameServer.Clock", [] { S() = ClockState(); }};
}  // namespace
