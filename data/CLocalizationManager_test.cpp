// Texts by id: the current language, the fallback to simplified Chinese, and formatted texts.
#include "data/CLocalizationManager.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

class LocalizationTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    WriteTexts("zh-cn", {{"Lobby.Start", "开始"}, {"Lobby.OnlyChinese", "仅中文"}, {"Lobby.EmptyInEnglish", "中文"},
                         {"Lobby.Stamina", "体力 {0}/{1}"}, {"Lobby.Broken", "{0"}});
    WriteTexts("en", {{"Lobby.Start", "Start"}, {"Lobby.EmptyInEnglish", ""}, {"Lobby.Stamina", "Stamina {0}/{1}"}});
  }
};

TEST_F(LocalizationTest, ATextMissingOrEmptyInTheLanguageShowsTheSimplifiedChinese) {
  struct Case {
    const char* lang;
    const char* id;
    const char* text;
  };
  for (const Case& c : {Case{"en", "Lobby.Start", "Start"}, Case{"en", "Lobby.OnlyChinese", "仅中文"},
                        Case{"en", "Lobby.EmptyInEnglish", "中文"}, Case{"zh-cn", "Lobby.Start", "开始"},
                        Case{"zh-cn", "Lobby.Missing", ""}, Case{"en", "Lobby", ""}, Case{"en", "", ""}}) {
    CPlayerSetting::Language(c.lang);
    EXPECT_EQ(CLocalizationManager::GetString(std::string_view(c.id)), c.text) << c.lang << " " << c.id;
  }
  EXPECT_EQ(CLocalizationManager::GetStringWithDefaultValue("Lobby.Missing", "fallback"), "fallback");
  EXPECT_EQ(CLocalizationManager::GetStringWithDefaultValue("", "fallback"), "fallback");
  EXPECT_EQ(CLocalizationManager::GetDefaultLanguage(), "zh-cn");
}

TEST_F(LocalizationTest, AFormattedTextThatDoesNotFitItsArgumentsLogsTwiceAndIsEmpty) {
  CPlayerSetting::Language("en");
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Stamina", {40, 70}), "Stamina 40/70");
  engine::LogCapture log;
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Stamina", {40}), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lz id Lobby.Stamina format error: "), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "Lz id Lobby.Stamina format error"), 1u);
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Broken", {1}), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lz id Lobby.Broken format error: "), 1u);
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Missing", {1}), "") << "an empty text formats quietly";
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lobby.Missing"), 0u);
}

}  // namespace
