#pragma once
// Loads one asset by id and hands it to a callback; Unload releases it and drops the callback, so
// an asset that arrives after Unload is never handed out. The asset comes on a later frame when a
// global manager is there to run the load, at once otherwise.
#include <functional>
#include <memory>
#include <string>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/loop/IEnumerator.h"

template <class T>
class CLoadHelper {
 public:
  using Callback = std::function<void(std::shared_ptr<T>)>;

  CLoadHelper(std::string assetId, Callback onFinish)
      : state_(std::make_shared<State>(State{std::move(assetId), std::move(onFinish), nullptr, false})) {}

  void Load() {
    if (CGlobalManager* gm = CGlobalManager::Instance())
      gm->StartCoroutine(Run(state_));
    else
      Finish(state_);
  }
  void Unload() {
    state_->released = true;
    state_->callback = nullptr;
    state_->asset = nullptr;
  }
  const std::shared_ptr<T>& asset() const { return state_->asset; }
  const std::string& assetId() const { return state_->id; }

 private:
  struct State {
    std::string id;
    Callback callback;
    std::shared_ptr<T> asset;
    bool released;
  };
  static void Finish(const std::shared_ptr<State>& s) {
    if (s->released) return;
    if constexpr (requires(const engine::DataAsset& d) { T::FromDataAsset(d); })
      s->asset = CAssetLoader::GetAsset<T>(s->id);
    else
      s->asset = CAssetLoader::GetPackagedAsset<T>(s->id);
    if (auto cb = s->callback) cb(s->asset);
  }
  static engine::IEnumerator Run(std::shared_ptr<State> s) {
    co_yield nullptr;
    Finish(s);
  }
  std::shared_ptr<State> state_;
};
