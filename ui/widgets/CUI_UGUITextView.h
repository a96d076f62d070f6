#pragma once
// A short text on the canvas drawn with one atlas glyph per character: each glyph slot is a sprite
// assigner cloned from the first (the template) and placed at TextSpace steps by the alignment.
// Slots are only ever added; the ones past the text are switched off. A template names its glyph
// asset by id; the asset is looked up the first time a text is laid out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/CUI_UGUITextViewAsset.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"

class CUI_UGUITextView : public engine::Cloneable<CUI_UGUITextView, engine::MonoBehaviour> {
 public:
  enum class EAlign : int32_t { Right = 0, Left = 1, Middle = 2 };

  std::shared_ptr<CUI_UGUITextViewAsset> TextViewAsset;
  // The glyph asset a template names; read when TextViewAsset is still empty.
  engine::AssetRef<CUI_UGUITextViewAsset> TextViewAssetId;
  // The glyph slots; the first is the template of the others.
  std::vector<engine::Ref<IUI_AtlasSpriteAssigner_Single>> Digit;

  static constexpr auto Fields() {
    using V = CUI_UGUITextView;
    return record::FieldList{CLIENT_FIELD(V, TextViewAssetId).Key("TextViewAsset"), CLIENT_FIELD(V, _text),
                             CLIENT_FIELD(V, _align), CLIENT_FIELD(V, _color),
                             CLIENT_FIELD(V, Digit)};
  }

  // Keeps the text (none reads as empty) and lays its glyphs out; `setY` puts every glyph on y 0,
  // otherwise each keeps its own y.
  void SetText(const std::string& text, bool setY);
  const std::string& m_text() const { return _text; }
  void m_text(const std::string& value) { SetText(value, true); }
  EAlign Align() const { return _align; }
  void Align(EAlign value) {
    _align = value;
    SetText(_text, true);
  }
  engine::Color Color() const { return _color; }
  void Color(engine::Color value);

  // The width of the current text, and of n characters, at the asset's step (0 without an asset).
  float Width() const;
  float GetWidth(int32_t n) const { return Space() * static_cast<float>(n); }

 protected:
  void Awake() override { SetText(_text, true); }

 private:
  float Space() const { return TextViewAsset ? TextViewAsset->TextSpace : 0.0f; }
  void ResolveAsset();

  std::string _text;
  EAlign _align = EAlign::Right;
  engine::Color _color = engine::Color::white();
};
CLIENT_ENUM(CUI_UGUITextView::EAlign, Right, Left, Middle);
