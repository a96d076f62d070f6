/*
 * Supplies the device and application values for account requests and checks texts read back from
 * storage. The bundle id is the only state kept here: it holds a default until SetBundleId
 * replaces it, and a registry reset restores that default.
 */
#include "publish/account/QvUtils.h"

#include <charconv>

#include "core/crypto/CHash.h"
#include "engine/app/Application.h"
#include "engine/base/ResetRegistry.h"

namespace publish::account {

namespace {
constexpr const char* kDefaultBundleId = "com.velmora.client";
std::string g_bundleId = kDefaultBundleId;
const engine::ResetRegistry::Registration kReset_QvUtils{"QvUtils", [] { g_bundleId = kDefaultBundleId; }};
}  // namespace

std::string QvUtils::GetPlatform() {
  using P = engine::RuntimePlatform;
  switch (engine::Application::platform()) {
    case P::Android: return "android";
    case P::IPhonePlayer: return "ios";
    case P::WindowsPlayer:
    case P::WindowsEditor: return "windows";
    case P::OSXPlayer:
    case P::OSXEditor: return "macos";
    default: return "unknown";
  }
}

std::string QvUtils::GetDeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }
std::string QvUtils::GetBundleId() { return g_bundleId; }
void QvUtils::SetBundleId(std::string bundleId) { g_bundleId = std::move(bundleId); }
std::string QvUtils::GetMd5Hash(std::string_view text) { return CHash::GetMd5Hash(text); }

// The whole text must be the number: "12a" fails because parsing stops before the end, and
// "2147483648" fails as out of range. A leading minus is accepted; a plus sign or a space is not.
std::optional<int32_t> QvUtils::ParseInt32(const std::optional<std::string>& t) {
  if (!t || t->empty()) return std::nullopt;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
  if (ec != std::errc() || end != t->data() + t->size()) return std::nullopt;
  return v;
}

// Checks the shape only, not the ranges, so a month of 13 passes.
bool QvUtils::IsDateTimeWithOffset(const std::string& s) {
  auto digits = [&](size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t i = at; i < at + n; ++i)
      if (s[i] < '0' || s[i] > '9') return false;
    return true;
  };
  // The length test guarantees a character at index 19, which is read next.
  if (!(digits(0, 4) && s.size() > 19 && s[4] == '-' && digits(5, 2) && s[7] == '-' && digits(8, 2) && s[10] == 'T' &&
        digits(11, 2) && s[13] == ':' && digits(14, 2) && s[16] == ':' && digits(17, 2)))
    return false;
  size_t at = 19;
  if (s[at] == '.') {
    size_t start = ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    // A dot needs at least one digit after it.
    if (at == start) return false;
  }
  if (at < s.size() && s[at] == 'Z') return at + 1 == s.size();
  // For the header's sample, seven fraction digits move the position from 20 to 27, and 27 + 6
  // equals the length of 33. The length is compared first, so the later indexes are in range.
  return at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && digits(at + 1, 2) && s[at + 3] == ':' && digits(at + 4, 2);
}

}  // namespace publish::account
