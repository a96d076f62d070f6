// The 3D text's font component: the language's font of its type on the text, and that font's
// material on the text's renderer, again after each language change.
#include "ui/widgets/CLocalization_TextMeshFont.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

using EFontType = CLocalization_TextMeshFont::EFontType;

class TextMeshFontTest : public popuptest::PopupFixture {
 protected:
  // Builds the component on an inactive object and activates it last, because enabling applies the
  // font and needs the text, renderer and type already set.
  CLocalization_TextMeshFont* Make(EFontType type, bool withRenderer) {
    auto* go = engine::GameObject::Create("name");
    go->SetActive(false);
    auto* c = go->AddComponent<CLocalization_TextMeshFont>();
    c->UIText = go->AddComponent<engine::Text>();
    if (withRenderer) c->UIRenderer = go->AddComponent<engine::MeshRenderer>();
    c->FontType = type;
    go->SetActive(true);
    return c;
  }
};

TEST_F(TextMeshFontTest, TheTextTakesItsTypesFontOfTheLanguageAndTheRendererThatFontsMaterial) {
  // All six fonts must exist before the first language change, which loads them by language and
  // weight, such as "zh-cn_Bold".
  for (const char* lang : {"zh-cn", "en"})
    for (const char* weight : {"_Black", "_Bold", "_Medium"}) WriteFont(std::string(lang) + weight);
  ui->RunChangeLanguage("zh-cn");
  StepFrames(5);
  struct Case {
    EFontType type;
    const char* weight;
  };
  // Pairs each type with the weight it should get. The loop below reads this table by the index of
  // the component made from it, so both must keep the same order.
  const Case cases[] = {{EFontType::Text, "_Medium"}, {EFontType::Title, "_Black"}, {EFontType::Button, "_Bold"}};
  std::vector<CLocalization_TextMeshFont*> made;
  for (const Case& c : cases) made.push_back(Make(c.type, true));
  CLocalization_TextMeshFont* bare = Make(EFontType::Button, false);
  for (const char* lang : {"zh-cn", "en"}) {
    // "zh-cn" is already applied, so the first pass checks what enabling did; the second checks
    // that existing components follow the change.
    if (std::string(lang) != "zh-cn") {
      ui->RunChangeLanguage(lang);
      StepFrames(5);
    }
    for (size_t i = 0; i < made.size(); ++i) {
      const std::string font = std::string(lang) + cases[i].weight;
      ASSERT_NE(made[i]->UIText->font(), nullptr) << font;
      EXPECT_EQ(made[i]->UIText->font()->name(), font);
      ASSERT_NE(made[i]->UIRenderer->sharedMaterial(), nullptr) << font;
      // The material names its font as the main texture, so a match shows that the renderer moved
      // to the new font together with the text.
      EXPECT_EQ(made[i]->UIRenderer->sharedMaterial()->GetTexture("_MainTex"), font);
    }
    EXPECT_EQ(bare->UIText->font()->name(), std::string(lang) + "_Bold") << "a text without a renderer takes its font";
  }
  // Asking again for the same font returns the same material object, not an equal copy, as long as
  // a renderer holds it.
  EXPECT_EQ(made[0]->UIRenderer->sharedMaterial(),
            CLocalization_TextMeshFont::FontMaterial(made[0]->UIText->font()))
      << "texts of one font share its material";

  // Without a text the component does nothing.
  auto* go = engine::GameObject::Create("no text");
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  auto* empty = go->AddComponent<CLocalization_TextMeshFont>();
  empty->UIRenderer = renderer;
  // Apply returns before it reaches the renderer, so no material is set even though a renderer is
  // there.
  empty->Apply();
  EXPECT_EQ(renderer->sharedMaterial(), nullptr);
}

}  // namespace
