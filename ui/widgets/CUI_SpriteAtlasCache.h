#pragma once
// A cache of sprites taken from sprite atlases, by sprite name.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/object/MonoBehaviour.h"

class CUI_SpriteAtlasCache : public engine::MonoBehaviour {
 public:
  CUI_SpriteAtlasCache();
  ~CUI_SpriteAtlasCache() override;

  std::unordered_map<std::string, std::shared_ptr<void>> Sprites;

  // Clears the sprite caches of all live sprite-atlas caches.
  static void Clean();
  static int32_t CleanCount();
};
