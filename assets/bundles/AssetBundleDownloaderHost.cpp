/*
 * Keeps a single host reachable through g_host. Instance creates the scene object when there is
 * none, Awake records the component and OnDestroy clears the reference.
 */
#include "assets/bundles/AssetBundleDownloaderHost.h"

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

namespace {
engine::Ref<AssetBundleDownloaderHost> g_host;
}

AssetBundleDownloaderHost* AssetBundleDownloaderHost::Instance() {
  if (!g_host) {
    engine::GameObject* go = engine::GameObject::Create("AssetBundleDownloaderHost");
    engine::Object::DontDestroyOnLoad(go);
    // Awake must run inside this call, as it sets the g_host returned below.
    go->AddComponent<AssetBundleDownloaderHost>();
  }
  return g_host.Get();
}

AssetBundleDownloaderHost* AssetBundleDownloaderHost::Existing() { return g_host.Get(); }

void AssetBundleDownloaderHost::Awake() {
  if (g_host && g_host.Get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  g_host = this;
}

void AssetBundleDownloaderHost::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the live host.
  if (g_host.Get() == this) g_host = nullptr;
}
