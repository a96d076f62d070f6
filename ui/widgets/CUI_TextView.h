#pragma once
// A number drawn in the scene (floating battle numbers) with one sprite renderer per character,
// cloned from the first renderer and placed by the alignment at TextSpace steps.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"
#include "ui/widgets/CUI_TextViewAsset.h"

class CUI_TextView : public engine::Cloneable<CUI_TextView, engine::MonoBehaviour> {
 public:
  enum class Align : int32_t { Right = 0, Left = 1, Middle = 2 };

  // The glyph renderers; the first is the template of the others.
  std::vector<engine::Ref<engine::SpriteRenderer>> Digit;

  // The glyph asset a template names by id; read when the text is first set.
  engine::AssetRef<CUI_TextViewAsset> _TextAssetId;

  const std::shared_ptr<CUI_TextViewAsset>& TextAsset() const { return _TextAsset; }
  void TextAsset(std::shared_ptr<CUI_TextViewAsset> value) {
    _TextAsset = std::move(value);
    _charSpriteMap.reset();
  }
  void SetText(const std::string& text);
  const std::string& m_text() const { return _text; }
  void m_text(const std::string& value) { SetText(value); }
  Align m_align() const { return _align; }
  void m_align(Align value) {
    _align = value;
    SetText(_text);
  }
  engine::Color Color() const { return _ccolor; }
  void Color(engine::Color value);

  static constexpr auto Fields() {
    using C = CUI_TextView;
    return record::FieldList{CLIENT_FIELD(C, _TextAssetId).Key("_TextAsset"), CLIENT_FIELD(C, Digit), CLIENT_FIELD(C, _align),
                             CLIENT_FIELD(C, _ccolor)};
  }

 protected:
  void Start() override { SetText(_text); }

 private:
  std::shared_ptr<CUI_TextViewAsset> _TextAsset;
  std::shared_ptr<std::unordered_map<char16_t, std::shared_ptr<const engine::Sprite>>> _charSpriteMap;
  std::string _text;
  Align _align = Align::Right;
  engine::Color _ccolor = engine::Color::white();
};
CLIENT_ENUM(CUI_TextView::Align, Right, Left, Middle);
