#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/app/Resources.h"
#include "engine/app/Screen.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontFace.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIPainter.h"

namespace engine {
namespace {

// The built-in resources of the build hold the face files the fonts name.
class FontTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Resources::SetRoot(CLIENT_RESOURCES_DIR);
  }
  static std::shared_ptr<Font> Make(std::vector<std::string> faces) {
    return std::make_shared<Font>("test", 28, std::move(faces));
  }
  static TextGenerationSettings Settings(const Font* font, float size = 20.0f) {
    TextGenerationSettings s;
    s.fontSize = size;
    s.generationExtents = {1000, 1000};
    s.pivot = {0, 1};
    s.font = font;
    return s;
  }
};

TEST_F(FontTest, FontAssetsNameTheirFacesAndAGlyphComesFromTheFirstFaceThatHasIt) {
  std::string error;
  auto asset = std::dynamic_pointer_cast<FontAsset>(
      Asset::Decode(AssetKind::Font, "zh-cn_Medium", "size: 28\nfaces: [DejaVuSans.ttf, DroidSansFallbackFull.ttf]\n", error));
  ASSERT_TRUE(asset) << error;
  const Font& font = *asset->font();
  EXPECT_EQ(font.size(), 28);
  ASSERT_TRUE(font.HasFaces());
  ASSERT_EQ(font.faces().size(), 2u);
  EXPECT_EQ(font.faces()[0]->familyName(), "DejaVu Sans");
  EXPECT_EQ(font.faces()[0]->styleName(), "Book");
  EXPECT_EQ(font.faces()[1]->familyName(), "Droid Sans Fallback");
  struct Case {
    uint32_t codepoint;
    size_t face;
  };
  // Latin from the first face, ideographs and kana from the second; a character neither has
  // draws as the first face's missing-glyph box.
  for (const Case& c : {Case{'A', 0}, Case{'7', 0}, Case{0x4E2D, 1}, Case{0x3042, 1}, Case{0xFF08, 1}}) {
    const Font::Source src = font.Find(c.codepoint);
    EXPECT_EQ(src.face, font.faces()[c.face].get()) << std::hex << c.codepoint;
    EXPECT_NE(src.glyph, 0u) << std::hex << c.codepoint;
  }
  const Font::Source none = font.Find(0x10FFFD);
  EXPECT_EQ(none.face, font.faces()[0].get());
  EXPECT_EQ(none.glyph, 0u);

  EXPECT_FALSE(Asset::Decode(AssetKind::Font, "bad", "faces: [../DejaVuSans.ttf]\n", error));
  EXPECT_NE(error.find("not a plain file name"), std::string::npos) << error;
}

TEST_F(FontTest, AMissingFaceLogsOneLineAndDrawsWithTheBitmapFont) {
  LogCapture log;
  auto font = Make({"DejaVuSans.ttf", "NoSuchFace.ttf"});
  EXPECT_FALSE(font->HasFaces());
  EXPECT_FALSE(font->HasFaces());
  auto another = Make({"NoSuchFace.ttf"});
  EXPECT_FALSE(another->HasFaces());
  EXPECT_EQ(log.Count(LogType::Warning, "NoSuchFace.ttf"), 1u) << "one line for the missing file";
  TextGenerator withMissing, plain;
  withMissing.Populate("ab", Settings(font.get()));
  plain.Populate("ab", Settings(nullptr));
  EXPECT_EQ(withMissing.font(), nullptr);
  EXPECT_EQ(withMissing.characters()[1].cursorPos, plain.characters()[1].cursorPos);
  EXPECT_EQ(withMissing.characters()[1].cursorPos.x, 10.0f) << "the bitmap font's half-size advance";
}

TEST_F(FontTest, AFileThatIsNoFaceIsRefusedWithItsReasonAndLeavesNoFileOpen) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("font-faces-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder.ttf");
  std::string face;
  {
    std::ifstream in(std::string(CLIENT_RESOURCES_DIR) + "/DejaVuSans.ttf", std::ios::binary);
    face.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(face.size(), 4096u);
  std::ofstream(dir / "cut.ttf", std::ios::binary) << face.substr(0, 4096);
  std::ofstream(dir / "text.ttf", std::ios::binary) << "not a font at all";
  const auto openFiles = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
  };
  const auto before = openFiles();
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"missing.ttf", "the file cannot be opened"}, Case{"folder.ttf", "the file cannot be opened"},
                        Case{"cut.ttf", "not a face FreeType can read"}, Case{"text.ttf", "not a face FreeType can read"}}) {
    std::string error;
    EXPECT_EQ(FontFace::Open((dir / c.file).string(), error), nullptr) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
  EXPECT_EQ(openFiles(), before) << "every refused file is closed";

  // A face read from its file where FreeType asks draws its glyphs whole, and the file is closed
  // with the face.
  std::ofstream(dir / "whole.ttf", std::ios::binary) << face;
  {
    std::string error;
    auto opened = FontFace::Open((dir / "whole.ttf").string(), error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->familyName(), "DejaVu Sans");
    const FontFace::Glyph& g = opened->GlyphAt(opened->GlyphIndex('g'), 40, true);
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.height, 20);
    EXPECT_EQ(g.coverage.size(), static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    EXPECT_EQ(openFiles(), before + 1);
    FontFace::CloseAll();
  }
  EXPECT_EQ(openFiles(), before);
  fs::remove_all(dir);
}

TEST_F(FontTest, LayoutUsesTheFacesAdvancesKerningAndLineHeight) {
  auto font = Make({"DejaVuSans.ttf", "DroidSansFallbackFull.ttf"});
  ASSERT_TRUE(font->HasFaces());
  FontFace& latin = *font->faces()[0];
  const int32_t px = 20;
  auto advance = [&](uint32_t cp) {
    const Font::Source s = font->Find(cp);
    return s.face->GlyphAt(s.glyph, px, false).advance;
  };
  TextGenerator gen;
  gen.Populate("il\xE4\xB8\xAD", Settings(font.get()));
  ASSERT_EQ(gen.characters().size(), 3u);
  EXPECT_EQ(gen.font(), font.get());
  EXPECT_FLOAT_EQ(gen.characters()[1].cursorPos.x, advance('i'));
  EXPECT_FLOAT_EQ(gen.characters()[2].cursorPos.x, advance('i') + advance('l'));
  EXPECT_LT(advance('i'), advance('W')) << "proportional advances";
  EXPECT_FLOAT_EQ(gen.characters()[2].charWidth, advance(0x4E2D));
  EXPECT_FLOAT_EQ(gen.preferredWidth(), advance('i') + advance('l') + advance(0x4E2D));

  // Kerning: "AV" sits closer than its two advances.
  const float kern = latin.Kerning(font->Find('A').glyph, font->Find('V').glyph, px);
  EXPECT_LT(kern, 0.0f);
  gen.Populate("AV", Settings(font.get()));
  EXPECT_FLOAT_EQ(gen.characters()[1].cursorPos.x, advance('A') + kern);

  // Lines are the first face's line height apart, times the line spacing.
  TextGenerationSettings s = Settings(font.get());
  s.lineSpacing = 1.5f;
  gen.Populate("a\nb", s);
  ASSERT_EQ(gen.lines().size(), 2u);
  EXPECT_FLOAT_EQ(gen.lines()[0].topY - gen.lines()[1].topY, latin.Metrics(px).height * 1.5f);
  EXPECT_GT(latin.Metrics(px).height, 20.0f) << "a face's line is taller than its size";

  // A scaled canvas lays the glyphs out at the scaled pixel size.
  s = Settings(font.get());
  s.scaleFactor = 2.0f;
  gen.Populate("il", s);
  EXPECT_EQ(gen.pixelSize(), 40);
  EXPECT_FLOAT_EQ(gen.characters()[1].cursorPos.x, font->Find('i').face->GlyphAt(font->Find('i').glyph, 40, false).advance);
}

TEST_F(FontTest, TheDefaultFontServesTextsWithoutOneAndAnUnchangedTextKeepsItsLayout) {
  Screen::SetResolution(400, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("panel", R"(
name: Panel
rect: {sizeDelta: [400, 100]}
components: [{type: Canvas}]
children:
  - name: Caption
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    components: [{type: Text, fields: {text: "Hi 中文", fontSize: 40, color: [1, 1, 1, 1]}}]
)",
                                   "panel.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* go = tpl->Instantiate();
  Text* caption = go->transform()->Find("Caption")->gameObject()->GetComponent<Text>();
  ASSERT_TRUE(caption);
  Step();
  EXPECT_EQ(caption->cachedTextGenerator().font(), nullptr) << "no default font yet: the bitmap font";

  auto font = Make({"DejaVuSans.ttf", "DroidSansFallbackFull.ttf"});
  Font::Default(font);
  const TextGenerator* first = &caption->cachedTextGenerator();
  EXPECT_EQ(first->font(), font.get());
  const Vector2 before = first->characters()[4].cursorPos;
  EXPECT_EQ(&caption->cachedTextGenerator(), first);
  EXPECT_EQ(caption->cachedTextGenerator().characters()[4].cursorPos, before);
  caption->text("Hi 中文中");
  EXPECT_EQ(caption->cachedTextGenerator().characters().size(), 6u) << "a changed text is laid out again";

  // The painter draws the glyphs' anti-aliased coverage: partly covered pixels, and no hollow
  // box for the ideographs (their ink lies inside their advance, spread over the glyph).
  PixelBuffer px(400, 100);
  UIPainter::PaintCanvases(px);
  int32_t full = 0, partial = 0;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      const uint8_t r = px.Get(x, y).r;
      if (r == 255) ++full;
      else if (r > 0) ++partial;
    }
  EXPECT_GT(full, 100);
  EXPECT_GT(partial, 50) << "anti-aliased edges";
  // The ink stays within the line: below the box's top, above one line height under it.
  int32_t top = -1, bottom = 1000;
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 400; ++x)
      if (px.Get(x, y).r > 0) {
        top = std::max(top, y);
        bottom = std::min(bottom, y);
      }
  EXPECT_LT(top, 100);
  EXPECT_GT(bottom, 100 - 50);

  Font::Default(nullptr);
  EXPECT_EQ(caption->cachedTextGenerator().font(), nullptr);
}

// A text under a scaled object is drawn at that scale: a panel that grows in as it opens carries
// its captions with it, at the canvas's own scale as well, with the face's glyphs and with the
// bitmap font alike.
TEST_F(FontTest, ATextIsDrawnAtTheScaleOfItsObjectAndItsParents) {
  Screen::SetResolution(800, 400);
  std::string error;
  auto tpl = ObjectTemplate::Parse("scaled", R"(
name: Root
rect: {sizeDelta: [800, 400]}
components: [{type: Canvas}]
children:
  - name: Panel
    rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [600, 200]}
    children:
      - name: Caption
        rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
        components: [{type: Text, fields: {text: "HHHHHH", fontSize: 60, alignment: MiddleCenter, color: [1, 1, 1, 1]}}]
)",
                                   "scaled.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* root = tpl->Instantiate();
  Transform* panel = root->transform()->Find("Panel");
  Transform* caption = panel->Find("Caption");
  auto* canvas = root->GetComponent<Canvas>();
  // The ink's bounds: left, right, bottom, top (pixel rows counted upwards); all -1 without ink.
  auto ink = [&] {
    Step();
    PixelBuffer px(800, 400);
    UIPainter::PaintCanvases(px);
    int32_t l = -1, r = -1, b = -1, t = -1;
    for (int32_t y = 0; y < 400; ++y)
      for (int32_t x = 0; x < 800; ++x)
        if (px.Get(x, y).r > 127) {
          l = l < 0 ? x : std::min(l, x);
          r = std::max(r, x);
          b = b < 0 ? y : std::min(b, y);
          t = std::max(t, y);
        }
    return std::array<int32_t, 4>{l, r, b, t};
  };
  struct Case {
    const char* what;
    float panelScale;
    float captionScale;
    float canvasScale;
    float expected;  // the ink's size against the unscaled text's
  };
  const Case cases[] = {
      {"a panel at half its size", 0.5f, 1.0f, 1.0f, 0.5f},
      {"a panel at one and a half times", 1.5f, 1.0f, 1.0f, 1.5f},
      {"the text's own scale", 1.0f, 0.5f, 1.0f, 0.5f},
      {"both, multiplied", 0.5f, 1.5f, 1.0f, 0.75f},
      {"under a reduced canvas", 0.5f, 1.0f, 0.8f, 0.4f},
  };
  for (const bool faces : {true, false}) {
    std::shared_ptr<Font> font = faces ? Make({"DejaVuSans.ttf"}) : nullptr;
    caption->gameObject()->GetComponent<Text>()->font(font);
    panel->localScale(Vector3::one());
    caption->localScale(Vector3::one());
    canvas->scaleFactor(1.0f);
    const auto whole = ink();
    ASSERT_GE(whole[0], 0) << "the unscaled text draws";
    const float width = static_cast<float>(whole[1] - whole[0]), height = static_cast<float>(whole[3] - whole[2]);
    for (const Case& c : cases) {
      panel->localScale(Vector3(c.panelScale, c.panelScale, 1.0f));
      caption->localScale(Vector3(c.captionScale, c.captionScale, 1.0f));
      canvas->scaleFactor(c.canvasScale);
      const auto box = ink();
      ASSERT_GE(box[0], 0) << c.what;
      const std::string what = std::string(c.what) + (faces ? " (face)" : " (bitmap font)");
      EXPECT_NEAR(static_cast<float>(box[1] - box[0]), width * c.expected, 4.0f + width * 0.04f) << what;
      EXPECT_NEAR(static_cast<float>(box[3] - box[2]), height * c.expected, 4.0f + height * 0.06f) << what;
      // Still centred on the panel, which stays at the screen's centre.
      EXPECT_NEAR((box[0] + box[1]) / 2.0f, 400.0f, 6.0f) << what;
      EXPECT_NEAR((box[2] + box[3]) / 2.0f, 200.0f, 8.0f) << what;
    }
  }
}

// An outline rings a text's glyphs in its own colour, drawn under them at its distance (in the
// text's units, so at the canvas's scale too): a light caption with a dark edge reads on any
// picture. A disabled outline draws nothing.
TEST_F(FontTest, AnOutlineDrawsItsColourAroundTheGlyphsUnderThem) {
  Screen::SetResolution(400, 100);
  std::string error;
  auto tpl = ObjectTemplate::Parse("outlined", R"(
name: Root
rect: {sizeDelta: [400, 100]}
components: [{type: Canvas}]
children:
  - name: Caption
    rect: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
    components:
      - {type: Text, fields: {text: "HI", fontSize: 60, alignment: MiddleCenter, color: [1, 1, 1, 1]}}
      - {type: Outline, fields: {effectColor: [1, 0, 0, 1], effectDistance: [3, -3]}}
)",
                                   "outlined.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* root = tpl->Instantiate();
  GameObject* caption = root->transform()->Find("Caption")->gameObject();
  auto* outline = caption->GetComponent<Outline>();
  ASSERT_TRUE(outline);
  struct Case {
    const char* what;
    bool faces;
    bool enabled;
    float canvasScale;
  };
  const Case cases[] = {
      {"a face's glyphs", true, true, 1.0f},
      {"the bitmap font", false, true, 1.0f},
      {"a face's glyphs on a reduced canvas", true, true, 0.5f},
      {"a disabled outline", true, false, 1.0f},
  };
  for (const Case& c : cases) {
    caption->GetComponent<Text>()->font(c.faces ? Make({"DejaVuSans.ttf"}) : nullptr);
    outline->enabled(c.enabled);
    root->GetComponent<Canvas>()->scaleFactor(c.canvasScale);
    Step();
    PixelBuffer px(400, 100);
    UIPainter::PaintCanvases(px);
    // Pure white is the text's own ink, pure red the outline's; the ink's bounds and each colour's.
    int32_t white = 0, red = 0, l = 1000, r = -1, redL = 1000, redR = -1;
    int32_t redTouchingWhite = 0;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 400; ++x) {
        const Color32 p = px.Get(x, y);
        if (p.r == 255 && p.g == 255 && p.b == 255) {
          ++white;
          l = std::min(l, x), r = std::max(r, x);
        } else if (p.r > 200 && p.g < 40 && p.b < 40) {
          ++red;
          redL = std::min(redL, x), redR = std::max(redR, x);
          for (int32_t n = -4; n <= 4 && x + n >= 0 && x + n < 400; ++n)
            if (px.Get(x + n, y).g == 255) {
              ++redTouchingWhite;
              break;
            }
        }
      }
    ASSERT_GT(white, 50) << c.what << ": the glyphs are drawn over their outline";
    if (!c.enabled) {
      EXPECT_EQ(red, 0) << c.what;
      continue;
    }
    EXPECT_GT(red, white / 4) << c.what;
    EXPECT_GT(redTouchingWhite, red / 2) << c.what << ": the outline lies along the glyphs";
    // It reaches past the ink by its distance on each side, no further.
    const float reach = 3.0f * c.canvasScale;
    EXPECT_NEAR(static_cast<float>(l - redL), reach, 1.5f) << c.what;
    EXPECT_NEAR(static_cast<float>(redR - r), reach, 1.5f) << c.what;
  }
}


// A face's glyphs cut by a mask's edges and by the picture's own edges: inside the mask every pixel
// is what the unclipped text paints there, outside it nothing is painted, and glyphs hanging over
// the picture's top, bottom, left and right are drawn up to the last row and column it has.
TEST_F(FontTest, GlyphsCutByAMaskOrThePicturesEdgesPaintOnlyInsideThem) {
  constexpr int32_t kW = 240, kH = 120;
  Screen::SetResolution(kW, kH);
  std::string error;
  auto tpl = ObjectTemplate::Parse("clipped", R"(
name: Root
rect: {sizeDelta: [240, 120]}
components: [{type: Canvas}]
children:
  - name: Window
    rect: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [37, 23], sizeDelta: [151, 61]}
    components: [{type: Mask}]
    children:
      - name: Caption
        rect: {anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [1000, 400]}
        components: [{type: Text, fields: {text: "HMWH", fontSize: 220, alignment: MiddleCenter, color: [1, 0.5, 0.25, 1]}}]
)",
                                   "clipped.yaml", error);
  ASSERT_TRUE(tpl) << error;
  GameObject* root = tpl->Instantiate();
  auto* mask = root->transform()->Find("Window")->gameObject()->GetComponent<Mask>();
  ASSERT_TRUE(mask);
  root->transform()->Find("Window")->Find("Caption")->gameObject()->GetComponent<Text>()->font(Make({"DejaVuSans.ttf"}));
  const auto paint = [&](bool masked) {
    mask->enabled(masked);
    Step();
    PixelBuffer px(kW, kH);
    UIPainter::PaintCanvases(px);
    return px;
  };
  const PixelBuffer whole = paint(false), cut = paint(true);
  // Unmasked, the glyphs run off every edge of the picture: its outermost rows and columns have ink.
  const auto inkIn = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (whole.Get(x, y).a > 0) return true;
    return false;
  };
  EXPECT_TRUE(inkIn(0, 0, kW, 1)) << "the bottom row";
  EXPECT_TRUE(inkIn(0, kH - 1, kW, kH)) << "the top row";
  EXPECT_TRUE(inkIn(0, 0, 1, kH)) << "the left column";
  EXPECT_TRUE(inkIn(kW - 1, 0, kW, kH)) << "the right column";
  int32_t inkInside = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const bool inside = x >= 37 && x < 37 + 151 && y >= 23 && y < 23 + 61;
      const Color32 want = inside ? whole.Get(x, y) : Color32{};
      inkInside += inside && want.a > 0;
      ASSERT_EQ(cut.Get(x, y), want) << "pixel (" << x << ", " << y << ")" << (inside ? " inside" : " outside") << " the mask";
    }
  EXPECT_GT(inkInside, 151 * 61 / 4) << "the glyphs fill the mask's window in good part";
}

}  // namespace
}  // namespace engine
