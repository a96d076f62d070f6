/*
 * Steps a two-stage wait: MoveNext first polls the bundle, then starts the scene load and polls
 * that operation. A null handle, or one that finishes without a bundle, ends as failed; with NONE
 * it ends as soon as the bundle is there.
 */
#include "assets/bundles/LevelAssetBundleAsync.h"

#include "engine/scene/SceneManager.h"

namespace {
const engine::YieldValue kNothing;
}

LevelAssetBundleAsync::LevelAssetBundleAsync(std::shared_ptr<AssetBundleAsync> bundle, std::string levelName,
                                             ELoadLevelType type)
    : bundle_(std::move(bundle)), levelName_(std::move(levelName)), mode_(type) {}

LevelAssetBundleAsync::LevelAssetBundleAsync() : failed_(true), isDone_(true) {}

const engine::YieldValue& LevelAssetBundleAsync::Current() const { return kNothing; }

bool LevelAssetBundleAsync::MoveNext() {
  if (isDone_) return false;
  if (!bundle_ || !bundle_->IsDone()) {
    _loadedBundle = false;
    if (bundle_) return true;
  }
  _loadedBundle = true;
  const bool hasBundle = bundle_ && bundle_->AssetBundle();
  failed_ = !hasBundle;
  // MoveNext comes through here again on each poll of the scene load, so the flag keeps it from
  // starting a second one.
  if (hasBundle && !_doOnce) {
    _doOnce = true;
    if (mode_ != ELoadLevelType::NONE)
      operation_ = engine::SceneManager::LoadSceneAsync(
          levelName_, mode_ == ELoadLevelType::ADDITIVE ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single);
  }
  if (hasBundle && operation_ && !operation_->isDone()) return true;
  isDone_ = true;
  return false;
}
