#pragma once
// Assets loaded by id, kept for as long as the scene that carries the cache lives: a byte count
// against a limit derived from the device's memory, least recently used entries evicted in
// batches, and a number of loads in flight that adapts to the frame time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/base/Ref.h"

class CSON;

class CPerSceneCache : public CSingleton<CPerSceneCache> {
 public:
  // Raised by getObject when the entry holds another kind of asset.
  class TypeError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  CPerSceneCache();
  ~CPerSceneCache() override;

  static constexpr int32_t MAX_MAX_LOADING_COUNT = 16;

  int32_t CacheCount = 0;
  std::vector<std::string> CacheQueue;
  std::unordered_map<std::string, int64_t> _CacheSize;
  int64_t _TotalSize = 0;
  // The limits used when the game settings or their "PreSceneCache" entry are missing.
  static constexpr int64_t kDefaultDefAssetSize = 1'000'000;
  static constexpr float kDefaultSystemMemoryRatio = 0.1f;
  static constexpr float kDefaultAssetSizeRatio = 1.0f;
  static constexpr float kDefaultRemoveRatio = 0.25f;

  int64_t DEF_ASSET_SIZE = 0;
  int64_t UNLOAD_ASSET_SIZE_LIMIT = 0;
  float ASSET_SIZE_RATIO = 0.0f;
  float REMOVE_RATIO = 0.0f;
  int32_t MaxLoadingCount = 16;

  // Requests wait for a slot: queueing is on and more loads run than there are slots.
  bool Queue() const { return _userQueueSetting && _LoadingCount > MaxLoadingCount; }
  int32_t LoadingCount() const { return _LoadingCount; }
  void LoadingCount(int32_t value);
  void UseQueue(bool value) { _userQueueSetting = value; }

  // Inserts an entry or refreshes one (its size stays as first counted).
  template <class T>
  void setObject(const std::string& id, std::shared_ptr<T> obj) {
    Insert(id, Entry{std::static_pointer_cast<void>(std::move(obj)), std::type_index(typeid(T))});
  }
  bool contain(std::string_view id) const;
  // The entry's asset; null when absent or null. Raises TypeError for an entry of another kind.
  template <class T>
  std::shared_ptr<T> getObject(std::string_view id) const {
    auto it = Cache.find(std::string(id));
    if (it == Cache.end() || !it->second.object) return nullptr;
    if (it->second.type != std::type_index(typeid(T)))
      throw TypeError("CPerSceneCache: entry " + std::string(id) + " holds another kind of asset");
    return std::static_pointer_cast<T>(it->second.object);
  }
  void UpdateKeyPriority(std::string_view id);
  // The eviction pass.
  engine::IEnumerator CheckCacheExceedLimit();
  void ClearCache();
  void OnLowMemory();

  // Forms that act on the current instance (nothing without one).
  template <class T>
  static void SetObject(const std::string& id, std::shared_ptr<T> obj) {
    if (CPerSceneCache* c = Current()) c->setObject<T>(id, std::move(obj));
  }
  static bool Contain(std::string_view id) {
    CPerSceneCache* c = Current();
    return c && c->contain(id);
  }
  static int32_t Count() {
    CPerSceneCache* c = Current();
    return c ? static_cast<int32_t>(c->Cache.size()) : 0;
  }
  template <class T>
  static std::shared_ptr<T> GetObject(std::string_view id) {
    CPerSceneCache* c = Current();
    return c ? c->getObject<T>(id) : nullptr;
  }
  // The current instance when its object still exists.
  static CPerSceneCache* Current() { return IsInstanceExist() ? Instance() : nullptr; }

  // Where the cache reads its limits: the game settings' constants, whose "PreSceneCache" object
  // holds them. The reader gives none when there are no game settings, and a null object when the
  // settings hold no constants. The settings are design data above the asset code, so the
  // composition root installs the reader; without it the settings count as missing.
  using GameConstantReader = std::function<std::optional<std::shared_ptr<CSON>>()>;
  static void SetGameConstantReader(GameConstantReader reader) { gameConstantReader_ = std::move(reader); }

  size_t EntryCount() const { return Cache.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Entry {
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
  };
  void Insert(const std::string& id, Entry entry);
  void UseDefaultLimits();
  static engine::IEnumerator LowMemoryCleanUp(engine::Ref<CPerSceneCache> cache);
  static engine::IEnumerator EvictionPass(engine::Ref<CPerSceneCache> cache);

  bool _userQueueSetting = true;
  std::unordered_map<std::string, Entry> Cache;
  int32_t _LoadingCount = 0;
  float _lastLoadZeroTime = 0.0f;
  engine::Coroutine coroutine;
  bool cleanUpRunning_ = false;
  int lowMemoryHandler_ = 0;

  inline static GameConstantReader gameConstantReader_;
};
