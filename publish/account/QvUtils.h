#pragma once
// Device values the account requests carry.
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
};

}  // namespace publish::account
