#include "ui/widgets/CUI_TextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;

class SpriteTextTest : public engine::testing::EngineFixture {
 protected:
  // A scene text with glyphs for "1", "2" and "3" at a step of 20.
  CUI_TextView* MakeView() {
    auto asset = std::make_shared<CUI_TextViewAsset>();
    for (char16_t c : {u'1', u'2', u'3'})
      asset->Characters.push_back({c, std::make_shared<const engine::Sprite>(engine::Sprite{std::string(1, static_cast<char>(c)), {}, {0.5f, 0.5f}, nullptr})});
    GameObject* root = GameObject::CreateUI("Damage");
    auto* view = root->AddComponent<CUI_TextView>();
    view->TextAsset(asset);
    view->Digit.emplace_back(GameObject::CreateUI("Glyph", root->transform())->AddComponent<engine::SpriteRenderer>());
    return view;
  }
  static std::vector<float> Xs(const CUI_TextView* view, size_t n) {
    std::vector<float> xs;
    for (size_t i = 0; i < n; ++i) xs.push_back(view->Digit[i]->transform()->localPosition().x);
    return xs;
  }
};

TEST_F(SpriteTextTest, GlyphsArePlacedByAlignment) {
  CUI_TextView* view = MakeView();
  struct Row {
    CUI_TextView::Align align;
    std::vector<float> xs;  // the slots run from the last character ("3") to the first
  };
  const Row rows[] = {{CUI_TextView::Align::Right, {0, -20, -40}},
                      {CUI_TextView::Align::Left, {40, 20, 0}},
                      {CUI_TextView::Align::Middle, {20, 0, -20}}};
  view->m_text("123");
  for (const Row& r : rows) {
    view->m_align(r.align);
    EXPECT_EQ(Xs(view, 3), r.xs) << static_cast<int>(r.align);
  }
  ASSERT_EQ(view->Digit.size(), 3u);
  EXPECT_EQ(view->Digit[2]->sprite()->name, "1");
  EXPECT_EQ(view->Digit[0]->sprite()->name, "3");
}

TEST_F(SpriteTextTest, MissingGlyphLeavesAGapAndShortTextsHideTheRest) {
  CUI_TextView* view = MakeView();
  view->Color(engine::Color(1, 0, 0, 1));
  view->m_text("1x3");
  // "x" has no glyph: its slot is off, the others keep their places.
  EXPECT_TRUE(view->Digit[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[1]->gameObject()->activeSelf());
  EXPECT_TRUE(view->Digit[2]->gameObject()->activeSelf());
  EXPECT_EQ(Xs(view, 3), (std::vector<float>{0, -20, -40}));
  EXPECT_EQ(view->Digit[2]->color(), engine::Color(1, 0, 0, 1));

  view->m_text("2");
  EXPECT_TRUE(view->Digit[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[1]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[2]->gameObject()->activeSelf());

  // A later entry for the same character wins.
  auto other = std::make_shared<const engine::Sprite>(engine::Sprite{"other", {}, {0.5f, 0.5f}, nullptr});
  auto asset = std::make_shared<CUI_TextViewAsset>(*view->TextAsset());
  asset->Characters.push_back({u'2', other});
  view->TextAsset(asset);
  view->m_text("2");
  EXPECT_EQ(view->Digit[0]->sprite(), other);
}

}  // namespace
