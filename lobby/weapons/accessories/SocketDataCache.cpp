/*
 * Fetches the socket configuration asset, indexes its sockets by name and answers name lookups for
 * CB_HierarchyHelper. LoadData drives this: Take must fill the index before the lookup is
 * installed, and the lookup then reads whichever cache the global manager holds.
 */
#include "lobby/weapons/accessories/SocketDataCache.h"

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "engine/app/Resources.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"

std::shared_ptr<SocketConfig> SocketConfig::FromDataAsset(const engine::DataAsset& data) {
  for (const auto& part : data.parts) {
    // The first part with this name settles the result: if it fails to read, no later part is
    // tried.
    if (!part || part->name != "sockets") continue;
    auto config = std::make_shared<SocketConfig>();
    std::string error;
    if (!engine::ReadRecordText(part->bytes, *config, error)) {
      engine::Debug::LogError(data.name + ": unreadable socket configuration: " + error);
      return nullptr;
    }
    // Exactly 4096 sockets pass; 4097 reject the whole configuration, with no truncation.
    if (config->SocketTransforms.size() > kMaxSockets) {
      engine::Debug::LogError(data.name + ": too many sockets");
      return nullptr;
    }
    config->name = data.name;
    return config;
  }
  return nullptr;
}

bool SocketDataCache::TryGetSocketData(const std::string& socketName, SocketTransformData& out) const {
  auto it = definitions_.find(socketName);
  if (it == definitions_.end()) return false;
  // Written only on a hit, so after a miss the caller's value is unchanged.
  out = it->second;
  return true;
}

bool SocketDataCache::TryGetSocketData(CB_HierarchyHelper::Part part, SocketTransformData& out) const {
  return TryGetSocketData(enumnames::Text(part), out);
}

void SocketDataCache::Take(std::shared_ptr<SocketConfig> config) {
  config_ = std::move(config);
  // A null configuration still replaces config_, but the old definitions keep answering lookups.
  if (!config_) return;
  definitions_.clear();
  for (const SocketTransformData& socket : config_->SocketTransforms) definitions_[socket.SocketName] = socket;
}

void SocketDataCache::InstallSocketLookup() {
  CB_HierarchyHelper::SocketLookup() = [](const std::string& name) -> std::optional<CB_HierarchyHelper::SocketData> {
    ::SocketDataCache* cache = CGlobalManager::SocketDataCache();
    // The cache is fetched on each call and not captured, so the stored function holds no pointer
    // to it.
    SocketTransformData socket;
    if (!cache || !cache->TryGetSocketData(name, socket)) return std::nullopt;
    CB_HierarchyHelper::SocketData made;
    made.SocketName = socket.SocketName;
    made.ParentBone = socket.ParentBone;
    made.Position = socket.TransformData.Position;
    made.EulerAngles = socket.TransformData.Rotation;
    made.Scale = socket.TransformData.Scale;
    return made;
  };
}

engine::IEnumerator SocketDataCache::LoadData() {
  // Counted before the request, so failed loads count too.
  ++loads_;
  CAssetLoader::ObjectLoader<SocketConfig> loader;
  co_yield loader.GetAsset(SocketConfig::kAssetId, true);
  if (!loader.obj) {
    // The definitions read before stay.
    engine::Debug::LogError("Failed to load SocketConfig");
    co_return;
  }
  Take(loader.obj);
  InstallSocketLookup();
}
