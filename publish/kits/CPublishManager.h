#pragma once
// The publish manager: makes the edition's publish kit and knows whether the player is logged in.
#include <functional>
#include <memory>
#include <string>

#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "publish/kits/IPublishKit.h"

class CPublishManager : public engine::MonoBehaviour {
 public:
  using KitFactory = std::function<std::shared_ptr<IPublishKit>()>;

  // Creates the publish kit of the built-in publisher and runs its own initialisation.
  engine::IEnumerator Init();

  std::shared_ptr<IPublishKit> publishKit;
  bool IsLogined = false;
  // The chosen game server's address; empty before a choice.
  std::string GameServerURL;
  // Whether the login server asked for the custom button, and who is told when that changes.
  bool ShowCustomBtn = false;
  std::function<void()> OnChangeShowCustomBtn;
  int32_t InitCount() const { return initCount_; }

  // The publish kit's content-network address and patch-version address; "" without a kit.
  static std::string AssetBundleURL();
  static std::string AssetBundlePatchVersionURL();

  // The built-in publisher's kit; the edition without publisher unless a build sets another.
  static void SetKitFactory(KitFactory factory);

 private:
  int32_t initCount_ = 0;
};
