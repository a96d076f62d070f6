#pragma once
// What templates name by id and code plays or shows as engine state: the sound clip of an audio
// asset, the texture of a texture asset. Each is looked up once where it is used, in the asset
// cache, the built-in packages and the bundles already in memory. Content that is absent gives
// null and no error line: a presentation without its sound still plays, silently.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/loop/IEnumerator.h"
#include "engine/render/Texture2D.h"

class CAssetResolver {
 public:
  static std::shared_ptr<const engine::AudioClip> Clip(std::string_view id);
  static std::shared_ptr<const engine::Texture2D> Texture(std::string_view id);
  static std::shared_ptr<const engine::AudioClip> Get(const engine::AssetRef<engine::AudioClip>& ref) { return Clip(ref.id); }
  static std::shared_ptr<const engine::Texture2D> Get(const engine::AssetRef<engine::Texture2D>& ref) {
    return Texture(ref.id);
  }

  // Loads what a template names ahead of its use (a bundle's asset into the asset cache), one id
  // after another; an id that no source holds is left out with one warning naming `user`.
  static engine::IEnumerator Preload(std::vector<std::string> ids, std::string user);
};
