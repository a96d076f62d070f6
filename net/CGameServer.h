#pragma once
// The game-server client: the request cycle every API request goes through (set-up, the
// enveloped POST, the reply, the reactions to error codes, retries and re-login, the merge of
// the save-data sections), and the server's clock and game day.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/crypto/CTime.h"
#include "net/CWebBase.h"

class CGameServer : public CWebBase {
 public:
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  // ---- the server's clock ----

  // The server's zone: an ICU zone by id (Windows or IANA), else a fixed offset ("VT").
  class TimeZone {
   public:
    TimeZone() = default;
    TimeZone(std::string id, std::chrono::minutes fallbackOffset);
    const std::string& Id() const { return id_; }
    // Whether the id named a zone ICU knows (otherwise the fixed offset is used).
    bool Resolved() const { return resolved_; }
    // The zone's offset from UTC at the instant, daylight saving included.
    std::chrono::milliseconds OffsetAt(Instant instant) const;
    // The zone's offset from UTC at a wall-clock time of the zone.
    std::chrono::milliseconds OffsetAtLocal(std::chrono::local_time<std::chrono::milliseconds> local) const;
    // The wall-clock time of the zone at the instant.
    std::chrono::local_time<std::chrono::milliseconds> ToLocal(Instant instant) const {
      return std::chrono::local_time<std::chrono::milliseconds>(instant.time_since_epoch() + OffsetAt(instant));
    }

   private:
    std::string id_;
    std::string icuId_;
    bool resolved_ = false;
    std::chrono::minutes fallback_{0};
  };

  // The reply member "_time".
  struct CTimeModified {
    static constexpr int64_t kNoTime = INT64_MIN;
    int64_t time = kNoTime;  // milliseconds since 1970-01-01 UTC
    std::string timezone;
  };

  // The server's time zone, resolved when the zone id last changed.
  static const TimeZone& GetServerTimeZone();
  // The zone id the sign-in reports, with the offset to fall back on when ICU does not know it.
  static void SetServerTimeZone(std::string id, std::chrono::minutes fallbackOffset);

  // The server's difference from the device clock, as the replies' "_time" report it.
  static void SetServerTimeOffset(std::chrono::milliseconds offset);
  static std::chrono::milliseconds ServerTimeOffset();
  // The server's current instant: the device clock plus the server offset.
  static Instant ServerNow();
  // The server's time as a device-local date-time, one second behind ServerNow; the same value
  // for every reader within one frame.
  static CTime::LocalDateTime ServerTime();
  // The next 04:00 and the next Sunday 04:00 of the server zone, as device-local date-times.
  static CTime::LocalDateTime ServerNextGameDay();
  static CTime::LocalDateTime ServerNextGameWeek();
  // The same answers as instants, without the per-frame cache.
  static Instant NextGameDayAfter(Instant serverNow, const TimeZone& zone);
  static Instant NextGameWeekAfter(Instant serverNow, const TimeZone& zone);

  // Applies a reply's "_time": a new zone id re-resolves the zone; a time sets the difference.
  static void ApplyTimeModified(const CTimeModified& modified);
  // The same from the member's JSON text; false (logged, nothing changed) when it is no object
  // or its members have the wrong types.
  static bool ApplyTimeModified(std::string_view json);

  // The device clock (tests replace it; an empty function restores the system clock).
  static void SetDeviceClock(std::function<Instant()> clock);
  static Instant DeviceNow();
};
