#pragma once
// A handle that waits for a bundle and then loads one asset of it. GetAsset<T> gives the asset
// when it is a T; Unload gives the bundle back, or, while the asset load still runs, as soon as
// that load ends.
#include <memory>
#include <string>

#include "assets/bundles/AssetBundleAsync.h"
#include "engine/assets/AssetBundle.h"

class AssetAssetBundleAsync : public engine::Enumerator {
 public:
  AssetAssetBundleAsync(std::shared_ptr<AssetBundleAsync> bundle, std::string assetName);

  bool MoveNext() override;
  const engine::YieldValue& Current() const override;

  template <class T>
  std::shared_ptr<T> GetAsset() {
    std::shared_ptr<T> asset;
    if (Request && Request->isDone()) asset = std::dynamic_pointer_cast<T>(Request->asset());
    if (isUnload_) Unload();
    return asset;
  }
  void Unload();

  std::string AssetBundleName;
  const std::string& AssetName() const { return assetName_; }
  std::shared_ptr<engine::AssetBundleRequest> Request;
  const std::shared_ptr<AssetBundleAsync>& LoadAssetBundleAsync() const { return bundle_; }
  bool Failed() const { return failed_; }
  bool IsDone() const { return isDone_; }
  bool IsUnload() const { return isUnload_; }

 private:
  std::string assetName_;
  std::shared_ptr<AssetBundleAsync> bundle_;
  bool _loadedBundle = false;
  bool _doOnce = false;
  bool failed_ = false;
  bool isDone_ = false;
  bool isUnload_ = false;
  bool releaseOnLoad_ = false;
};
