#pragma once
// The glyphs of a sprite text on the canvas: a character's sprite is the atlas sprite named by
// DigitSpriteFormat applied to the character, fetched on first use and kept in a sorted list.
// Stored as a data asset whose part "textview" names the atlas by id (looked up on first use) with
// the step and the sprite name format.
#include <memory>
#include <string>
#include <vector>

#include "core/base/CScriptableObject.h"
#include "engine/app/Resources.h"
#include "engine/render/Sprite.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"

class CUI_UGUITextViewAsset : public CScriptableObject {
 public:
  using SpritePtr = std::shared_ptr<const engine::Sprite>;
  struct CSpriteHolder {
    char16_t Character = 0;
    SpritePtr Sprite;
  };

  std::shared_ptr<CUI_SpriteAtlasCache> SpriteAtlas;
  float TextSpace = 20.0f;
  std::string DigitSpriteFormat = "{0}";
  // The atlas a stored asset names; SpriteAtlas is made from it when first needed.
  std::string SpriteAtlasId;

  static std::shared_ptr<CUI_UGUITextViewAsset> FromDataAsset(const engine::DataAsset& data);

  // The character's sprite; a character whose fetch found nothing is fetched again next time.
  SpritePtr GetSprite(char16_t character);
  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

 private:
  std::vector<CSpriteHolder> _spriteMap;  // sorted by character
};
