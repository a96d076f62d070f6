#pragma once
// Keeps assets loaded while it lives: the objects it holds, and the sprite atlases whose caches
// it fills when it is made. Scenes and the global manager's object carry one for what must not be
// unloaded under them.
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/object/MonoBehaviour.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"

class CAssetHolder : public engine::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<const engine::Asset>> Holder;
  std::vector<std::shared_ptr<CUI_SpriteAtlasCache>> AtlasHolder;

 protected:
  void Awake() override;
};
