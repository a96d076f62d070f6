#pragma once
// The publish kit of the edition without publisher: the player confirms the exit; logging out
// needs nothing of a publisher.
#include "publish/kits/IPublishKit.h"

class CPublishKit_None : public IPublishKit {
 public:
  static constexpr const char* kExitText = "确定要退出游戏吗？";

  std::string BuildVersion() override;
  std::shared_ptr<ISimpleOperation> Exit() override;
  std::shared_ptr<ISimpleOperation> Logout() override;

  // The content network of this edition: its base address and the format of the patch-version
  // address ({0} the server code, {1} the patch-version name, {2} the bundle platform folder).
  struct ContentSettings {
    std::string bundleUrl;
    std::string patchVersionUrlFormat;
    std::string serverCode;
    std::string patchVersionName = "patch_version";
  };
  static ContentSettings& Content();
  std::string ConfiguredAssetBundleURL() const override { return Content().bundleUrl; }
  // The formatted address followed by "?t=" and the time in whole minutes, so caches are
  // bypassed once a minute.
  std::string AssetBundlePatchVersionURL() override;
};
