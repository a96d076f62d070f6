/*
 * Takes a proxy from its start delay through its atlases and its template to an instance. Start
 * runs Setup, which yields to Load, and Load passes the proxy to the bundle front end once the
 * atlases are dealt with. SetPrefab then stores a template and waits for its turn, using one frame
 * number shared by the proxies. The static routines test their weak reference after a wait before
 * they use the proxy again.
 */
#include "assets/loading/CObjLoaderProxy.h"

#include <algorithm>

#include "assets/bundles/CAssetBundleManager.h"
#include "assets/loading/CObjProxy.h"
#include "assets/loading/SpriteAtlasExManager.h"
#include "core/app/CGlobalManager.h"
#include "core/app/LoopRunner.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"

namespace {
// Starts at -1, which no frame number equals, so the first instantiation need not wait. The reset
// matters when frame counting starts over, since an old value could match a new frame.
int32_t g_lastFrame = -1;
}

int32_t CObjLoaderProxy::lastFrame() { return g_lastFrame; }
void CObjLoaderProxy::ResetForTests() { g_lastFrame = -1; }

void CObjLoaderProxy::Start() {
  if (_setup) StopCoroutine(_setup);
  _setup = StartCoroutine(Setup());
}

engine::IEnumerator CObjLoaderProxy::Setup() {
  if (!autoLoad) co_return;
  float delay = startDelay;
  // The default delay of -1 skips the loop. A delay of 0.05 s with frames of 0.02 s yields three
  // times, as the rest goes 0.03, 0.01, -0.01.
  while (delay > 0.0f) {
    delay -= engine::Time::deltaTime();
    co_yield nullptr;
  }
  co_yield Load();
}

engine::IEnumerator CObjLoaderProxy::Load() { return LoadRoutine(engine::Ref<CObjLoaderProxy>(this)); }

// The routines below may run on another object's task (a CObjProxy waits on Load): they hold the
// proxy by weak reference and stop when it is gone.
engine::IEnumerator CObjLoaderProxy::LoadRoutine(engine::Ref<CObjLoaderProxy> self) {
  // The names are passed by value, so the list routine keeps its own copy if the proxy is
  // destroyed while it waits.
  if (!self->atlasNames.empty()) co_yield LoadAtlasList(self->atlasNames, self->isStatic);
  // Tested after the atlas wait, because the proxy may have gone or another load may have stored
  // the template by then.
  if (!self || self->prefab_) co_return;
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm) {
    engine::Debug::LogError("CObjLoaderProxy " + self->assetName + ": no bundle front end to load from");
    co_return;
  }
  co_yield abm->LoadByProxy(self);
}

engine::IEnumerator CObjLoaderProxy::SetPrefab(std::shared_ptr<const engine::ObjectTemplate> tpl) {
  return SetPrefabRoutine(engine::Ref<CObjLoaderProxy>(this), std::move(tpl));
}

engine::IEnumerator CObjLoaderProxy::SetPrefabRoutine(engine::Ref<CObjLoaderProxy> self,
                                                      std::shared_ptr<const engine::ObjectTemplate> tpl) {
  // Stored before the wait for a free frame, so prefab() can answer some frames before go() does.
  self->prefab_ = std::move(tpl);
  if (self->noInstanGo) co_return;
  while (g_lastFrame == engine::Time::frameCount()) co_yield nullptr;
  if (!self) co_return;
  // The frame is claimed before instantiating, so a SetPrefab begun from within the new instance
  // already finds it taken. Three proxies ready in frame 10 get frames 10, 11 and 12.
  g_lastFrame = engine::Time::frameCount();
  if (self->prefab_) self->go_ = engine::Ref<engine::GameObject>(self->prefab_->Instantiate(self->transform()));
}

void CObjLoaderProxy::Clean() {
  // Stopped first, or the automatic load could go on and store a template again after the
  // clean-up.
  if (_setup) StopCoroutine(_setup);
  _setup = {};
  if (engine::GameObject* made = go_.Get()) engine::Object::DestroyImmediate(made);
  go_ = {};
  prefab_ = nullptr;
}

void CObjLoaderProxy::OnDestroy() {
  CAssetBundleManager* abm = CGlobalManager::AssetBundleManager();
  if (!abm) return;
  // Only what this proxy took: a proxy that never loaded must not give back another holder's
  // reference.
  for (; heldBundles_ > 0; --heldBundles_) abm->UnloadProxy(*this);
}

engine::IEnumerator CObjLoaderProxy::LoadAtlasList(std::vector<std::string> names, bool isStatic) {
  if (names.empty()) co_return;
  // Every load is started before the first wait, so the atlases load side by side.
  std::vector<engine::Task<>> loads;
  loads.reserve(names.size());
  for (const std::string& name : names)
    loads.push_back(LoopRunner::Wait(SpriteAtlasExManager::Instance()->SetupForAtlas(name, isStatic), 0.033f, true));
  for (;;) {
    co_yield nullptr;
    auto atlases = SpriteAtlasExManager::Instance();
    if (std::all_of(names.begin(), names.end(), [&](const std::string& n) { return atlases->IsCacheAtlas(n); })) co_return;
    // Reached only while an atlas is still missing. Once all tasks have ended none of them can
    // bring it, so the missing names are logged instead of being waited for without end.
    if (std::all_of(loads.begin(), loads.end(), [](const engine::Task<>& t) { return t.IsCompleted(); })) {
      for (const std::string& n : names)
        if (!atlases->IsCacheAtlas(n)) engine::Debug::LogError("CObjLoaderProxy: atlas " + n + " did not load");
      co_return;
    }
  }
}

CLIENT_REGISTER_COMPONENT(CObjLoaderProxy);
// Registered here: its class is all in its header, and this file is always linked beside it.
CLIENT_REGISTER_COMPONENT(CObjProxy);

namespace {
const engine::ResetRegistry::Registration kReset_CObjLoaderProxy{"CObjLoaderProxy", &CObjLoaderProxy::ResetForTests};
}  // namespace
