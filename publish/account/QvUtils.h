#pragma once
// Device values the account requests carry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace publish::account {

class QvUtils {
 public:
  // "android", "ios", "windows", "macos" (also their development environments), else "unknown".
  static std::string GetPlatform();
  static std::string GetDeviceId();
  static std::string GetLoginChannel() { return "velmora"; }
  // The application's package identifier; the build sets it at start-up.
  static std::string GetBundleId();
  static void SetBundleId(std::string bundleId);
  // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string GetMd5Hash(std::string_view text);
  // Stored texts read back: a whole decimal 32-bit number, and an ISO 8601 date-time with its
  // offset ("2025-01-31T08:00:00.0000000+00:00", or "Z").
  static std::optional<int32_t> ParseInt32(const std::optional<std::string>& text);
  static bool IsDateTimeWithOffset(const std::string& text);
};

}  // namespace publish::account
