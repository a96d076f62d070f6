#include "publish/kits/CPublishManager.h"

#include "core/base/CLog.h"
#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishKitFactory.h"

#ifndef CLIENT_EDITION
#define CLIENT_EDITION "NoPublisher"
#endif

namespace {
std::optional<CPublisher>& EditionOption() {
  static std::optional<CPublisher> edition;
  return edition;
}
const engine::ResetRegistry::Registration kReset_CPublishManager{"CPublishManager.edition", [] { EditionOption().reset(); }};
}  // namespace

CPublisher CPublishManager::Edition() {
  if (EditionOption()) return *EditionOption();
  if (auto built = enumnames::Parse<CPublisher>(CLIENT_EDITION)) return *built;
  return CPublisher::NoPublisher;
}

void CPublishManager::SetEdition(std::optional<CPublisher> edition) { EditionOption() = edition; }

engine::IEnumerator CPublishManager::Init() {
  if (inited) co_return;
  publishKit.reset();
  inited = true;
  publisher = Edition();
  const std::string templateId = CPublishKitFactory::TemplateId(publisher);
  CLog::Debug("Publisher: " + enumnames::Text(publisher), kCategory);
  CLog::Debug("PublishKit prefabId: " + templateId, kCategory);
  std::shared_ptr<IPublishKit> kit = CPublishKitFactory::Make(publisher);
  if (!kit) {
    CLog::Error("PublishKit asset is null!!", kCategory);
    inited = false;
    co_return;
  }
  if (!kit->PublishKitData) {
    CLog::Error("Can not load publish kit", kCategory);
    inited = false;
    co_return;
  }
  publishKit = kit;
  co_yield kit->Init();
}

std::string CPublishManager::GameServerListURL() { return publishKit ? publishKit->GameServerListURL() : std::string(); }
std::string CPublishManager::GameServerURL() { return publishKit ? publishKit->GameServerURL() : std::string(); }
std::string CPublishManager::AssetBundleURL() { return publishKit ? publishKit->AssetBundleURL() : std::string(); }
std::string CPublishManager::AssetBundlePatchVersionURL() {
  return publishKit ? publishKit->AssetBundlePatchVersionURL() : std::string();
}
