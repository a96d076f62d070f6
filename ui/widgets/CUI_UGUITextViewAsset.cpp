/*
 * Builds a glyph asset from its stored record and serves one sprite per UTF-16 unit from a sorted
 * cache. Loading copies just the atlas id, the step and the name format. The atlas itself is
 * fetched by the first GetSprite call that finds none, and each character's cache entry is made
 * when that character is first asked for.
 */
#include "ui/widgets/CUI_UGUITextViewAsset.h"

#include <algorithm>
#include <optional>

#include "assets/CAssetLoader.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/Asset.h"
#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/base/RecordFields.h"
#include "core/text/Utf16.h"

namespace {
// The stored form of a glyph asset.
struct TextViewAssetRecord {
  std::string SpriteAtlas;
  float TextSpace = 20.0f;
  std::string DigitSpriteFormat = "{0}";
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TextViewAssetRecord, SpriteAtlas), CLIENT_FIELD(TextViewAssetRecord, TextSpace),
                             CLIENT_FIELD(TextViewAssetRecord, DigitSpriteFormat)};
  }
};
}  // namespace

std::shared_ptr<CUI_UGUITextViewAsset> CUI_UGUITextViewAsset::FromDataAsset(const engine::DataAsset& data) {
  auto asset = std::make_shared<CUI_UGUITextViewAsset>();
  for (const auto& part : data.parts) {
    // Empty and differently named parts are passed over, so data without a "textview" part yields
    // an asset with default values, not null.
    if (!part || part->name != "textview") continue;
    TextViewAssetRecord r;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, r, error)) {
      engine::Debug::LogError(data.name + ": unreadable text view asset: " + error);
      return nullptr;
    }
    asset->SpriteAtlasId = r.SpriteAtlas;
    asset->TextSpace = r.TextSpace;
    asset->DigitSpriteFormat = r.DigitSpriteFormat;
  }
  return asset;
}

CUI_UGUITextViewAsset::SpritePtr CUI_UGUITextViewAsset::GetSprite(char16_t character) {
  if (!SpriteAtlas && !SpriteAtlasId.empty()) {
    auto atlas = CAssetLoader::GetAsset<engine::SpriteAtlas>(SpriteAtlasId);
    // An atlas that cannot be found is looked up once; the loader has logged it.
    SpriteAtlasId.clear();
    if (atlas) SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(std::move(atlas));
  }
  // Finds the first entry not below the character. Inserting there keeps the list sorted, which
  // this search relies on: with '1' and '3' stored, '2' goes between them.
  auto it = std::lower_bound(_spriteMap.begin(), _spriteMap.end(), character,
                             [](const CSpriteHolder& h, char16_t c) { return h.Character < c; });
  if (it == _spriteMap.end() || it->Character != character) it = _spriteMap.insert(it, CSpriteHolder{character, nullptr});
  if (it->Sprite) return it->Sprite;
  const CompositeFormat::Value arg(utf16::ToUtf8(std::u16string(1, character)));
  const std::string name =
      CompositeFormat::TryFormat(DigitSpriteFormat, std::span<const CompositeFormat::Value>(&arg, 1)).value_or(std::string());
  // With the format "{0}" the character '7' asks for the sprite "7". A format that fails gives an
  // empty name, which skips the atlas.
  it->Sprite = SpriteAtlas && !name.empty() ? SpriteAtlas->GetSprite(name) : nullptr;
  return it->Sprite;
}
