/*
 * Looks up loaded assets by id and unwraps their clip or texture, and preloads lists of ids into
 * the cache.
 */
#include "assets/CAssetResolver.h"

#include <algorithm>
#include <utility>

#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/base/Debug.h"

std::shared_ptr<const engine::AudioClip> CAssetResolver::Clip(std::string_view id) {
  // The cast gives null for a missing asset and for one of another kind, so callers cannot tell
  // the two apart.
  auto asset = std::dynamic_pointer_cast<engine::AudioClipAsset>(CAssetLoader::FindLoaded(id));
  return asset ? asset->clip() : nullptr;
}

std::shared_ptr<const engine::Texture2D> CAssetResolver::Texture(std::string_view id) {
  auto asset = std::dynamic_pointer_cast<engine::TextureAsset>(CAssetLoader::FindLoaded(id));
  return asset ? asset->texture() : nullptr;
}

engine::IEnumerator CAssetResolver::Preload(std::vector<std::string> ids, std::string user) {
  auto found = std::make_shared<bool>(false);
  std::vector<std::string> seen;
  for (const std::string& id : ids) {
    // Empty and repeated ids are skipped, so a missing id named twice warns once.
    if (id.empty() || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    co_yield CAssetLoader::LoadOnCacheIfPresent(id, found);
    if (!*found) engine::Debug::LogWarning("The asset " + id + " that " + user + " names is not in the content; it goes without it");
  }
}

namespace {
// The clips the audio sources of templates name are content like any other asset.
const bool kAudioSourceClips = [] {
  // Runs during static initialization, so audio sources get their clips through this class without
  // a setup call.
  engine::AudioSourceComponent::ClipLoader() = [](const std::string& id) { return CAssetResolver::Clip(id); };
  return true;
}();
}  // namespace
