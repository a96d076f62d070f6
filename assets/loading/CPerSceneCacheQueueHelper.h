/*
 * Load answers inside the call when the id is empty or already cached, and otherwise starts a
 * coroutine. The coroutine works on a State it shares with the helper, so it can go on after the
 * helper is destroyed. WaitToQueue holds the request until Queue() turns false and hands it to
 * LoadInner. That looks in the caches again, takes a slot, loads, stores the asset, awaits the
 * eviction pass and then calls back.
 */
#pragma once
// One asset request through the per-scene cache: served from the asset loader's own cache, from
// the per-scene cache, or by a load that waits for a free loading slot. The callback gets the
// asset or null; a stopped request calls nothing (unless its load had already finished).
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "assets/CAssetLoader.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/base/CLog.h"
#include "assets/loading/CPerSceneCache.h"
#include "engine/base/Ref.h"

// T has to be the kind under which the id was cached. Otherwise getObject throws, and the request
// logs the exception without calling back or counting as ended.
template <class T>
class CPerSceneCacheQueueHelper {
 public:
  using Callback = std::function<void(std::shared_ptr<T>)>;

  CPerSceneCacheQueueHelper(std::string id, Callback onFinish) : s_(std::make_shared<State>()) {
    s_->id = std::move(id);
    s_->onFinish = std::move(onFinish);
  }
  virtual ~CPerSceneCacheQueueHelper() = default;

  // Starts the request; the callback may be called inside this call.
  void Load() {
    State& s = *s_;
    s._loadEnd = false;
    try {
      if (s.id.empty()) {
        Finish(s, nullptr);
      } else if (CAssetLoader::IsObjectOnCache(s.id)) {
        Finish(s, CAssetLoader::GetAsset<T>(s.id));
      } else if (CPerSceneCache* cache = CPerSceneCache::Current(); cache && cache->contain(s.id)) {
        // Marks the entry as newest, so an asset in use is not next in line for eviction.
        cache->UpdateKeyPriority(s.id);
        Finish(s, cache->getObject<T>(s.id));
      } else {
        if (cache && cache->Queue())
          CB_Coroutine::StartNewCoroutine(WaitToQueue(s_));
        else
          CB_Coroutine::StartNewCoroutine(LoadInner(s_));
        // Skips the line that marks the end; from here the coroutine sets _loadEnd.
        return;
      }
      s._loadEnd = true;
    } catch (const std::exception& e) {
      CLog::Exception(e);
    }
  }

  // Only sets flags: a load under way still completes and its asset is cached. LoadInner reads
  // stop before it begins and again once the asset has arrived.
  virtual void Stop() {
    s_->stop = true;
    s_->_loadEnd = true;
  }
  bool IsLoadEnded() const { return s_->_loadEnd; }
  const std::string& id() const { return s_->id; }

 private:
  struct State {
    std::string id;
    Callback onFinish;
    bool stop = false;
    bool started = false;
    bool _loadEnd = false;
  };

  static void Finish(State& s, std::shared_ptr<T> asset) {
    if (s.onFinish) s.onFinish(std::move(asset));
  }

  // Keeps the count of loads in flight right when a scene change stops the load midway.
  struct SlotGuard {
    // A Ref, so nothing is given back to a cache that has been destroyed.
    engine::Ref<CPerSceneCache> cache;
    bool armed = false;
    ~SlotGuard() {
      if (armed && cache) cache->LoadingCount(cache->LoadingCount() - 1);
    }
  };

  static engine::IEnumerator WaitToQueue(std::shared_ptr<State> s) {
    while (!CPerSceneCache::Current()) co_yield nullptr;
    while (CPerSceneCache::Current() && CPerSceneCache::Current()->Queue()) co_yield nullptr;
    if (CPerSceneCache::Current()) CB_Coroutine::StartNewCoroutine(LoadInner(s));
  }

  static engine::IEnumerator LoadInner(std::shared_ptr<State> s) {
    if (s->stop) {
      s->_loadEnd = true;
      co_return;
    }
    if (s->started) co_return;
    s->started = true;
    // Time may have passed in the queue, and another request may have loaded the same id
    // meanwhile.
    if (CAssetLoader::IsObjectOnCache(s->id)) {
      Finish(*s, CAssetLoader::GetAsset<T>(s->id));
      s->_loadEnd = true;
      co_return;
    }
    CPerSceneCache* cache = CPerSceneCache::Current();
    if (!cache) {
      s->_loadEnd = true;
      co_return;
    }
    if (cache->contain(s->id)) {
      cache->UpdateKeyPriority(s->id);
      std::shared_ptr<T> cached;
      try {
        cached = cache->getObject<T>(s->id);
      } catch (const std::exception& e) {
        CLog::Exception(e);
        co_return;
      }
      Finish(*s, cached);
      s->_loadEnd = true;
      co_return;
    }
    cache->LoadingCount(cache->LoadingCount() + 1);
    // Armed right after the count goes up, with no yield between, so a coroutine destroyed midway
    // still returns its slot.
    SlotGuard guard{engine::Ref<CPerSceneCache>(cache), true};
    auto loader = std::make_shared<typename CAssetLoader::template ObjectLoader<T>>();
    co_yield loader->GetAsset(s->id, true);
    std::shared_ptr<T> result = loader->obj;
    // The earlier pointer may be stale after the yield, since a scene change can remove the cache.
    cache = CPerSceneCache::Current();
    if (!cache) {
      guard.armed = false;
      s->_loadEnd = true;
      co_return;
    }
    // Stored even when the result is null or the request was stopped, so the next request for this
    // id is answered from the cache.
    cache->template setObject<T>(s->id, result);
    if (s->stop) {
      guard.armed = false;
      s->_loadEnd = true;
      cache->LoadingCount(cache->LoadingCount() - 1);
      co_return;
    }
    co_yield cache->CheckCacheExceedLimit();
    Finish(*s, result);
    s->_loadEnd = true;
    // Disarmed before the count goes down by hand, or the slot would be given back twice.
    guard.armed = false;
    if (CPerSceneCache* current = CPerSceneCache::Current()) current->LoadingCount(current->LoadingCount() - 1);
  }

  std::shared_ptr<State> s_;
};
