#include "publish/kits/CPublishManager.h"

#include "core/app/CGlobalManager.h"
#include "engine/base/ResetRegistry.h"
#include "publish/kits/CPublishKit_None.h"

namespace {
CPublishManager::KitFactory& Factory() {
  static CPublishManager::KitFactory factory;
  return factory;
}
}  // namespace

void CPublishManager::SetKitFactory(KitFactory factory) { Factory() = std::move(factory); }

engine::IEnumerator CPublishManager::Init() {
  ++initCount_;
  publishKit = Factory() ? Factory()() : std::make_shared<CPublishKit_None>();
  co_return;
}

std::string CPublishManager::AssetBundleURL() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->AssetBundleURL() : std::string();
}

std::string CPublishManager::AssetBundlePatchVersionURL() {
  CPublishManager* publish = CGlobalManager::Publish();
  return publish && publish->publishKit ? publish->publishKit->AssetBundlePatchVersionURL() : std::string();
}

namespace {
const engine::ResetRegistry::Registration kReset{"CPublishManager", [] { CPublishManager::SetKitFactory(nullptr); }};
}  // namespace
