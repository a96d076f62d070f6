/*
 * Maps a platform to the name of its bundle folder through a fixed switch.
 */
#include "assets/bundles/Utility.h"

#include "core/base/CLog.h"

namespace AssetBundles {

std::string Utility::GetPlatformName() { return GetPlatformForAssetBundles(engine::Application::platform()); }

std::string Utility::GetPlatformForAssetBundles(engine::RuntimePlatform platform) {
  using P = engine::RuntimePlatform;
  // These strings must match the folder names the bundles are published under, so changing one
  // changes where that platform's bundles are looked for.
  switch (platform) {
    case P::OSXPlayer: return "StandaloneOSX";
    case P::WindowsPlayer: return "StandaloneWindows";
    case P::IPhonePlayer: return "iOS";
    case P::Android: return "Android";
    case P::LinuxPlayer: return "StandaloneLinux";
    case P::WebGLPlayer: return "WebGL";
    default: break;
  }
  std::string name = engine::Application::PlatformName(platform);
  CLog::Log("Unknown BuildTarget: Using Default Enum Name: " + name);
  return name;
}

}  // namespace AssetBundles
