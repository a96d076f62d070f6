#pragma once
// Records kept by id with the moment each was last stored, and the manager base that fetches
// missing or stale records (fresh for two minutes), batching the ids asked for while a fetch is
// pending and calling the requesters back.
#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tasks/CB_Coroutine.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"

// An instant with millisecond precision; records carry their offset elsewhere, comparisons are
// between instants.
using CDateTimeOffset = std::chrono::sys_time<std::chrono::milliseconds>;

// The clock of the caches: the device's current date and time (tests set their own).
class CacheClock {
 public:
  static CDateTimeOffset Now() {
    if (Clock()) return Clock()();
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  }
  static void Set(std::function<CDateTimeOffset()> clock) { Clock() = std::move(clock); }

 private:
  static std::function<CDateTimeOffset()>& Clock() {
    static std::function<CDateTimeOffset()> clock;
    return clock;
  }
};

template <class TId>
class ICacheable {
 public:
  virtual ~ICacheable() = default;
  virtual TId GetCacheId() const = 0;
};

template <class T>
class CacheItemBase {
 public:
  std::shared_ptr<T> Data;
  CDateTimeOffset UpdateDateTime{};
  void Set(std::shared_ptr<T> data) {
    Data = std::move(data);
    UpdateDateTime = CacheClock::Now();
  }
};

// T is an ICacheable<TId>; records are shared.
template <class T, class TId>
class ExpirableDataCache {
 public:
  using TimeSpan = std::chrono::milliseconds;

  virtual ~ExpirableDataCache() = default;

  virtual CDateTimeOffset LastUpdateTime() const { return lastUpdateTime_; }
  virtual void LastUpdateTime(CDateTimeOffset value) { lastUpdateTime_ = value; }

  virtual bool IsCached(const TId& id) const { return index_.count(id) != 0; }

  // Stores the record under its id (restamping an existing entry); true when the id was new.
  virtual bool Add(std::shared_ptr<T> record) {
    if (!record) return false;
    TId id = record->GetCacheId();
    auto it = index_.find(id);
    bool isNew = it == index_.end();
    if (isNew) {
      order_.push_back(id);
      it = index_.emplace(id, Slot{CacheItemBase<T>{}, std::prev(order_.end())}).first;
    }
    it->second.item.Set(std::move(record));
    lastUpdateTime_ = CacheClock::Now();
    return isNew;
  }

  virtual void Clear() {
    lastUpdateTime_ = CDateTimeOffset::min();
    index_.clear();
    order_.clear();
  }

  virtual std::shared_ptr<T> Remove(const TId& id) {
    lastUpdateTime_ = CacheClock::Now();
    auto it = index_.find(id);
    if (it == index_.end()) return nullptr;
    auto record = it->second.item.Data;
    order_.erase(it->second.position);
    index_.erase(it);
    return record;
  }

  // The record; with freshWithin, only when it was stored strictly later than now minus that span.
  virtual std::shared_ptr<T> Get(const TId& id, std::optional<TimeSpan> freshWithin = std::nullopt) const {
    auto it = index_.find(id);
    if (it == index_.end()) return nullptr;
    if (freshWithin && !(it->second.item.UpdateDateTime > CacheClock::Now() - *freshWithin)) return nullptr;
    return it->second.item.Data;
  }

  // Every record, whatever its age, in the order the ids were first stored.
  virtual std::vector<std::shared_ptr<T>> GetAll() const {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(order_.size());
    for (const TId& id : order_) out.push_back(index_.at(id).item.Data);
    return out;
  }

  size_t Count() const { return index_.size(); }

 private:
  struct Slot {
    CacheItemBase<T> item;
    typename std::list<TId>::iterator position;
  };
  std::map<TId, Slot> index_;
  std::list<TId> order_;
  CDateTimeOffset lastUpdateTime_ = CDateTimeOffset::min();
};

template <class T, class TId>
class ExpirableDataCacheManagerBase {
 public:
  using TimeSpan = std::chrono::milliseconds;
  // (error text, record): the error is always null; the record is null when none is available.
  using CacheCallback = std::function<void(const std::optional<std::string>&, std::shared_ptr<T>)>;

  ExpirableDataCacheManagerBase() : ExpirableDataCacheManagerBase(std::make_shared<ExpirableDataCache<T, TId>>()) {}
  virtual ~ExpirableDataCacheManagerBase() { Unsubscribe(); }
  ExpirableDataCacheManagerBase(const ExpirableDataCacheManagerBase&) = delete;
  ExpirableDataCacheManagerBase& operator=(const ExpirableDataCacheManagerBase&) = delete;

  virtual ExpirableDataCache<T, TId>& DataCache() { return *dataCache_; }
  virtual TimeSpan ExpireDuration() const { return expireDuration_; }
  virtual void ExpireDuration(TimeSpan value) { expireDuration_ = value; }

  std::shared_ptr<T> Get(const TId& id, bool ignoreExpiration) {
    return ignoreExpiration ? DataCache().Get(id) : DataCache().Get(id, ExpireDuration());
  }

  // Answers at once from a fresh record, else queues the id and starts a load when none runs.
  void Get(const TId& id, CacheCallback callback, bool ignoreExpiration) {
    if (auto record = DataCache().Get(id, ExpireDuration())) {
      if (callback) callback(std::nullopt, record);
      return;
    }
    LoadQueue.push_back(id);
    auto it = CallbackMap.find(id);
    if (it != CallbackMap.end()) {
      CacheCallback first = std::move(it->second);
      it->second = [first, callback](const std::optional<std::string>& error, std::shared_ptr<T> record) {
        if (first) first(error, record);
        if (callback) callback(error, record);
      };
    } else {
      CallbackMap[id] = std::move(callback);
    }
    // A handle whose task has ended (or was stopped) no longer counts as a running load.
    if (!LoadingCoroutine || LoadingCoroutine.IsDone())
      LoadingCoroutine = CB_Coroutine::StartNewCoroutine(Load(std::nullopt, ignoreExpiration));
  }

  std::vector<std::shared_ptr<T>> GetAll() { return DataCache().GetAll(); }
  bool Cache(std::shared_ptr<T> record) { return DataCache().Add(std::move(record)); }
  std::shared_ptr<T> Remove(const TId& id) { return DataCache().Remove(id); }
  void Clear() { DataCache().Clear(); }

  // Refreshes everything unless something was stored or removed within the expiry duration.
  engine::IEnumerator LoadAll() {
    if (DataCache().LastUpdateTime() > CacheClock::Now() - ExpireDuration()) co_return;
    Clear();
    co_yield FetchAll();
  }

  // Makes sure the listed ids, and every id in the queue, are fetched.
  engine::IEnumerator Load(std::optional<std::vector<TId>> ids, bool ignoreExpiration) {
    Subscribe();
    if (ids) {
      for (const TId& id : *ids) {
        auto record = Get(id, ignoreExpiration);
        if (!record) {
          LoadQueue.push_back(id);
          continue;
        }
        auto it = CallbackMap.find(id);
        if (it != CallbackMap.end()) {
          CacheCallback callback = std::move(it->second);
          CallbackMap.erase(it);
          if (callback) callback(std::nullopt, record);
        }
      }
    }
    while (!LoadQueue.empty()) co_yield InnerLoad(ignoreExpiration);
    CallbackMap.clear();
    LoadingCoroutine = {};
  }

  // One batch fetch of the queued ids.
  engine::IEnumerator InnerLoad(bool ignoreExpiration) {
    std::vector<TId> ids(LoadQueue.begin(), LoadQueue.end());
    LoadQueue.clear();
    for (const TId& id : ids) {
      auto it = CallbackMap.find(id);
      if (it == CallbackMap.end()) continue;
      _loadingCallbacks[id] = std::move(it->second);
      CallbackMap.erase(it);
    }
    co_yield Fetch(ids);
    auto callbacks = std::move(_loadingCallbacks);
    _loadingCallbacks.clear();
    for (auto& [id, callback] : callbacks)
      if (callback) callback(std::nullopt, Get(id, ignoreExpiration));
  }

  // A scene change stops the running tasks: pending loads and their callers are forgotten.
  void OnSceneLoaded() {
    LoadingCoroutine = {};
    _loadingCallbacks.clear();
    LoadQueue.clear();
    CallbackMap.clear();
  }

  const std::deque<TId>& PendingIds() const { return LoadQueue; }

 protected:
  explicit ExpirableDataCacheManagerBase(std::shared_ptr<ExpirableDataCache<T, TId>> cache)
      : dataCache_(std::move(cache)) {}

  // Fetches every record and stores each with Cache.
  virtual engine::IEnumerator FetchAll() = 0;
  // Fetches the records of the ids (which may repeat) and stores each with Cache.
  virtual engine::IEnumerator Fetch(std::vector<TId> ids) = 0;

  std::deque<TId> LoadQueue;
  std::map<TId, CacheCallback> CallbackMap;
  engine::Coroutine LoadingCoroutine;
  std::map<TId, CacheCallback> _loadingCallbacks;

 private:
  // Registers OnSceneLoaded once with each of the global manager's scene events.
  void Subscribe();
  void Unsubscribe();

  std::shared_ptr<ExpirableDataCache<T, TId>> dataCache_;
  TimeSpan expireDuration_ = std::chrono::minutes(2);
  int loadedId_ = 0;
  int unloadedId_ = 0;
};

#include "core/app/CGlobalManager.h"

template <class T, class TId>
void ExpirableDataCacheManagerBase<T, TId>::Subscribe() {
  Unsubscribe();
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) return;
  loadedId_ = gm->OnSceneLoaded.Add([this] { OnSceneLoaded(); });
  unloadedId_ = gm->OnSceneUnloaded.Add([this] { OnSceneLoaded(); });
}

template <class T, class TId>
void ExpirableDataCacheManagerBase<T, TId>::Unsubscribe() {
  CGlobalManager* gm = CGlobalManager::Instance();
  if (gm) {
    if (loadedId_) gm->OnSceneLoaded.Remove(loadedId_);
    if (unloadedId_) gm->OnSceneUnloaded.Remove(unloadedId_);
  }
  loadedId_ = unloadedId_ = 0;
}
