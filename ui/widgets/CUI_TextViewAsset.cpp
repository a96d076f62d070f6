/*
 * Turns a stored glyph description into an asset and attaches the sprites later. FromDataAsset
 * checks and copies only names, so reading needs no atlas; ResolveSprites loads the atlas on first
 * need and fills in the glyphs' sprites. AtlasSprite draws on the same atlas and resolves it
 * first, so callers need not keep an order.
 */
#include "ui/widgets/CUI_TextViewAsset.h"

#include "assets/CAssetLoader.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "core/text/Utf16.h"
#include "engine/assets/Asset.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/base/RecordFields.h"

namespace {
// The stored form of a scene sprite text's glyphs.
struct SpriteTextGlyphRecord {
  std::string character;
  std::string sprite;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteTextGlyphRecord, character), CLIENT_FIELD(SpriteTextGlyphRecord, sprite)};
  }
};
struct SpriteTextAssetRecord {
  std::string SpriteAtlas;
  float TextSpace = 20.0f;
  std::vector<SpriteTextGlyphRecord> Characters;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteTextAssetRecord, SpriteAtlas), CLIENT_FIELD(SpriteTextAssetRecord, TextSpace),
                             CLIENT_FIELD(SpriteTextAssetRecord, Characters)};
  }
};
}  // namespace

// Parts with another name are skipped, so data without a "spritetext" part gives an asset with no
// characters and the default step. One bad glyph refuses the whole asset with null.
std::shared_ptr<CUI_TextViewAsset> CUI_TextViewAsset::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CUI_TextViewAsset>();
  for (const auto& part : data.parts) {
    if (!part || part->name != "spritetext") continue;
    SpriteTextAssetRecord r;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, r, error)) {
      engine::Debug::LogError(data.name + ": unreadable sprite text asset: " + error);
      return nullptr;
    }
    asset->SpriteAtlasId = r.SpriteAtlas;
    asset->TextSpace = r.TextSpace;
    for (const SpriteTextGlyphRecord& glyph : r.Characters) {
      const std::u16string c = utf16::FromUtf8(glyph.character);
      // Length is counted in UTF-16 units: "12" has two and is refused, as are an empty string and
      // a character that needs a surrogate pair.
      if (c.size() != 1 || glyph.sprite.empty()) {
        engine::Debug::LogError(data.name + ": a glyph must be one character with a sprite name (\"" + glyph.character + "\")");
        return nullptr;
      }
      asset->Characters.push_back(CharacterData{c.front(), nullptr, glyph.sprite});
    }
  }
  return asset;
}

void CUI_TextViewAsset::ResolveSprites() {
  // Empty when no atlas was named and after the first attempt, so repeated calls end here.
  if (SpriteAtlasId.empty()) return;
  auto atlas = CAssetLoader::GetAsset<engine::SpriteAtlas>(SpriteAtlasId);
  // An atlas that cannot be found is looked up once; the loader has logged it.
  SpriteAtlasId.clear();
  if (!atlas) return;
  atlas_ = std::make_shared<CUI_SpriteAtlasCache>(std::move(atlas));
  // A sprite set beforehand is kept; only glyphs with a name and no sprite are filled.
  for (CharacterData& c : Characters)
    if (!c.sprite && !c.spriteName.empty()) c.sprite = atlas_->GetSprite(c.spriteName);
}

std::shared_ptr<const engine::Sprite> CUI_TextViewAsset::AtlasSprite(const std::string& name) {
  ResolveSprites();
  if (!atlas_ || name.empty()) return nullptr;
  return atlas_->GetSprite(name);
}
