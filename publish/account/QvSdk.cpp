#include "publish/account/QvSdk.h"

#include "engine/base/ResetRegistry.h"

namespace publish::account {

namespace {
std::unique_ptr<QvSdk> g_sdk;
const engine::ResetRegistry::Registration kReset{"QvSdk", &QvSdk::Destroy};
}  // namespace

QvSdk* QvSdk::Instance() { return g_sdk.get(); }

QvSdk* QvSdk::Create(std::string apiRootUrl) {
  g_sdk = std::make_unique<QvSdk>();
  g_sdk->apiRootUrl_ = std::move(apiRootUrl);
  return g_sdk.get();
}

void QvSdk::Destroy() { g_sdk.reset(); }

}  // namespace publish::account
