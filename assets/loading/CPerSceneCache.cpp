/*
 * Holds assets by id and keeps a byte total, so that the least recently used ones can be dropped
 * in batches. Awake sets the limits, from the game constants or from defaults. Insert and
 * UpdateKeyPriority keep CacheQueue ordered from oldest to newest, and EvictionPass removes from
 * its front. Inserting never evicts by itself: a caller has to run CheckCacheExceedLimit. Update
 * tunes MaxLoadingCount to the frame time while loads are in flight, and a low memory signal
 * empties the cache.
 */
#include "assets/loading/CPerSceneCache.h"

#include <algorithm>

#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"

// A scene carries its cache as one of its objects.
CLIENT_REGISTER_COMPONENT(CPerSceneCache);

namespace {

constexpr const char* kDataMissing = "Data missing! Please check game data!";

void ShowDataMissing() {
  if (IMessageBoxes* boxes = CGlobalManager::MessageBoxes()) boxes->Tell(kDataMissing);
}

// The reader is static and outlives each cache object, so a reset has to drop it explicitly.
const engine::ResetRegistry::Registration kReset_CPerSceneCache("CPerSceneCache.GameConstantReader",
                                                               [] { CPerSceneCache::SetGameConstantReader(nullptr); });

// Seven significant digits without trailing zeros: 0.25 gives "0.25".
std::string FloatText(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace

CPerSceneCache::CPerSceneCache() = default;
CPerSceneCache::~CPerSceneCache() {
  // The handler captures this, so it must not outlive the object. OnDestroy sets the id to 0,
  // which keeps it from being removed twice.
  if (lowMemoryHandler_) engine::Application::RemoveLowMemoryHandler(lowMemoryHandler_);
}

// Limits of 0 would evict on every insertion: without the setting the cache keeps working
// limits instead.
void CPerSceneCache::UseDefaultLimits() {
  DEF_ASSET_SIZE = kDefaultDefAssetSize;
  // Widened to 64 bits before multiplying, since the product exceeds 32 bits. A memory size of
  // 8000 gives 8,000,000,000 bytes and, at a ratio of 0.1, a limit of about 800,000,000.
  int64_t bytes = static_cast<int64_t>(engine::SystemInfo::systemMemorySize()) * 1000000LL;
  UNLOAD_ASSET_SIZE_LIMIT = static_cast<int64_t>(kDefaultSystemMemoryRatio * static_cast<float>(bytes));
  ASSET_SIZE_RATIO = kDefaultAssetSizeRatio;
  REMOVE_RATIO = kDefaultRemoveRatio;
}

void CPerSceneCache::Awake() {
  CSingleton::Awake();
  std::optional<std::shared_ptr<CSON>> gameConstant;
  // No reader and a reader that returns nothing take the same path below, which returns with
  // MaxLoadingCount still at its initial 16.
  if (gameConstantReader_) gameConstant = gameConstantReader_();
  bool readLimits = true;
  if (!gameConstant) {
    ShowDataMissing();
    CLog::Error("gameSetting is null!");
    CLog::Exception(std::runtime_error("CPerSceneCache Awake: gameSetting is null!"));
    UseDefaultLimits();
    return;
  }
  const std::shared_ptr<CSON>& constants = *gameConstant;
  if (!constants) {
    ShowDataMissing();
    CLog::Error("gameSetting.GameConstant is null!");
    CLog::Exception(std::runtime_error("CPerSceneCache Awake: gameSetting.GameConstant is null!"));
    readLimits = false;
    UseDefaultLimits();
  }
  if (readLimits) {
    // GetObject hands out an empty object for a missing entry: ask for the element's kind.
    int32_t index = constants->IndexOfKey("PreSceneCache");
    // IndexOfKey can give a negative index, so the range is checked before the element is touched.
    const auto& elements = constants->Elements();
    bool present = index >= 0 && index < static_cast<int32_t>(elements.size()) && elements[index] &&
                   elements[index]->ElementType() == CSON::Element::EElementType::OBJECT;
    if (!present) {
      CLog::Error("Failed to get PreSceneCache game setting, object is null");
      UseDefaultLimits();
    } else {
      auto setting = constants->GetObject("PreSceneCache");
      // A key missing inside a present entry reads as 0; the default constants serve only when the
      // whole entry is absent.
      DEF_ASSET_SIZE = setting->GetInt("DefAssetSize", 0);
      int64_t bytes = static_cast<int64_t>(engine::SystemInfo::systemMemorySize()) * 1000000LL;
      UNLOAD_ASSET_SIZE_LIMIT =
          static_cast<int64_t>(setting->GetFloat("SystemMemoryRatio", 0.0f) * static_cast<float>(bytes));
      ASSET_SIZE_RATIO = setting->GetFloat("AssetSizeRatio", 0.0f);
      REMOVE_RATIO = setting->GetFloat("RemoveRatio", 0.0f);
    }
  }
  // Starts low; Update then moves it between 1 and 16.
  MaxLoadingCount = 2;
  LoadingCount(0);
  engine::Debug::Log("Pre Scene Cache Setting:\n" + std::to_string(DEF_ASSET_SIZE) + " " +
                     std::to_string(UNLOAD_ASSET_SIZE_LIMIT) + " " + FloatText(ASSET_SIZE_RATIO) + " " +
                     FloatText(REMOVE_RATIO));
  lowMemoryHandler_ = engine::Application::AddLowMemoryHandler([this] { OnLowMemory(); });
}

void CPerSceneCache::OnDestroy() {
  CSingleton::OnDestroy();
  ClearCache();
  if (lowMemoryHandler_) engine::Application::RemoveLowMemoryHandler(lowMemoryHandler_);
  lowMemoryHandler_ = 0;
}

// Negative counts become 0. Each call that ends at 0 also restarts the idle clock that Update
// reads.
void CPerSceneCache::LoadingCount(int32_t value) {
  _LoadingCount = std::max(value, 0);
  if (_LoadingCount == 0) _lastLoadZeroTime = engine::Time::realtimeSinceStartup();
}

void CPerSceneCache::Update() {
  if (_LoadingCount >= 1) {
    // Allows 5% over the target frame time. At 60 frames a second the limit is 17.5 ms: a 20 ms
    // frame takes a slot away, a 16 ms frame adds one.
    float limit = 1.05f / static_cast<float>(engine::Application::targetFrameRate());
    if (engine::Time::deltaTime() > limit)
      MaxLoadingCount = std::max(MaxLoadingCount - 1, 1);
    else
      MaxLoadingCount = std::min(MaxLoadingCount + 1, MAX_MAX_LOADING_COUNT);
    return;
  }
  // The slot count learned under load is kept for 5 idle seconds, so a short pause between loads
  // does not lose it.
  if (engine::Time::realtimeSinceStartup() > _lastLoadZeroTime + 5.0f) MaxLoadingCount = 2;
}

// Keeps each id in CacheQueue once: a known id is taken out before it is appended as the newest.
// Its size is not counted again, so _TotalSize stays the sum of _CacheSize.
void CPerSceneCache::Insert(const std::string& id, Entry entry) {
  if (Cache.count(id)) {
    std::erase(CacheQueue, id);
  } else {
    // The default size stands in when there is no bundle manager, no id list or no record of the
    // id.
    int64_t size = DEF_ASSET_SIZE;
    if (CAssetBundleManager* bundles = CGlobalManager::AssetBundleManager())
      if (auto data = bundles->AssetBundleIdList ? bundles->AssetBundleIdList->GetAssetBundleName(id) : nullptr) size = data->AssetSize;
    _TotalSize += size;
    _CacheSize[id] = size;
  }
  CacheQueue.push_back(id);
  Cache[id] = std::move(entry);
  CacheCount = static_cast<int32_t>(Cache.size());
}

bool CPerSceneCache::contain(std::string_view id) const { return !id.empty() && Cache.count(std::string(id)) != 0; }

void CPerSceneCache::UpdateKeyPriority(std::string_view id) {
  std::string key(id);
  // An unknown id is ignored; queueing it would leave an id in CacheQueue without an entry.
  if (!Cache.count(key)) return;
  std::erase(CacheQueue, key);
  CacheQueue.push_back(key);
}

engine::IEnumerator CPerSceneCache::CheckCacheExceedLimit() { return EvictionPass(engine::Ref<CPerSceneCache>(this)); }

// Static and given a Ref because the cache can be destroyed while the routine waits. The pointer
// is therefore fetched again after the yield.
engine::IEnumerator CPerSceneCache::EvictionPass(engine::Ref<CPerSceneCache> cache) {
  {
    CPerSceneCache* c = cache.Get();
    if (!c) co_return;
    // Reaching the limit is enough: at a ratio of 1, a total of 1000 evicts with a limit of 1000
    // but not with 1001.
    if (!(c->ASSET_SIZE_RATIO * static_cast<float>(c->_TotalSize) >= static_cast<float>(c->UNLOAD_ASSET_SIZE_LIMIT)))
      co_return;
    // Rounds down but takes at least one: 10 entries at 0.25 give 2, at 0.05 they give 0, raised
    // to 1. The next line caps it at the queue's length, so an empty queue gives 0.
    size_t n = std::max<size_t>(static_cast<size_t>(c->REMOVE_RATIO * static_cast<float>(c->Cache.size())), 1);
    n = std::min(n, c->CacheQueue.size());
    // The ids are copied first because the maps still need them after the queue has dropped them.
    std::vector<std::string> evicted(c->CacheQueue.begin(), c->CacheQueue.begin() + static_cast<std::ptrdiff_t>(n));
    c->CacheQueue.erase(c->CacheQueue.begin(), c->CacheQueue.begin() + static_cast<std::ptrdiff_t>(n));
    for (const auto& id : evicted) {
      c->Cache.erase(id);
      c->_CacheSize.erase(id);
    }
  }
  co_yield nullptr;
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  if (CPerSceneCache* c = cache.Get()) {
    // Recounted from what is there now, so entries inserted or cleared during the waited frame are
    // included.
    c->CacheCount = static_cast<int32_t>(c->Cache.size());
    int64_t total = 0;
    for (const auto& [id, size] : c->_CacheSize) total += size;
    c->_TotalSize = total;
  }
}

void CPerSceneCache::ClearCache() {
  Cache.clear();
  _CacheSize.clear();
  CacheQueue.clear();
  _TotalSize = 0;
}

void CPerSceneCache::OnLowMemory() {
  engine::Debug::Log("Low Memory! Cleaning up scene memory!");
  ClearCache();
  engine::GC::Collect();
  // Each signal empties the cache, but only one clean-up routine runs at a time.
  if (cleanUpRunning_) return;
  CGlobalManager* gm = CGlobalManager::Instance();
  if (!gm) return;
  cleanUpRunning_ = true;
  coroutine = gm->StartCoroutine(LowMemoryCleanUp(engine::Ref<CPerSceneCache>(this)));
  // Covers a routine that has already ended when StartCoroutine returns, so the flag cannot stay
  // set and block later clean-ups.
  if (coroutine.IsDone()) cleanUpRunning_ = false;
}

// Unloads once at once and again a frame later after a collection. The Ref lets the routine finish
// even if the cache has gone by then.
engine::IEnumerator CPerSceneCache::LowMemoryCleanUp(engine::Ref<CPerSceneCache> cache) {
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
  co_yield nullptr;
  if (CPerSceneCache* c = cache.Get()) {
    c->coroutine = {};
    c->cleanUpRunning_ = false;
  }
}
