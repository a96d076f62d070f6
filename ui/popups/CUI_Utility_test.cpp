/*
 * Checks how the UI utility keeps fonts and texts in step with the language, and how the back
 * action leads to the exit box. The fixture writes font assets and texts, records each font
 * request and listens for language changes. A change is started with RunChangeLanguage and
 * completes over the following frames, so tests step frames before they look at fonts, label or
 * events. The loaded fonts are shared through fontMap, from which old ones are dropped after a
 * change.
 */
#include "ui/popups/CUI_Utility.h"

#include <gtest/gtest.h>

#include "engine/app/CrashReportHandler.h"

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class FontTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    for (const char* lang : {"zh-cn", "en", "zh-tw"})
      for (const char* weight : {"_Black", "_Bold", "_Medium"}) WriteFont(std::string(lang) + weight);
    // The default font that a missing weight falls back to. No ja-jp font is written above, so
    // that language exercises the fallback.
    WriteFont("EditorFontPlaceHolder");
    WriteTexts("zh-cn", {{"Lobby.Start", "开始"}});
    WriteTexts("en", {{"Lobby.Start", "Start"}});
    // Stands between the utility and the resources so that loads shows how often each id was
    // really requested.
    ui->SetFontSource([this](const std::string& id) -> CUI_Utility::Font {
      loads.push_back(id);
      return engine::Resources::Load<engine::Font>(id);
    });
    // A page text that follows the language.
    label = engine::GameObject::CreateUI("label")->AddComponent<engine::Text>();
    // The label takes its font and text inside the event, so both must already be those of the new
    // language when it fires.
    ui->OnLanguageChanged.Add([this](const std::string& lang) {
      changes.push_back(lang);
      label->font(ui->FontBold);
      label->text(CLocalizationManager::GetString("Lobby.Start"));
    });
  }
  void Change(const std::string& lang) {
    ui->RunChangeLanguage(lang);
    StepFrames(10);
  }
  std::string Name(const CUI_Utility::Font& f) { return f ? f->name() : "none"; }
  std::vector<std::string> loads, changes;
  engine::Text* label = nullptr;
};

// Codes are compared exactly, case included: "EN" is not "en" and gets the zh-tw ids, just like
// the unlisted "fr".
TEST(FontIdTest, LanguageCodesPickTheirFontIdsAndOthersTheTraditionalOnes) {
  struct Case {
    const char* code;
    const char* prefix;
  } cases[] = {{"zh-cn", "zh-cn"}, {"ja-jp", "ja-jp"}, {"en", "en"}, {"zh-tw", "zh-tw"}, {"fr", "zh-tw"}, {"EN", "zh-tw"}};
  for (const Case& c : cases) {
    std::string black, bold, medium;
    CUI_Utility::GetLanguageFont(c.code, black, bold, medium);
    EXPECT_EQ(black, std::string(c.prefix) + "_Black");
    EXPECT_EQ(bold, std::string(c.prefix) + "_Bold");
    EXPECT_EQ(medium, std::string(c.prefix) + "_Medium");
  }
}

TEST_F(FontTest, ALanguageChangeSwapsFontsAndTextsAndUnloadsTheOldFonts) {
  Change("zh-cn");
  EXPECT_EQ(Name(ui->FontBlack), "zh-cn_Black");
  EXPECT_EQ(label->text(), "开始");
  // Keeps a reference across the change, to show that dropping a font from fontMap does not
  // invalidate it for those who hold it.
  CUI_Utility::Font held = label->font();
  Change("en");
  EXPECT_EQ(CPlayerSetting::Language(), "en");
  EXPECT_EQ(Name(ui->FontBold), "en_Bold");
  EXPECT_EQ(Name(ui->FontMedium), "en_Medium");
  EXPECT_EQ(label->text(), "Start");
  EXPECT_EQ(label->font(), ui->FontBold);
  EXPECT_EQ(engine::Font::Default(), ui->FontMedium) << "texts without a font of their own draw with the medium font";
  EXPECT_EQ(changes, (std::vector<std::string>{"zh-cn", "en"}));
  EXPECT_EQ(ui->fontMap.count("zh-cn_Bold"), 0u) << "the old fonts are let go";
  EXPECT_EQ(Name(held), "zh-cn_Bold") << "a text still holding an old font keeps a valid one";
  // A weight that cannot be loaded falls back to the default font.
  Change("ja-jp");
  // The change still completes with the placeholder in place of the weight that was not found.
  EXPECT_EQ(Name(ui->FontBlack), "EditorFontPlaceHolder");
  EXPECT_EQ(CUI_Utility::FontDefault(), ui->FontBlack);
}

// Both requests come before a frame is stepped, so the first is still under way when the second
// replaces it. It must leave no event, font or setting behind.
TEST_F(FontTest, TwoChangesInOneFrameTheSecondWins) {
  ui->RunChangeLanguage("zh-cn");
  ui->RunChangeLanguage("en");
  StepFrames(10);
  EXPECT_EQ(changes, std::vector<std::string>{"en"});
  EXPECT_EQ(Name(ui->FontBlack), "en_Black");
  EXPECT_EQ(label->text(), "Start");
  EXPECT_EQ(CPlayerSetting::Language(), "en");
  EXPECT_EQ(engine::CrashReportHandler::GetUserMetadata("Language"), "en") << "a crash report names the language in force";
  // The stopped change left no font id marked as loading: the same language loads again.
  Change("zh-cn");
  EXPECT_EQ(Name(ui->FontMedium), "zh-cn_Medium");
}

TEST_F(FontTest, OneLoadServesTwoRequestsOfTheSameId) {
  std::vector<CUI_Utility::Font> got;
  // Neither request is followed by a frame step, so the second meets the first one's load in
  // progress; both callbacks must still receive the same font.
  ui->StartCoroutine(ui->LoadFont("en_Black", [&](CUI_Utility::Font f) { got.push_back(f); }));
  ui->StartCoroutine(ui->LoadFont("en_Black", [&](CUI_Utility::Font f) { got.push_back(f); }));
  StepFrames(5);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "en_Black"), 1);
  // A failed load is remembered: no second attempt.
  ui->StartCoroutine(ui->LoadFont("nope", nullptr));
  StepFrames(3);
  ui->StartCoroutine(ui->LoadFont("nope", [&](CUI_Utility::Font f) { got.push_back(f); }));
  StepFrames(3);
  // The last entry is null just because the second request called back with the failure; had it
  // stayed silent, the en_Black font would still be last.
  EXPECT_EQ(got.back(), nullptr);
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "nope"), 1);
}

}  // namespace

namespace {

class BackActionTest : public popuptest::PopupFixture {};

TEST_F(BackActionTest, ABackPressWithNothingOpenAsksToExitAndTheExitBoxAnswersTheNext) {
  RunSetup();
  ASSERT_TRUE(gm->StartCoroutine(CGlobalManager::Publish()->Init()).IsDone());
  // Removes a back callback left from set-up, so that the press below reaches the exit question.
  ui->ClearBackCallback();
  ui->Back();
  Step();
  auto boxes = ui->OpenBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "the exit asks the player";
  EXPECT_TRUE(boxes[0]->Yes->gameObject()->activeSelf());
  StepFrames(20);
  ui->Back();
  StepFrames(3);
  EXPECT_TRUE(ui->OpenBoxes().empty()) << "back on the exit box answers no";
  // Closing the box must not count as consent to quit.
  EXPECT_FALSE(engine::Application::IsQuitRequested());
}

}  // namespace
