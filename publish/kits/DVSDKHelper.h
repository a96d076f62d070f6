#pragma once
// The publisher SDK helper: what the native SDK reports of the channel and the bundle version.
// This build has no native side, so it reports the values of a build without one.
#include <optional>
#include <string>

class DVSDKHelper {
 public:
  struct SDKChannelInfo {
    std::string appId;
    std::string channel;
  };
  // App id "1" and channel "Android" when the native side reports nothing.
  static std::optional<SDKChannelInfo> GetSDKChannelInfo() { return SDKChannelInfo{"1", "Android"}; }
  // The native SDK's bundle version, else the publish kit's build version.
  static std::string GetBundleVersion();
};
