#pragma once
// The glyphs of a sprite text in the scene: one sprite per character and the step between them.
// Stored as a data asset whose part "spritetext" names the atlas by id, the step and each
// character's sprite by its name in that atlas; the sprites are taken from the atlas on first use.
#include <memory>
#include <string>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/app/Resources.h"
#include "engine/render/Sprite.h"

class CUI_SpriteAtlasCache;

class CUI_TextViewAsset : public CScriptableObject {
 public:
  struct CharacterData {
    char16_t character = 0;
    std::shared_ptr<const engine::Sprite> sprite;
    // The sprite's name in the stored asset's atlas; the sprite is filled from it.
    std::string spriteName;
  };
  float TextSpace = 20.0f;
  std::vector<CharacterData> Characters;
  // The atlas a stored asset names.
  std::string SpriteAtlasId;

  static std::shared_ptr<CUI_TextViewAsset> FromDataAsset(const engine::DataAsset& data);

  // Fills the sprites the stored asset names from its atlas (once; a name the atlas lacks leaves
  // its character without a sprite).
  void ResolveSprites();
  // Another sprite of the stored asset's atlas by its name (a plate drawn with the glyphs); none
  // when the atlas lacks it or cannot be found.
  std::shared_ptr<const engine::Sprite> AtlasSprite(const std::string& name);
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

 private:
  // Holds the atlas the sprites were taken from while the asset lives.
  std::shared_ptr<CUI_SpriteAtlasCache> atlas_;
};
