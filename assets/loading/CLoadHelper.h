#pragma once
// Loads one asset by id for a page or widget and hands it (or null) to a callback once. The load
// runs through the asset loader on the player-loop runner, one step a frame; a sprite that is one
// of the item sprites comes from the shared item atlas instead. Unload releases what was loaded
// and drops the callback, so an asset that arrives after Unload is never handed out. A helper is
// loaded once: to show another id, Unload it and make a new one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "assets/CAssetLoader.h"
#include "assets/loading/ILoadHelper.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "engine/render/SpriteReport.h"
#include "core/app/LoopRunner.h"
#include "core/text/CompositeFormat.h"
#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"
#include "engine/loop/IEnumerator.h"
#include "engine/loop/Task.h"
#include "engine/loop/Time.h"

// Loads slower than this write a line to the engine's log.
inline constexpr double kSlowLoadSeconds = 2.0;

// The standard duration form of a number of seconds: [d.]hh:mm:ss[.fffffff].
std::string CLoadHelperDuration(double seconds);

template <class T>
class CLoadHelper : public ILoadHelper {
 public:
  using Callback = std::function<void(std::shared_ptr<T>)>;
  // The sprite kind that the item atlas serves.
  using USType = engine::SpriteAsset;

  CLoadHelper(std::string assetId, Callback onFinish) : state_(std::make_shared<State>()) {
    state_->assetId = std::move(assetId);
    state_->onFinish = std::move(onFinish);
  }

  const std::string& assetId() const { return state_->assetId; }
  // False from Load until the runner reports the load's end.
  bool IsFinish() const override { return run_.IsCompleted(); }

  void Load() override { run_ = LoopRunner::RunForView(_Load(state_), 0, false); }

  void Unload() override {
    State& s = *state_;
    if (s.isItemAtlas) {
      SpriteAtlasExManager::Instance()->UnloadItemAtlas(s.assetId);
      s.isItemAtlas = false;
    }
    if (s.loader) {
      s.loader->Unload();
      s.loader = nullptr;
    }
    s.onFinish = nullptr;
  }

  // Loads the id from the built-in resources only and hands the object to the callback.
  engine::IEnumerator LoadInResources() { return InResources(state_); }

 private:
  struct State {
    std::string assetId;
    Callback onFinish;
    std::shared_ptr<CAssetLoader::ObjectLoader<T>> loader;
    bool isItemAtlas = false;
  };

  static engine::IEnumerator _Load(std::shared_ptr<State> s) {
    if (s->assetId.empty()) {
      if (s->onFinish) s->onFinish(nullptr);
      co_return;
    }
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    bool fromItemAtlas = false;
    if constexpr (std::is_same_v<T, USType>) fromItemAtlas = SpriteAtlasExManager::Instance()->IsItemSprite(s->assetId);
    if (fromItemAtlas) {
      if constexpr (std::is_same_v<T, USType>) {
        s->isItemAtlas = true;
        // Made before it is yielded: a callback built inside the yield expression would be a
        // temporary of the coroutine frame.
        std::function<void(SpriteAtlasExManager::SpritePtr)> apply = [s](SpriteAtlasExManager::SpritePtr sprite) {
          if (!s->onFinish) return;  // unloaded meanwhile: nobody asks any more
          if (!sprite) engine::SpriteReport::NotFound(s->assetId);
          s->onFinish(sprite ? std::make_shared<USType>(s->assetId, *sprite, SpriteAtlasExManager::ItemAtlasName) : nullptr);
        };
        engine::IEnumerator itemLoad = SpriteAtlasExManager::Instance()->LoadItemSprite(s->assetId, std::move(apply));
        co_yield itemLoad;
      }
    } else {
      auto loader = std::make_shared<CAssetLoader::ObjectLoader<T>>();
      s->loader = loader;
      co_yield loader->GetAsset(s->assetId, true);
      // A load given up by Unload meanwhile found nothing because nobody asks any more.
      if constexpr (std::is_same_v<T, USType>)
        if (!loader->obj && s->loader == loader) engine::SpriteReport::NotFound(s->assetId);
      if (s->onFinish) s->onFinish(loader->obj);
    }
    const double elapsed = engine::Time::realtimeSinceStartupAsDouble() - start;
    if (elapsed > kSlowLoadSeconds)
      engine::Debug::Log(CompositeFormat::Format("[CLoadHelper] _Load : {0} {1},", s->assetId, CLoadHelperDuration(elapsed)));
  }

  static engine::IEnumerator InResources(std::shared_ptr<State> s) {
    co_yield nullptr;  // the asynchronous load answers in a later frame
    std::shared_ptr<T> object;
    if constexpr (CAssetLoader::HasBuiltInView<T>) object = engine::Resources::Load<T>(s->assetId);
    if constexpr (CAssetLoader::IsBundleKind<T>)
      if (!object)
        if (auto package = engine::Resources::Load<CAssetPackage>(s->assetId))
          object = std::dynamic_pointer_cast<T>(package->m_object);
    if (s->onFinish) s->onFinish(object);
  }

  std::shared_ptr<State> state_;
  engine::Task<> run_;
};
