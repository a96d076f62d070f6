/*
 * Lays a string out as a row of sprite renderers, one slot in Digit per UTF-16 unit. SetText first
 * fetches the glyph asset and builds the character map if either is still needed, then fills the
 * slots and hides the spare ones. The map is kept between calls, so a later change to an asset's
 * Characters shows only once the map is dropped, as TextAsset() does.
 */
#include "ui/widgets/CUI_TextView.h"

#include "assets/CAssetLoader.h"
#include "core/text/Utf16.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CUI_TextView);

void CUI_TextView::SetText(const std::string& text) {
  _text = text;
  if (!_TextAsset && !_TextAssetId.empty()) {
    _TextAsset = CAssetLoader::GetAsset<CUI_TextViewAsset>(_TextAssetId.id);
    // An id that names nothing is looked up once; the loader has logged it.
    if (!_TextAsset) _TextAssetId.id.clear();
    _charSpriteMap.reset();
  }
  if (!_charSpriteMap) {
    _charSpriteMap = std::make_shared<std::unordered_map<char16_t, std::shared_ptr<const engine::Sprite>>>();
    if (_TextAsset) _TextAsset->ResolveSprites();
    if (_TextAsset)
      for (const auto& c : _TextAsset->Characters) (*_charSpriteMap)[c.character] = c.sprite;
  }
  const std::u16string chars = utf16::FromUtf8(_text);
  const auto n = static_cast<int32_t>(chars.size());
  const float s = _TextAsset ? _TextAsset->TextSpace : 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    // An empty or dead slot gets a clone of the first renderer; without a live first one the
    // layout stops here.
    if (static_cast<size_t>(i) >= Digit.size() || !Digit[static_cast<size_t>(i)]) {
      engine::SpriteRenderer* tpl = Digit.empty() ? nullptr : Digit.front().Get();
      if (!tpl) return;
      engine::SpriteRenderer* glyph = engine::Object::Instantiate(tpl, tpl->transform()->parent());
      if (!glyph) return;
      glyph->transform()->localPosition(tpl->transform()->localPosition());
      glyph->transform()->localRotation(engine::Quaternion::identity());
      glyph->transform()->localScale(engine::Vector3::one());
      if (static_cast<size_t>(i) < Digit.size())
        Digit[static_cast<size_t>(i)] = glyph;
      else
        Digit.emplace_back(glyph);
    }
    engine::SpriteRenderer* glyph = Digit[static_cast<size_t>(i)].Get();
    // Slot 0 takes the last character, so for "123" slot 0 shows 3 and slot 2 shows 1.
    auto found = _charSpriteMap->find(chars[static_cast<size_t>(n - 1 - i)]);
    if (found != _charSpriteMap->end() && found->second) {
      glyph->sprite(found->second);
      glyph->gameObject()->SetActive(true);
    } else {
      glyph->gameObject()->SetActive(false);
    }
    // For three characters at step 20, slots 0, 1, 2 stand at 0, -20, -40 for Right, 40, 20, 0 for
    // Left and 20, 0, -20 for Middle.
    float x = 0.0f;
    switch (_align) {
      case Align::Right: x = -s * static_cast<float>(i); break;
      case Align::Left: x = s * static_cast<float>(n - 1 - i); break;
      case Align::Middle: x = s * (static_cast<float>(n - 1) / 2.0f - static_cast<float>(i)); break;
    }
    glyph->transform()->localPosition({x, 0.0f, 0.0f});
  }
  for (size_t i = static_cast<size_t>(n); i < Digit.size(); ++i)
    if (Digit[i]) Digit[i]->gameObject()->SetActive(false);
  // Applied last so that slots cloned in this call get the colour too.
  Color(_ccolor);
}

void CUI_TextView::Color(engine::Color value) {
  _ccolor = value;
  for (auto& d : Digit)
    if (d) d->color(value);
}
