#pragma once
// The game-server client; its API modules join it as they are built. So far: the server's clock
// and time zone, which the game day and the running events are measured by.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/crypto/CTime.h"
#include "engine/object/MonoBehaviour.h"

class CGameServer : public engine::MonoBehaviour {
 public:
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  // The server's zone: an ICU zone by id (Windows or IANA), else a fixed offset.
  class TimeZone {
   public:
    TimeZone() = default;
    TimeZone(std::string id, std::chrono::minutes fallbackOffset);
    const std::string& Id() const { return id_; }
    // Whether the id named a zone ICU knows (otherwise the fixed offset is used).
    bool Resolved() const { return resolved_; }
    // The zone's offset from UTC at the instant, daylight saving included.
    std::chrono::milliseconds OffsetAt(Instant instant) const;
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

  // The server's time zone, cached until the zone id changes.
  static const TimeZone& GetServerTimeZone();
  // The zone id the sign-in reports, with the offset to fall back on when ICU does not know it.
  static void SetServerTimeZone(std::string id, std::chrono::minutes fallbackOffset);

  // The server's difference from the device clock, as the replies' "_time" report it.
  static void SetServerTimeOffset(std::chrono::milliseconds offset);
  // The server's current instant: the device clock plus the server offset.
  static Instant ServerNow();
  // The same as a local date-time of the device.
  static CTime::LocalDateTime ServerTime();

  // The device clock (tests replace it; an empty function restores the system clock).
  static void SetDeviceClock(std::function<Instant()> clock);
  static Instant DeviceNow();
};
