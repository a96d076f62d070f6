/*
 * Turns the callback of a bundle request into the state of a handle that a step task polls. Start
 * gives the request a completion that calls OnAssetBundleComplete, which stores the bundle, the
 * failure flag and then the done flag. Unload may come before or after that completion; isUnload_
 * remembers it, so the bundle is released in either order.
 */
#include "assets/bundles/AssetBundleAsync.h"

namespace {
// Current returns a reference, so the value needs a lifetime longer than the call.
const engine::YieldValue kNothing;
}

const engine::YieldValue& AssetBundleAsync::Current() const { return kNothing; }

void AssetBundleAsync::Start(const std::shared_ptr<AssetBundleAsync>& handle, const std::string& bundleName,
                             const RequestAction& request, std::optional<AssetBundleManager::DownloadOptions> options) {
  // The completion keeps the handle alive until it has run, so a reference taken for a handle is
  // always either held by it or given back.
  request(bundleName,
          [handle](AssetBundleManager::BundlePtr bundle, BundleStatus status) {
            handle->OnAssetBundleComplete(std::move(bundle), status);
          },
          options);
}

std::shared_ptr<AssetBundleAsync> AssetBundleAsync::Create(const std::string& bundleName, const RequestAction& request,
                                                           std::optional<AssetBundleManager::DownloadOptions> options) {
  auto handle = std::make_shared<AssetBundleAsync>();
  Start(handle, bundleName, request, options);
  return handle;
}

std::shared_ptr<AssetBundleNoCacheAsync> AssetBundleNoCacheAsync::Create(const std::string& bundleName,
                                                                         const RequestAction& request) {
  auto handle = std::make_shared<AssetBundleNoCacheAsync>();
  handle->isDone_ = false;  // failed until the completion says otherwise
  AssetBundleManager::DownloadOptions options;
  options.downloadSettings = AssetBundleManager::DownloadSettings::DoNotUseCache;
  Start(handle, bundleName, request, options);
  return handle;
}

void AssetBundleAsync::OnAssetBundleComplete(AssetBundleManager::BundlePtr bundle, BundleStatus status) {
  bundle_ = std::move(bundle);
  failed_ = status == BundleStatus::Failed;
  isDone_ = true;
  // Unload came before the bundle did; only now is there one to give back.
  if (isUnload_) Unload();
}

void AssetBundleAsync::Unload() {
  isUnload_ = true;
  // Nothing is held before the completion, after a failure or on a second call; clearing bundle_
  // below keeps one handle from giving its reference back twice.
  if (!bundle_) return;
  AssetBundleManager::Instance().UnloadBundle(bundle_, true);
  bundle_ = nullptr;
}
