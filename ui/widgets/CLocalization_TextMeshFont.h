#pragma once
// The font of a 3D text in the current language: the UI utility's font of the component's type (or
// the default font), set on the text with the font's material on the text's renderer. It follows
// the UI utility's language change (whose fonts are loaded by then) and applies itself when
// enabled.
#include <cstdint>
#include <memory>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

class CLocalization_TextMeshFont : public engine::Cloneable<CLocalization_TextMeshFont, engine::MonoBehaviour> {
 public:
  enum class EFontType : int32_t { Text = 0, Title = 1, Button = 2 };

  engine::Ref<engine::Text> UIText;
  engine::Ref<engine::Renderer> UIRenderer;
  EFontType FontType = EFontType::Text;

  static constexpr auto Fields() {
    using C = CLocalization_TextMeshFont;
    return record::FieldList{CLIENT_FIELD(C, UIText), CLIENT_FIELD(C, UIRenderer), CLIENT_FIELD(C, FontType)};
  }

  // Sets the font of the type and its material; nothing without a text.
  void Apply();
  // The material a 3D text drawn in the font takes: one per font, reading the font's glyphs.
  static std::shared_ptr<engine::Material> FontMaterial(const std::shared_ptr<const engine::Font>& font);

 protected:
  void Awake() override;
  void OnEnable() override { Apply(); }
  void OnDestroy() override;

 private:
  int handler_ = 0;
};
CLIENT_ENUM(CLocalization_TextMeshFont::EFontType, Text, Title, Button);
