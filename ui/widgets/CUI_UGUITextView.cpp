/*
 * Lays a string out as a row of glyph objects, one per UTF-16 unit, filled from the last character
 * to the first. The first entry of Digit is the template for missing glyphs, and surplus ones are
 * hidden for reuse, not destroyed. Text and colour are stored.
 */
#include "ui/widgets/CUI_UGUITextView.h"

#include "assets/CAssetLoader.h"
#include "core/text/Utf16.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CUI_UGUITextView);

void CUI_UGUITextView::ResolveAsset() {
  if (TextViewAsset || TextViewAssetId.empty()) return;
  TextViewAsset = CAssetLoader::GetAsset<CUI_UGUITextViewAsset>(TextViewAssetId.id);
  // An id that names nothing is looked up once; the loader has logged it.
  if (!TextViewAsset) TextViewAssetId.id.clear();
}

void CUI_UGUITextView::SetText(const std::string& text, bool setY) {
  ResolveAsset();
  _text = text;
  const std::u16string chars = utf16::FromUtf8(_text);
  const auto n = static_cast<int32_t>(chars.size());
  const float s = Space();
  for (int32_t i = 0; i < n; ++i) {
    const auto slot = static_cast<size_t>(i);
    // Earlier rounds have filled every lower slot, so a slot past the end equals the size and the
    // append lands on it. Without a template in the first entry the layout stops.
    if (slot >= Digit.size() || !Digit[slot]) {
      IUI_AtlasSpriteAssigner_Single* tpl = Digit.empty() ? nullptr : Digit.front().Get();
      if (!tpl) break;
      IUI_AtlasSpriteAssigner_Single* glyph = engine::Object::Instantiate(tpl, tpl->transform()->parent());
      if (!glyph) break;
      glyph->transform()->localPosition(tpl->transform()->localPosition());
      glyph->transform()->localRotation(engine::Quaternion::identity());
      glyph->transform()->localScale(engine::Vector3::one());
      if (slot < Digit.size())
        Digit[slot] = glyph;
      else
        Digit.emplace_back(glyph);
    }
    IUI_AtlasSpriteAssigner_Single* glyph = Digit[slot].Get();
    // A blank is a gap of one step: it is never drawn, so no atlas is asked for a glyph of it.
    const char16_t c = chars[static_cast<size_t>(n - 1 - i)];
    auto sprite = TextViewAsset && c != u' ' ? TextViewAsset->GetSprite(c) : nullptr;
    if (sprite) {
      glyph->SetSprite(std::move(sprite));
      glyph->gameObject()->SetActive(true);
    } else {
      glyph->gameObject()->SetActive(false);
    }
    // Slot 0 is the last character. With three characters and a step of 10, slots 0, 1, 2 get 0,
    // -10, -20 for Right, 20, 10, 0 for Left and 10, 0, -10 for Middle.
    float x = 0.0f;
    switch (_align) {
      case EAlign::Right: x = -s * static_cast<float>(i); break;
      case EAlign::Left: x = s * static_cast<float>(n - 1 - i); break;
      case EAlign::Middle: x = s * (static_cast<float>(n - 1) / 2.0f - static_cast<float>(i)); break;
    }
    const float y = setY ? 0.0f : glyph->transform()->localPosition().y;
    glyph->transform()->localPosition({x, y, 0.0f});
  }
  for (size_t i = static_cast<size_t>(std::max(n, 0)); i < Digit.size(); ++i)
    if (Digit[i]) Digit[i]->gameObject()->SetActive(false);
  // Comes after the loop so that glyphs cloned in this call are tinted too.
  Color(_color);
}

void CUI_UGUITextView::Color(engine::Color value) {
  _color = value;
  for (auto& d : Digit)
    if (d) d->SetColor(value);
}

// Counts UTF-16 units, as SetText does for its slots.
float CUI_UGUITextView::Width() const {
  return _text.empty() ? 0.0f : GetWidth(static_cast<int32_t>(utf16::FromUtf8(_text).size()));
}
