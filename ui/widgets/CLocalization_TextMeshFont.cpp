/*
 * Keeps a 3D text and its renderer on the same font. Waking subscribes to the UI utility's
 * language change, and both that event and enabling lead to Apply, which reads the utility's
 * current fonts. The materials come from a map shared by all components and keyed by font name; it
 * holds them weakly, so they live only as long as something else uses them.
 */
#include "ui/widgets/CLocalization_TextMeshFont.h"

#include <map>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CLocalization_UIText.h"

CLIENT_REGISTER_COMPONENT(CLocalization_TextMeshFont);

namespace {

// The fonts' materials by font name, kept while a renderer uses them.
std::map<std::string, std::weak_ptr<engine::Material>>& FontMaterials() {
  static std::map<std::string, std::weak_ptr<engine::Material>> materials;
  return materials;
}
const engine::ResetRegistry::Registration kReset_CLocalization_TextMeshFont{"CLocalization_TextMeshFont",
                                                                            [] { FontMaterials().clear(); }};

}  // namespace

std::shared_ptr<engine::Material> CLocalization_TextMeshFont::FontMaterial(const std::shared_ptr<const engine::Font>& font) {
  if (!font) return nullptr;
  auto& materials = FontMaterials();
  // Entries whose material is gone are dropped first, so the map does not grow with every font
  // ever shown.
  std::erase_if(materials, [](const auto& entry) { return entry.second.expired(); });
  // Indexing adds an empty entry for a new name; its lock fails and the entry is filled below.
  if (auto kept = materials[font->name()].lock()) return kept;
  auto material = std::make_shared<engine::Material>("Font Material " + font->name());
  material->SetTexture("_MainTex", font->name());
  materials[font->name()] = material;
  return material;
}

void CLocalization_TextMeshFont::Awake() {
  // The language passed in is ignored, because Apply takes the fonts the utility holds by then.
  if (CUI_Utility* ui = CLocalization_UIUtility()) handler_ = ui->OnLanguageChanged.Add([this](const std::string&) { Apply(); });
}

void CLocalization_TextMeshFont::OnDestroy() {
  // A zero handler means that Awake found no utility, so there is nothing to remove.
  if (CUI_Utility* ui = CLocalization_UIUtility(); ui && handler_) ui->OnLanguageChanged.Remove(handler_);
  handler_ = 0;
}

void CLocalization_TextMeshFont::Apply() {
  engine::Text* text = UIText.Get();
  if (!text) return;
  std::shared_ptr<const engine::Font> font;
  switch (FontType) {
    case EFontType::Button: font = CLocalization_UIFont::ExpectedFont(CLocalization_UIFont::EFontType::Button); break;
    case EFontType::Title: font = CLocalization_UIFont::ExpectedFont(CLocalization_UIFont::EFontType::Title); break;
    case EFontType::Text: font = CLocalization_UIFont::ExpectedFont(CLocalization_UIFont::EFontType::Text); break;
  }
  if (!font) font = CUI_Utility::FontDefault();
  // With no default font either, the text and the renderer both keep what they had.
  if (!font) return;
  text->font(font);
  if (engine::Renderer* renderer = UIRenderer.Get()) renderer->sharedMaterial(FontMaterial(font));
}
