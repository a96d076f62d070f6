/*
 * Checks the two sprite-per-character texts, the scene one drawn by sprite renderers and the
 * canvas one drawn by images, for glyph choice, alignment, gaps and reuse of slots. Two fixtures
 * build their glyph assets in memory; the third writes an asset file to a temporary folder and has
 * the resource system read it back for a template. In both views slot 0 holds the last character,
 * so expected positions and sprite names run from right to left through the text.
 */
#include "ui/widgets/CUI_TextView.h"
#include "ui/widgets/CUI_UGUITextView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Image.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

namespace {

using engine::GameObject;

// Works without files: the asset is handed to the view directly and its characters already carry
// sprites, so no atlas is loaded.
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
    // The one renderer made by hand is slot 0 and the template from which SetText clones the rest.
    view->Digit.emplace_back(GameObject::CreateUI("Glyph", root->transform())->AddComponent<engine::SpriteRenderer>());
    return view;
  }
  static std::vector<float> Xs(const CUI_TextView* view, size_t n) {
    std::vector<float> xs;
    for (size_t i = 0; i < n; ++i) xs.push_back(view->Digit[i]->transform()->localPosition().x);
    return xs;
  }
};

// Each alignment change lays the same text out again, since m_align() calls SetText with the
// stored string.
TEST_F(SpriteTextTest, GlyphsArePlacedByAlignment) {
  CUI_TextView* view = MakeView();
  struct Row {
    CUI_TextView::Align align;
    std::vector<float> xs;  // the slots run from the last character ("3") to the first
  };
  // Three characters at step 20: Right puts slot i at -20 * i, Left at 20 * (2 - i), Middle at 20
  // * (1 - i).
  const Row rows[] = {{CUI_TextView::Align::Right, {0, -20, -40}},
                      {CUI_TextView::Align::Left, {40, 20, 0}},
                      {CUI_TextView::Align::Middle, {20, 0, -20}}};
  view->m_text("123");
  for (const Row& r : rows) {
    view->m_align(r.align);
    EXPECT_EQ(Xs(view, 3), r.xs) << static_cast<int>(r.align);
  }
  // One template and two clones; the layouts after the first reuse them instead of adding more.
  ASSERT_EQ(view->Digit.size(), 3u);
  EXPECT_EQ(view->Digit[2]->sprite()->name, "1");
  EXPECT_EQ(view->Digit[0]->sprite()->name, "3");
}

TEST_F(SpriteTextTest, MissingGlyphLeavesAGapAndShortTextsHideTheRest) {
  CUI_TextView* view = MakeView();
  // Set while only slot 0 exists, so the check on slot 2 below shows that later clones get the
  // colour.
  view->Color(engine::Color(1, 0, 0, 1));
  view->m_text("1x3");
  // "x" has no glyph: its slot is off, the others keep their places.
  EXPECT_TRUE(view->Digit[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[1]->gameObject()->activeSelf());
  EXPECT_TRUE(view->Digit[2]->gameObject()->activeSelf());
  // The slot that is off is still positioned at -20, which keeps the gap one step wide.
  EXPECT_EQ(Xs(view, 3), (std::vector<float>{0, -20, -40}));
  EXPECT_EQ(view->Digit[2]->color(), engine::Color(1, 0, 0, 1));

  view->m_text("2");
  EXPECT_TRUE(view->Digit[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[1]->gameObject()->activeSelf());
  EXPECT_FALSE(view->Digit[2]->gameObject()->activeSelf());

  // A later entry for the same character wins.
  auto other = std::make_shared<const engine::Sprite>(engine::Sprite{"other", {}, {0.5f, 0.5f}, nullptr});
  // A changed copy is handed over because the view keeps its character map until TextAsset() is
  // called; an entry added to the old asset would go unseen.
  auto asset = std::make_shared<CUI_TextViewAsset>(*view->TextAsset());
  asset->Characters.push_back({u'2', other});
  view->TextAsset(asset);
  view->m_text("2");
  EXPECT_EQ(view->Digit[0]->sprite(), other);
}

// A canvas text whose atlas has glyphs "1", "2" and "3" named "num_<c>", at a step of 20.
class UGUITextTest : public engine::testing::EngineFixture {
 protected:
  // The base SetUp runs before any object is created. The glyph carries both an image and the
  // assigner: Digit refers to the assigner, and ImageAt finds the image through it on the same
  // object.
  void SetUp() override {
    engine::testing::EngineFixture::SetUp();
    atlas_ = std::make_shared<engine::SpriteAtlas>("Numbers");
    for (const char* c : {"1", "2", "3"}) atlas_->Add(engine::Sprite{std::string("num_") + c, {0, 0, 20, 20}, {0.5f, 0.5f}, nullptr});
    asset_ = std::make_shared<CUI_UGUITextViewAsset>();
    asset_->SpriteAtlas = std::make_shared<CUI_SpriteAtlasCache>(atlas_);
    asset_->DigitSpriteFormat = "num_{0}";
    GameObject* root = GameObject::CreateUI("Number");
    GameObject* glyph = GameObject::CreateUI("Glyph", root->transform());
    glyph->AddComponent<engine::Image>();
    auto* assigner = glyph->AddComponent<CUI_UGUIAtlasSpriteAssigner>();
    view_ = root->AddComponent<CUI_UGUITextView>();
    view_->TextViewAsset = asset_;
    view_->Digit.emplace_back(assigner);
  }
  engine::Image* ImageAt(size_t i) { return view_->Digit[i]->GetComponent<engine::Image>(); }
  std::vector<float> Xs(size_t n) {
    std::vector<float> xs;
    for (size_t i = 0; i < n; ++i) xs.push_back(view_->Digit[i]->transform()->localPosition().x);
    return xs;
  }
  std::shared_ptr<engine::SpriteAtlas> atlas_;
  std::shared_ptr<CUI_UGUITextViewAsset> asset_;
  CUI_UGUITextView* view_ = nullptr;
};

TEST_F(UGUITextTest, GlyphsComeFromTheAtlasAndArePlacedByAlignment) {
  struct Row {
    CUI_UGUITextView::EAlign align;
    std::vector<float> xs;  // slots from the last character to the first
  };
  const Row rows[] = {{CUI_UGUITextView::EAlign::Right, {0, -20, -40}},
                      {CUI_UGUITextView::EAlign::Left, {40, 20, 0}},
                      {CUI_UGUITextView::EAlign::Middle, {20, 0, -20}}};
  view_->m_text("123");
  for (const Row& r : rows) {
    view_->Align(r.align);
    EXPECT_EQ(Xs(3), r.xs) << static_cast<int>(r.align);
  }
  ASSERT_EQ(view_->Digit.size(), 3u);
  EXPECT_EQ(ImageAt(0)->sprite()->name, "num_3");
  EXPECT_EQ(ImageAt(2)->sprite()->name, "num_1");
  EXPECT_EQ(view_->Digit[1]->transform()->parent(), view_->transform()) << "clones stand beside the template";
  // Three characters at step 20 make 60, and GetWidth(5) gives 5 * 20 = 100 without a text of that
  // length.
  EXPECT_FLOAT_EQ(view_->Width(), 60.0f);
  EXPECT_FLOAT_EQ(view_->GetWidth(5), 100.0f);
}

TEST_F(UGUITextTest, GapsShortTextsColourAndHeight) {
  view_->Color(engine::Color(1, 0, 0, 1));
  view_->m_text("1x3");
  EXPECT_TRUE(view_->Digit[0]->gameObject()->activeSelf());
  EXPECT_FALSE(view_->Digit[1]->gameObject()->activeSelf()) << "no glyph for x";
  EXPECT_EQ(Xs(3), (std::vector<float>{0, -20, -40}));
  EXPECT_EQ(ImageAt(2)->color(), engine::Color(1, 0, 0, 1)) << "a new slot takes the colour too";

  // A blank is a gap of one step that no atlas needs a glyph for: nothing is looked up, so
  // nothing is reported missing.
  {
    engine::LogCapture log;
    // Read back to front, slot 0 is 1, slot 1 the blank and slot 2 is 3.
    view_->m_text("3 1");
    EXPECT_FALSE(view_->Digit[1]->gameObject()->activeSelf()) << "the blank draws nothing";
    EXPECT_TRUE(view_->Digit[0]->gameObject()->activeSelf());
    EXPECT_TRUE(view_->Digit[2]->gameObject()->activeSelf());
    EXPECT_EQ(Xs(3), (std::vector<float>{0, -20, -40}));
    EXPECT_FALSE(log.Contains("Sprite not found")) << "a blank was looked up in the atlas";
  }

  // Without setY a slot keeps its own height; with it every slot stands on 0.
  view_->Digit[0]->transform()->localPosition({0, 7, 0});
  view_->SetText("3", false);
  EXPECT_FLOAT_EQ(view_->Digit[0]->transform()->localPosition().y, 7.0f);
  EXPECT_FALSE(view_->Digit[2]->gameObject()->activeSelf());
  // The plain setter goes the setY way, so the 7 set by hand is put back to 0.
  view_->m_text("3");
  EXPECT_FLOAT_EQ(view_->Digit[0]->transform()->localPosition().y, 0.0f);

  // An empty text fills no slot: the width is 0 and even the template is off, yet the slots remain
  // for the next text.
  view_->m_text("");
  EXPECT_FLOAT_EQ(view_->Width(), 0.0f);
  for (auto& d : view_->Digit) EXPECT_FALSE(d->gameObject()->activeSelf());
}

// The miss has to come before Add: it shows that a failed lookup is not remembered as a final
// answer.
TEST_F(UGUITextTest, AMissingGlyphIsLookedUpAgainOnceTheAtlasHasIt) {
  EXPECT_EQ(asset_->GetSprite(u'9'), nullptr);
  atlas_->Add(engine::Sprite{"num_9", {0, 0, 20, 20}, {0.5f, 0.5f}, nullptr});
  ASSERT_NE(asset_->GetSprite(u'9'), nullptr) << "the holder that missed fetches again";
  EXPECT_EQ(asset_->GetSprite(u'9')->name, "num_9");
  EXPECT_EQ(asset_->GetSprite(u'2')->name, "num_2");
}

// A stored glyph asset, read by the client's own reader from the built-in resources: a template's
// scene text names it by id and draws each character with the sprite of the atlas it names.
class StoredSpriteTextTest : public engine::testing::EngineFixture {
 protected:
  // The cache is cleared after the root moves to the temporary folder, so that nothing loaded from
  // an earlier root answers for these ids.
  void SetUp() override {
    EngineFixture::SetUp();
    // The shipped score atlas beside the glyph asset.
    std::filesystem::copy_file(std::string(CLIENT_RESOURCES_DIR) + "/_atlas_ScoreDigits.asset",
                               dir_.path() + "/_atlas_ScoreDigits.asset");
    Write("_spritetext_Test",
          "SpriteAtlas: _atlas_ScoreDigits\nTextSpace: 48\n"
          "Characters:\n  - {character: \"1\", sprite: Score_1}\n  - {character: \"2\", sprite: Score_2}\n"
          "  - {character: \"0\", sprite: Score_0}\n  - {character: \"9\", sprite: Score_Missing}\n");
    engine::Resources::SetRoot(dir_.path());
    engine::Resources::ClearCache();
  }
  // Undoes SetUp in turn, so that later tests do not read from this folder or its cached assets.
  void TearDown() override {
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
    EngineFixture::TearDown();
  }
  // The file name is the id plus .asset, the form under which the resource root finds it; the text
  // goes into one part named "spritetext", which FromDataAsset looks for.
  void Write(const std::string& id, const std::string& text) {
    engine::DataAsset asset{id, {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"spritetext", text}));
    std::ofstream(dir_.path() + "/" + id + ".asset", std::ios::binary) << engine::Resources::Encode(asset);
  }
  engine::TempDir dir_;
};

// The template gives only the asset id; the asset itself is fetched by SetText.
TEST_F(StoredSpriteTextTest, ATemplatesTextDrawsTheGlyphsItsStoredAssetNames) {
  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(
      "Damage",
      "name: Damage\n"
      "components: [{type: CUI_TextView, fields: {_TextAsset: _spritetext_Test, Digit: [Glyph], _align: Left}}]\n"
      "children: [{name: Glyph, components: [{type: SpriteRenderer}]}]\n",
      "test", error);
  ASSERT_NE(tpl, nullptr) << error;
  auto* view = tpl->Instantiate()->GetComponent<CUI_TextView>();
  ASSERT_NE(view, nullptr);
  engine::LogCapture log;
  view->SetText("1209");
  ASSERT_NE(view->TextAsset(), nullptr);
  EXPECT_FLOAT_EQ(view->TextAsset()->TextSpace, 48.0f);
  ASSERT_EQ(view->Digit.size(), 4u);
  // Slots run from the last character to the first; a name the atlas lacks leaves a gap.
  EXPECT_FALSE(view->Digit[0]->gameObject()->activeSelf()) << "9 names no sprite of the atlas";
  ASSERT_NE(view->Digit[1]->sprite(), nullptr);
  EXPECT_EQ(view->Digit[1]->sprite()->name, "Score_0");
  EXPECT_EQ(view->Digit[2]->sprite()->name, "Score_2");
  EXPECT_EQ(view->Digit[3]->sprite()->name, "Score_1");
  // Left with four characters at step 48: slot 3 stands at 48 * (3 - 3) = 0 and slot 1 at 48 * (3
  // - 1) = 96.
  EXPECT_FLOAT_EQ(view->Digit[3]->transform()->localPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(view->Digit[1]->transform()->localPosition().x, 96.0f);
}

// FromDataAsset is called directly, so no file or cache is involved. "12" fails on its length, the
// second glyph on its empty sprite name, and both take the same error path.
TEST_F(StoredSpriteTextTest, AGlyphOfMoreThanOneCharacterOrNoSpriteIsRefused) {
  for (const char* glyphs : {"  - {character: \"12\", sprite: Score_1}\n", "  - {character: \"1\"}\n"}) {
    engine::DataAsset asset{"bad", {}};
    asset.parts.push_back(std::make_shared<engine::TextAsset>(
        engine::TextAsset{"spritetext", std::string("SpriteAtlas: _atlas_ScoreDigits\nCharacters:\n") + glyphs}));
    engine::LogCapture log;
    EXPECT_EQ(CUI_TextViewAsset::FromDataAsset(asset), nullptr) << glyphs;
    EXPECT_EQ(log.Count(engine::LogType::Error, "a glyph must be one character"), 1u);
  }
}

}  // namespace
