#pragma once
// A handle that waits for a bundle and then opens a scene of it (single or additive), or only
// loads the bundle. It never gives the bundle back: whoever closes the scene releases it.
#include <cstdint>
#include <memory>
#include <string>

#include "assets/bundles/AssetBundleAsync.h"
#include "engine/loop/AsyncOperation.h"

class LevelAssetBundleAsync : public engine::Enumerator {
 public:
  enum class ELoadLevelType : int32_t { SINGLE = 0, ADDITIVE = 1, NONE = 2 };

  LevelAssetBundleAsync(std::shared_ptr<AssetBundleAsync> bundle, std::string levelName, ELoadLevelType type);
  // A handle that is done and failed.
  LevelAssetBundleAsync();

  bool MoveNext() override;
  const engine::YieldValue& Current() const override;

  bool Failed() const { return failed_; }
  bool IsDone() const { return isDone_; }
  const std::shared_ptr<AssetBundleAsync>& LoadAssetBundleAsync() const { return bundle_; }
  const std::string& LevelName() const { return levelName_; }
  ELoadLevelType LoadSceneMode() const { return mode_; }
  const std::shared_ptr<engine::AsyncOperation>& LoadLevelAsyncOperation() const { return operation_; }

 private:
  bool failed_ = false;
  bool isDone_ = false;
  bool _loadedBundle = false;
  bool _doOnce = false;
  std::shared_ptr<AssetBundleAsync> bundle_;
  std::string levelName_;
  ELoadLevelType mode_ = ELoadLevelType::SINGLE;
  std::shared_ptr<engine::AsyncOperation> operation_;
};
