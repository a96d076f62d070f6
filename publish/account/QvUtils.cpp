#include "publish/account/QvUtils.h"

#include "core/crypto/CHash.h"
#include "engine/app/Application.h"
#include "engine/base/ResetRegistry.h"

namespace publish::account {

namespace {
constexpr const char* kDefaultBundleId = "com.velmora.client";
std::string g_bundleId = kDefaultBundleId;
const engine::ResetRegistry::Registration kReset{"QvUtils", [] { g_bundleId = kDefaultBundleId; }};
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

}  // namespace publish::account
