/*
 * Loads atlas bundles by way of coroutines and keeps them in a table with a reference count, which
 * sprite lookups raise and CleanForAtlas lowers. A request passes from LoadAtlas, which finds the
 * asset path in the atlas map, to LoadAssetBundle, which waits for the bundle front end; the
 * bundle is then recorded and announced. The name tables must be set before lookups can answer,
 * and each counted lookup has to be paid back by its caller. LoadAtlasAwaiter's handles run beside
 * this: they hold an atlas of their own and do not touch the table.
 */
#include "assets/loading/SpriteAtlasExManager.h"

#include <algorithm>

#include "assets/bundles/AssetBundleAsync.h"
#include "assets/bundles/AssetBundleManager.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/LoopRunner.h"
#include "core/text/CompositeFormat.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out;
}

}  // namespace

// ---- Bundle work

std::string SpriteAtlasExManager::LoadAtlasAwaiter::GetAbName(const std::string& atlasPath) {
  std::string name = CAssetBundleManager::FileNameWithoutExtension(atlasPath);
  // The character is taken as unsigned because std::tolower is undefined for negative values,
  // which a plain char can have in non-ASCII names.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return "atlas/" + name;
}

// Polls once a frame until the bundle front end is initialized, then loads. The callback gets null
// when the front end is unavailable; while there is no front end object at all, the wait goes on.
engine::IEnumerator SpriteAtlasExManager::LoadAtlasAwaiter::LoadAssetBundle(
    std::string atlasPath, std::function<void(std::shared_ptr<engine::AssetBundle>)> callback) {
  for (;;) {
    CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
    if (abm && abm->IsInitialized()) break;
    if (abm && abm->IsUnavailable()) {
      if (callback) callback(nullptr);
      co_return;
    }
    co_yield nullptr;
  }
  // The handle stays in the coroutine frame across the yield, so its bundle can be read once the
  // load has ended.
  auto handle = AssetBundleManager::Instance().GetBundleAsync(GetAbName(atlasPath));
  co_yield engine::IEnumerator(handle);
  if (callback) callback(handle->AssetBundle());
}

engine::IEnumerator SpriteAtlasExManager::LoadAtlasAwaiter::LoadAsset(
    std::string atlasPath, std::function<void(std::shared_ptr<engine::SpriteAtlas>)> callback) {
  // The routine is made before it is yielded: a callback made inside the yield expression
  // would be a temporary of the coroutine frame.
  engine::IEnumerator load = LoadAssetBundle(atlasPath, [atlasPath, callback](std::shared_ptr<engine::AssetBundle> bundle) {
    auto atlas = bundle ? bundle->LoadAsset<engine::SpriteAtlas>(atlasPath) : nullptr;
    if (callback) callback(atlas);
  });
  co_yield load;
}

void SpriteAtlasExManager::LoadAtlasAwaiter::Unload(const std::string& atlasPath) {
  AssetBundleManager::Instance().UnloadBundle(GetAbName(atlasPath), true);
}

// ---- The awaitable handle

SpriteAtlasExManager::LoadAtlasAwaiter::LoadAtlasAwaiter(std::string AssetName, int32_t Priority)
    : AssetName(std::move(AssetName)), Priority(Priority), state_(std::make_shared<State>()) {
  state_->assetName = this->AssetName;
}

void SpriteAtlasExManager::LoadAtlasAwaiter::OnCompleted(std::function<void()> continuation) {
  // Nothing is left to wait for, so the continuation runs at once, inside this call.
  if (state_->completed || state_->atlas) {
    if (continuation) continuation();
    return;
  }
  state_->continuations.push_back(std::move(continuation));
  // Only the first caller starts the load; later ones just queue their continuation behind it.
  if (state_->loading) return;
  state_->loading = true;
  LoopRunner::Wait(LoadStep(state_), 0.033f);
}

engine::IEnumerator SpriteAtlasExManager::LoadAtlasAwaiter::LoadStep(std::shared_ptr<State> state) {
  engine::IEnumerator load = LoadAsset(state->assetName, [state](std::shared_ptr<engine::SpriteAtlas> atlas) {
    state->atlas = std::move(atlas);
  });
  co_yield load;
  // Taken before an unloaded handle's atlas is dropped, so onFinish reports whether the load
  // succeeded, even when the result is no longer kept.
  const bool loaded = state->atlas != nullptr;
  // The state is final before any continuation runs, so one that reads the result or calls
  // OnCompleted again sees a finished load.
  state->loading = false;
  state->completed = true;
  if (state->unload) state->atlas = nullptr;
  std::vector<std::function<void()>> run;
  run.swap(state->continuations);
  for (auto& c : run)
    if (c) c();
  state->onFinish.Invoke(loaded);
}

// Lets go of this handle's atlas only; the bundle is given back by the static overload. Waiting
// continuations still run when the load ends, and then get a null result.
void SpriteAtlasExManager::LoadAtlasAwaiter::Unload() {
  state_->atlas = nullptr;
  state_->unload = true;
}

// ---- Atlases

engine::IEnumerator SpriteAtlasExManager::SetupForAtlas(std::string atlasName, bool isStatic) {
  // Marked before the load, so the atlas is already static when its bundle is recorded. The mark
  // stays if the load fails, and passing false does not remove an earlier one.
  if (isStatic) staticMap.insert(atlasName);
  co_yield LoadAtlas(atlasName);
}

engine::IEnumerator SpriteAtlasExManager::LoadAtlas(std::string atlasName) {
  while (loadingMap.count(atlasName)) co_yield nullptr;
  // The request waited for may have brought the atlas. If it failed instead, this one goes on and
  // tries for itself.
  if (m_AbMap.count(atlasName)) co_return;
  // From here each way out must erase the name again, or later requests for this atlas would wait
  // in the loop above for good.
  loadingMap.insert(atlasName);
  // The maps come with the asset-id list; once that has been read without them, they never come.
  while (!m_SpriteAtlasObject) {
    CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
    if (!abm || abm->IsUnavailable() || (abm->IsInitialized() && abm->AssetBundleIdList)) break;
    co_yield nullptr;
  }
  auto path = m_SpriteAtlasObject ? m_SpriteAtlasObject->SpriteNameToSinglePath.find(atlasName)
                                  : decltype(m_SpriteAtlasObject->SpriteNameToSinglePath.end()){};
  if (!m_SpriteAtlasObject || path == m_SpriteAtlasObject->SpriteNameToSinglePath.end()) {
    engine::Debug::LogError("缺少图集: " + atlasName);
    loadingMap.erase(atlasName);
    co_return;
  }
  // Copied, since the map can be replaced through SetObj while the load is suspended.
  const std::string atlasPath = path->second;
  // The singleton outlives its step tasks only while it is the live instance.
  auto self = Instance();
  engine::IEnumerator load = LoadAtlasAwaiter::LoadAssetBundle(
      atlasPath, [self, atlasName, atlasPath](std::shared_ptr<engine::AssetBundle> bundle) {
        if (!bundle) {
          engine::Debug::LogError("Atlas bundle could not be loaded: " + atlasName);
          return;  // not recorded: the next request tries again
        }
        // An existing record is kept, because writing over it would reset its reference count to
        // 0.
        if (self->m_AbMap.count(atlasName)) return;
        // Loading itself holds no reference: the count starts at 0 and rises with the sprite
        // lookups.
        self->m_AbMap[atlasName] = Record<std::shared_ptr<engine::AssetBundle>>{atlasPath, bundle, 0};
        // Raised after the record is in place, so a listener can fetch its sprite straight away.
        self->onAtlasLoaded_.Invoke(atlasName);
      });
  co_yield load;
  loadingMap.erase(atlasName);
}

// Loads the atlases of the single-sprite map one after another, then the menu atlas, all as
// static. Keys A, B, A, C with no map entry for C give A, B, MenuAtlas. Without the map nothing is
// loaded, the menu atlas included.
engine::IEnumerator SpriteAtlasExManager::CacheAllSingleAtlas() {
  if (!m_Single) co_return;
  std::vector<std::string> names;
  for (const std::string& key : m_Single->_SingleKeys)
    if (m_Single->Map.count(key) && std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
  for (const std::string& name : names) co_yield SetupForAtlas(name, true);
  co_yield SetupForAtlas("MenuAtlas", true);
}

std::shared_ptr<engine::AssetBundle> SpriteAtlasExManager::GetAb(const std::string& atlasName) const {
  auto it = m_AbMap.find(atlasName);
  return it == m_AbMap.end() ? nullptr : it->second.obj;
}

// Goes by the name tables alone: a listed atlas whose load failed is not recorded, so it still
// answers true.
bool SpriteAtlasExManager::AtlasMayArrive(const std::string& atlasName) const {
  if (atlasName.empty() || m_AbMap.count(atlasName)) return false;
  if (!m_SpriteAtlasObject) return true;
  return m_SpriteAtlasObject->SpriteNameToSinglePath.count(atlasName) != 0 || (m_Single && m_Single->Map.count(atlasName));
}

std::optional<int32_t> SpriteAtlasExManager::RefCount(const std::string& atlasName) const {
  auto it = m_AbMap.find(atlasName);
  // No value means the atlas is not loaded, which differs from a loaded atlas with 0 references.
  if (it == m_AbMap.end()) return std::nullopt;
  return it->second.refCount;
}

bool SpriteAtlasExManager::GetSingleSprite(const std::string& atlasName, const std::string& spriteName, SpritePtr& sprite) {
  sprite = nullptr;
  if (!m_Single) return false;
  auto atlas = m_Single->Map.find(atlasName);
  if (atlas == m_Single->Map.end()) return false;
  auto path = atlas->second.Map.find(spriteName);
  if (path == atlas->second.Map.end()) return false;
  auto record = m_AbMap.find(atlasName);
  if (record == m_AbMap.end()) return true;
  // Counted before the sprite is looked up, so a true result on a loaded atlas costs one reference
  // even if the sprite comes back null.
  ++record->second.refCount;
  if (record->second.obj)
    if (auto asset = record->second.obj->LoadAsset<engine::SpriteAsset>(path->second)) sprite = asset->sprite();
  return true;
}

// Takes back several references at once: with a count of 3, giving back 2 leaves 1 and the bundle
// stays; giving back 1 more unloads it. A static atlas is counted down too but is never unloaded
// here.
void SpriteAtlasExManager::CleanForAtlas(const std::string& atlasName, int32_t references) {
  auto it = m_AbMap.find(atlasName);
  if (atlasName.empty() || it == m_AbMap.end()) return;
  it->second.refCount -= references;
  if (it->second.refCount > 0 || staticMap.count(atlasName)) return;
  // Copied before the erase, which destroys the record holding it.
  const std::string assetName = it->second.assetName;
  m_AbMap.erase(it);
  LoadAtlasAwaiter::Unload(assetName);
}

bool SpriteAtlasExManager::TryGetSingleDeps(const std::string& assetId, std::vector<std::string>*& atlases) {
  atlases = nullptr;
  if (!m_Single) return false;
  auto it = m_Single->RefsMap.find(assetId);
  if (it == m_Single->RefsMap.end()) return false;
  // Points into the map's own storage, so the caller may use it only while that map is alive and
  // the entry stays in it.
  atlases = &it->second;
  return true;
}

bool SpriteAtlasExManager::IsItemSprite(const std::string& spriteName) const {
  if (spriteName.empty() || !m_ItemAtlas) return false;
  return m_ItemAtlas->SpriteNameToSinglePath.count(spriteName) != 0;
}

// Calls back once in every case, with null when the name is no item icon, the atlas did not load
// or it lacks the sprite.
engine::IEnumerator SpriteAtlasExManager::LoadItemSprite(std::string spriteName, std::function<void(SpritePtr)> callback) {
  SpritePtr result;
  if (IsItemSprite(spriteName)) {
    co_yield LoadAtlas(ItemAtlasName);
    if (auto it = m_AbMap.find(ItemAtlasName); it != m_AbMap.end()) {
      if (!ItemSp && it->second.obj) ItemSp = it->second.obj->LoadAsset<engine::SpriteAtlas>(it->second.assetName);
      // One reference for each request that finds the atlas loaded, whether or not the icon
      // exists; UnloadItemAtlas takes one back.
      ++it->second.refCount;
      // A cached null is not taken as an answer, so an icon that was not found is looked up again.
      if (auto cached = itemSpCache.find(spriteName); cached != itemSpCache.end() && cached->second) {
        result = cached->second;
      } else if (ItemSp) {
        result = ItemSp->GetSprite(spriteName);
        itemSpCache[spriteName] = result;
      }
    }
  }
  if (callback) callback(result);
  co_yield nullptr;
}

// The name is ignored because all item icons share one atlas. Only the count falls; nothing is
// unloaded here.
void SpriteAtlasExManager::UnloadItemAtlas(const std::string&) {
  if (auto it = m_AbMap.find(ItemAtlasName); it != m_AbMap.end()) --it->second.refCount;
}

void SpriteAtlasExManager::ClearInstance() {
  ClearAbs();
  staticMap.clear();
  loadingMap.clear();
  ItemSp = nullptr;
}

std::string SpriteAtlasExManager::SpInfo() const {
  std::string out = CompositeFormat::Format("m_AbMap.Count:{0}", static_cast<int32_t>(m_AbMap.size()));
  for (const auto& [name, record] : m_AbMap) out += CompositeFormat::Format("\n{0}:{1};", name, record.refCount);
  if (!m_Single) return out;
  out += CompositeFormat::Format("\nSingle:{0}", m_Single->Count);
  for (const auto& [name, record] : m_Single->Map)
    out += CompositeFormat::Format("\nMap:{0}:{1}, {2};", name, static_cast<int32_t>(record.fns.size()), Join(record.fns));
  for (const auto& [id, atlases] : m_Single->RefsMap)
    out += CompositeFormat::Format("\nRef:{0}:{1}, {2};", id, static_cast<int32_t>(atlases.size()), Join(atlases));
  return out;
}

namespace {
const engine::ResetRegistry::Registration kReset_SpriteAtlasExManager{"SpriteAtlasExManager", [] { SpriteAtlasExManager::Clear(); }};
}  // namespace
