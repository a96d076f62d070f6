#include "assets/bundles/AssetAssetBundleAsync.h"

namespace {
const engine::YieldValue kNothing;
}

AssetAssetBundleAsync::AssetAssetBundleAsync(std::shared_ptr<AssetBundleAsync> bundle, std::string assetName)
    : assetName_(std::move(assetName)), bundle_(std::move(bundle)) {}

const engine::YieldValue& AssetAssetBundleAsync::Current() const { return kNothing; }

bool AssetAssetBundleAsync::MoveNext() {
  if (isDone_ || isUnload_) return false;
  if (bundle_ && !bundle_->IsDone()) {
    _loadedBundle = false;
    return true;
  }
  _loadedBundle = true;
  const auto& bundle = bundle_ ? bundle_->AssetBundle() : nullptr;
  failed_ = !bundle;
  if (bundle) {
    if (!_doOnce) {
      _doOnce = true;
      Request = bundle->LoadAssetAsync(assetName_);
    }
    if (Request && !Request->isDone()) return true;
  }
  isDone_ = true;
  return false;
}

void AssetAssetBundleAsync::Unload() {
  isUnload_ = true;
  if (!bundle_) return;
  if (!Request || Request->isDone()) {
    bundle_->Unload();
    return;
  }
  // Given up while the asset still loads: the bundle goes back when the load ends, whether or not
  // anyone asks for the asset again.
  if (!releaseOnLoad_) {
    releaseOnLoad_ = true;
    Request->completed().Add([bundle = bundle_](engine::AsyncOperation*) { bundle->Unload(); });
  }
}
