#include "ui/widgets/CUI_LookupText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Utf16.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/PopupTestSupport.h"
#include "ui/widgets/CUI_LookupTextTooltipSearcher.h"

namespace {

using engine::Vector2;

// A text of 20-point type whose box starts at screen (140, 460), top left: Latin letters are 10
// wide, blanks 5, Chinese characters 20, and tags take no room. The canvas is drawn over the
// screen, so world positions are screen pixels.
class LookupTextTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    RunSetup();
    engine::GameObject* root = engine::GameObject::CreateUI("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* rootRt = dynamic_cast<engine::RectTransform*>(root->transform());
    rootRt->sizeDelta({1280, 720});
    root->transform()->position({640, 360, 0});
    engine::GameObject* go = engine::GameObject::CreateUI("Desc", root->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    rt->sizeDelta({1000, 100});
    rt->pivot({0, 1});
    rt->anchoredPosition({-500, 100});
    text = go->AddComponent<engine::Text>();
    text->fontSize(20);
    lookup = go->AddComponent<CUI_LookupText>();
    lookup->Reset();
    lookup->OnPressed.Add([this](const std::string& term, const std::string& key) {
      pressed.push_back(term + "|" + key);
    });
    Step();
  }
  // The centre of the letter that starts dx pixels into the first line.
  static Vector2 Letter(float dx) { return {140 + dx + 5, 460 - 10}; }
  int32_t IndexAt(Vector2 p) {
    engine::Ray ray;
    ray.origin = {p.x, p.y, 0};
    return lookup->onlyHandleTags ? lookup->GetIndexOfClickWithinTags(ray) : lookup->GetIndexOfClick(ray);
  }
  void Tap(Vector2 p) { es->Click(p); }

  engine::Text* text = nullptr;
  CUI_LookupText* lookup = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(LookupTextTest, TapsCutOutTheTermAndItsKey) {
  // "Deal " is 45 wide; the tagged "burn" follows, then " now" from 85.
  text->text("Deal <material=Burn>burn</material> now");
  struct Case {
    const char* what;
    bool onlyTags;
    float dx;
    const char* raised;  // term|key, or none
  } cases[] = {
      {"tagged word", false, 50, "burn|Burn"},
      {"untagged run after the tag", false, 90, " now|"},
      {"untagged run before it", false, 0, "Deal |"},
      {"tagged word, tags only", true, 70, "burn|Burn"},
      {"untagged word, tags only", true, 0, nullptr},
      {"past the end", false, 400, nullptr},
  };
  for (const Case& c : cases) {
    pressed.clear();
    lookup->onlyHandleTags = c.onlyTags;
    engine::LogCapture log;
    Tap(Letter(c.dx));
    if (c.raised) {
      EXPECT_EQ(pressed, std::vector<std::string>{c.raised}) << c.what;
      EXPECT_EQ(log.Count(engine::LogType::Log, "CUI_LookupText(OnPressed): "), 1u) << c.what;
    } else {
      EXPECT_TRUE(pressed.empty()) << c.what;
      EXPECT_EQ(log.Count(engine::LogType::Log, "CUI_LookupText(OnPressed): not found"), 1u) << c.what;
    }
  }
  // The letter u is unit 21: five letters, the fifteen units of the opening tag, then b.
  lookup->onlyHandleTags = false;
  EXPECT_EQ(IndexAt(Letter(55)), 21);
  EXPECT_EQ(lookup->GetWordAtIndex(21), "burn");
  EXPECT_EQ(lookup->extractedKey(), "Burn");
  EXPECT_EQ(lookup->GetWordAtIndex(38), " now");
  EXPECT_EQ(lookup->extractedKey(), "") << "cleared by the next cut";

  // Through a canvas drawn by a camera, the ray comes from the camera that took the press.
  auto* cam = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
  cam->orthographic(true);
  cam->orthographicSize(360);
  cam->transform()->position({640, 360, -10});
  auto* canvas = text->transform()->parent()->gameObject()->GetComponent<engine::Canvas>();
  canvas->renderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->worldCamera(cam);
  cam->transform()->position({640 - 50, 360, -10});  // world x is screen x − 50
  pressed.clear();
  Tap(Letter(55) + Vector2(50, 0));
  EXPECT_EQ(pressed, std::vector<std::string>{"burn|Burn"});
}

TEST_F(LookupTextTest, StartWithoutACanvasIsLogged) {
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::CreateUI("Loose");
  go->AddComponent<engine::Text>();
  auto* loose = go->AddComponent<CUI_LookupText>();
  loose->Reset();
  Step();
  EXPECT_EQ(log.Count(engine::LogType::Error,
                      "this == null || _text == null || _text.canvas == null || _text.canvas.rootCanvas == null"),
            1u);
}

TEST_F(LookupTextTest, EnlargedHitAreasAndBlanksInsideTags) {
  text->text("ab<material>cd</material>");
  lookup->onlyHandleTags = true;
  // c spans 20..30; 4 pixels left of it is inside b, not in c's own area.
  Vector2 nearC{140 + 16, 450};
  EXPECT_EQ(IndexAt(nearC), -1);
  lookup->clickableAreaExpansion = 1.0f;  // twice as wide and high around the centre
  EXPECT_EQ(IndexAt(nearC), 12);
  // The letter spans 440..460 in height; grown, 430..470.
  EXPECT_EQ(IndexAt({140 + 25, 450 + 14}), 12) << "above the letter, within the taller area";
  EXPECT_EQ(IndexAt({140 + 25, 450 + 21}), -1);

  // A blank inside a tagged phrase owns no glyph: the letters after it keep their own areas.
  text->text("<material=K>big cat</material> x");
  lookup->clickableAreaExpansion = 0.0f;
  const int32_t c = 12 + 4;  // after the tag, "big "
  EXPECT_EQ(IndexAt({140 + 35 + 5, 450}), c);
  EXPECT_EQ(lookup->GetWordAtIndex(c), "big cat");
  EXPECT_EQ(lookup->extractedKey(), "K");
}

TEST_F(LookupTextTest, TagPositionsAndKeyListsFollowTheMarkup) {
  text->text("a<material>b</material>c<material=K>d</material>");
  struct Case {
    int32_t index;
    bool within;
  } cases[] = {{0, false}, {11, true}, {23, false}, {36, true}, {-1, false}, {99, false}};
  for (const Case& c : cases) EXPECT_EQ(lookup->IsWordAtIndexWithinTags(c.index), c.within) << c.index;

  using Keys = std::vector<std::string>;
  EXPECT_EQ(CUI_LookupText::GetAllTagKeys("<material=Buff:Burn|d1>x</material> <material=Stun>y</material>"
                                          "<material=Buff:Burn|d1>z</material>"),
            (Keys{"Buff:Burn|d1", "Stun"}));
  EXPECT_EQ(CUI_LookupText::GetAllTagKeys("<material>plain</material>"), Keys{});
  EXPECT_EQ(CUI_LookupText::GetAllTagKeys("<material=A>a</material><material=B"), Keys{"A"}) << "an open tag ends";
}

TEST_F(LookupTextTest, BadTextsGiveDefinedResults) {
  std::string longText;
  for (int i = 0; i < 1000; ++i) longText += "<material=K" + std::to_string(i % 7) + ">";
  longText.resize(10000, 'x');
  const std::string texts[] = {"", "<material></material>", "<material=K>open", "open</material>", "<material=",
                               longText};
  for (const std::string& t : texts) {
    text->text(t);
    const int32_t n = static_cast<int32_t>(utf16::Length(t));
    for (int32_t i : {-1, 0, n / 2, n - 1, n}) {
      std::string word = lookup->GetWordAtIndex(i);
      EXPECT_LE(word.size(), t.size());
      (void)lookup->IsWordAtIndexWithinTags(i);
    }
    (void)CUI_LookupText::GetAllTagKeys(t);
    pressed.clear();
    Tap(Letter(0));
  }
  EXPECT_EQ(CUI_LookupText::GetAllTagKeys(longText).size(), 7u);
  text->text("<material=K>open");
  EXPECT_EQ(lookup->GetWordAtIndex(13), "open");
  EXPECT_EQ(lookup->extractedKey(), "K");
}

TEST_F(LookupTextTest, SearcherShowsTheLocalisedTextsOfTheTerm) {
  CPlayerSetting::Language("en");
  WriteTexts("en", {{"LookupTooltip.Burn.name", "Burn"},
                    {"LookupTooltip.Burn.desc", "Loses health every turn"},
                    {"LookupTooltip.Stun", "Skips a turn"}});
  auto* searcher = lookup->gameObject()->AddComponent<CUI_LookupTextTooltipSearcher>();
  searcher->Reset();
  Step();
  CUI_Tooltip* tip = ui->Tooltip.Get();
  text->text("Deal <material=Burn>burn</material>, <material>Stun</material> or <material>Daze</material>");
  Tap(Letter(50));
  EXPECT_TRUE(tip->gameObject()->activeSelf());
  EXPECT_EQ(tip->Name->text(), "Burn");
  EXPECT_EQ(tip->Desc->text(), "Loses health every turn");
  EXPECT_EQ(tip->WrapOriginY, 50.0f) << "half the text's height";
  searcher->HideTooltip();
  EXPECT_FALSE(tip->gameObject()->activeSelf());
  // ", " (15 wide) follows burn: Stun starts at 100.
  Tap(Letter(100));
  EXPECT_EQ(pressed.back(), "Stun|");
  EXPECT_EQ(tip->Name->text(), "Stun");
  EXPECT_EQ(tip->Desc->text(), "Skips a turn");
  tip->Dismiss();
  // " or " is 30 wide: Daze from 170 has no text, so nothing opens.
  Tap(Letter(170));
  EXPECT_EQ(pressed.back(), "Daze|");
  EXPECT_FALSE(tip->gameObject()->activeSelf());
}

}  // namespace
