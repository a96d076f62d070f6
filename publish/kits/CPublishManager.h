#pragma once
// The publish manager: makes the edition's publish kit once, and holds the login flags that the
// title, the kits and the servers share.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "publish/kits/CPublisher.h"
#include "publish/kits/IPublishKit.h"

class CPublishManager : public engine::MonoBehaviour {
 public:
  static constexpr const char* kCategory = "CPublishManager";

  CPublisher publisher = CPublisher::NoPublisher;
  // None until made.
  std::shared_ptr<IPublishKit> publishKit;
  bool inited = false;
  // The outside account SDK reports a logged-in user.
  bool IsSdkLoginDone = false;
  // The player is logged in to a game server and has entered it.
  bool IsLogined = false;
  bool ShowCustomBtn = false;
  bool ShowCustomBtnBubble = false;
  // Raised when either flag changes. The title and the settings page each add their own handler
  // and remove only that one, so neither can drop the other's.
  engine::Event<> OnChangeShowCustomBtn;
  engine::Event<> OnChangeShowCustomBtnBubble;

  // Makes the edition's kit and runs its Init; only the first successful run acts. A missing kit
  // leaves inited false, so that a later run tries again.
  engine::IEnumerator Init();
  std::shared_ptr<IPublishKit> GetPublishKit() const { return publishKit; }

  // The kit's values; empty text without a kit.
  virtual std::string GameServerListURL();
  virtual std::string GameServerURL();
  virtual std::string AssetBundleURL();
  virtual std::string AssetBundlePatchVersionURL();

  CPublisher CurrentPublisher() const { return publisher; }
  void CurrentPublisher(CPublisher value) { publisher = value; }
  bool IsBrevane() const { return publisher == CPublisher::BrevaneCN || publisher == CPublisher::BrevaneJP; }

  // The edition of this run: the client's option when given, else the build setting
  // (CLIENT_EDITION), else the edition without publisher.
  static CPublisher Edition();
  static void SetEdition(std::optional<CPublisher> edition);
};
