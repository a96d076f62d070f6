#include "ui/widgets/CUI_UGUITextViewAsset.h"

#include <algorithm>
#include <optional>

#include "core/text/CompositeFormat.h"
#include "core/text/Utf16.h"

CUI_UGUITextViewAsset::SpritePtr CUI_UGUITextViewAsset::GetSprite(char16_t character) {
  auto it = std::lower_bound(_spriteMap.begin(), _spriteMap.end(), character,
                             [](const CSpriteHolder& h, char16_t c) { return h.Character < c; });
  if (it == _spriteMap.end() || it->Character != character) it = _spriteMap.insert(it, CSpriteHolder{character, nullptr});
  if (it->Sprite) return it->Sprite;
  const CompositeFormat::Value arg(utf16::ToUtf8(std::u16string(1, character)));
  const std::string name =
      CompositeFormat::TryFormat(DigitSpriteFormat, std::span<const CompositeFormat::Value>(&arg, 1)).value_or(std::string());
  it->Sprite = SpriteAtlas && !name.empty() ? SpriteAtlas->GetSprite(name) : nullptr;
  return it->Sprite;
}
