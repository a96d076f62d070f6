#pragma once
// Handles that a step task yields to wait for a bundle request of the loading core instead of
// passing a callback: the bundle handle here, and the level and asset handles built on it. A
// handle owns the bundle reference its request took and gives it back in Unload; a handle given
// up before its request completed gives the reference back as soon as the completion arrives.
//
// Yield a handle as engine::IEnumerator(handle): it answers go-on-waiting until its work is done.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "assets/bundles/AssetBundleManager.h"
#include "engine/loop/IEnumerator.h"

class AssetBundleAsync : public engine::Enumerator, public std::enable_shared_from_this<AssetBundleAsync> {
 public:
  using RequestAction = std::function<void(const std::string&, AssetBundleManager::Completion,
                                           std::optional<AssetBundleManager::DownloadOptions>)>;

  // A handle whose request the action (the loading core's GetBundle) starts at once.
  static std::shared_ptr<AssetBundleAsync> Create(const std::string& bundleName, const RequestAction& request,
                                                  std::optional<AssetBundleManager::DownloadOptions> options = std::nullopt);
  // An empty handle: the loading core marks it done and failed when it refuses a request.
  AssetBundleAsync() = default;

  bool MoveNext() override { return !IsDone(); }
  const engine::YieldValue& Current() const override;

  void OnAssetBundleComplete(AssetBundleManager::BundlePtr bundle, BundleStatus status);
  // Gives the handle up: the bundle it holds is released (with all its objects) and dropped.
  void Unload();

  const AssetBundleManager::BundlePtr& AssetBundle() const { return bundle_; }
  bool IsDone() const { return isDone_; }
  bool Failed() const { return failed_; }
  bool IsUnload() const { return isUnload_; }
  // For the loading core's refusals.
  void MarkRefused() {
    isDone_ = true;
    failed_ = true;
  }

 protected:
  static void Start(const std::shared_ptr<AssetBundleAsync>& handle, const std::string& bundleName,
                    const RequestAction& request, std::optional<AssetBundleManager::DownloadOptions> options);

  AssetBundleManager::BundlePtr bundle_;
  bool isDone_ = false;
  bool failed_ = false;
  bool isUnload_ = false;
};

// A bundle handle that asks for a fresh copy; it reads as failed until its completion.
class AssetBundleNoCacheAsync : public AssetBundleAsync {
 public:
  static std::shared_ptr<AssetBundleNoCacheAsync> Create(const std::string& bundleName, const RequestAction& request);
  // A handle that is done and failed.
  AssetBundleNoCacheAsync() {
    isDone_ = true;
    failed_ = true;
  }
};
