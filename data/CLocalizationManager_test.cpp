// Texts by id: the current language, the fallback to simplified Chinese, and formatted texts.
#include "data/CLocalizationManager.h"

#include <gtest/gtest.h>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

// Both tables are written after the base fixture's set-up, so each test starts from the same
// texts. The English table lacks Lobby.OnlyChinese and holds an empty Lobby.EmptyInEnglish, which
// keeps the two reasons to fall back apart.
class LocalizationTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // Lobby.Broken leaves its brace open on purpose, so that formatting it has to fail whatever
    // the arguments are.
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
  // The last three cases have nothing to fall back to: an id absent from both tables, "Lobby",
  // which is only the first part of real ids, and the empty id. Each gives an empty text.
  for (const Case& c : {Case{"en", "Lobby.Start", "Start"}, Case{"en", "Lobby.OnlyChinese", "仅中文"},
                        Case{"en", "Lobby.EmptyInEnglish", "中文"}, Case{"zh-cn", "Lobby.Start", "开始"},
                        Case{"zh-cn", "Lobby.Missing", ""}, Case{"en", "Lobby", ""}, Case{"en", "", ""}}) {
    CPlayerSetting::Language(c.lang);
    EXPECT_EQ(CLocalizationManager::GetString(std::string_view(c.id)), c.text) << c.lang << " " << c.id;
  }
  // The caller's default comes in where the plain lookup above gave an empty text.
  EXPECT_EQ(CLocalizationManager::GetStringWithDefaultValue("Lobby.Missing", "fallback"), "fallback");
  EXPECT_EQ(CLocalizationManager::GetStringWithDefaultValue("", "fallback"), "fallback");
  EXPECT_EQ(CLocalizationManager::GetDefaultLanguage(), "zh-cn");
}

TEST_F(LocalizationTest, AFormattedTextThatDoesNotFitItsArgumentsLogsTwiceAndIsEmpty) {
  CPlayerSetting::Language("en");
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Stamina", {40, 70}), "Stamina 40/70");
  // The capture starts after the good call and stays open to the end, so the counts below add up
  // over the later calls.
  engine::LogCapture log;
  // One argument for two placeholders: {1} has no value, so the whole text is dropped and no
  // half-filled "Stamina 40/" comes out.
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Stamina", {40}), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lz id Lobby.Stamina format error: "), 1u);
  EXPECT_EQ(log.Count(engine::LogType::Exception, "Lz id Lobby.Stamina format error"), 1u);
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Broken", {1}), "");
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lz id Lobby.Broken format error: "), 1u);
  EXPECT_EQ(CLocalizationManager::GetFormattedString("Lobby.Missing", {1}), "") << "an empty text formats quietly";
  EXPECT_EQ(log.Count(engine::LogType::Error, "Lobby.Missing"), 0u);
}

using LocalizationReadinessTest = popuptest::PopupFixture;

TEST_F(LocalizationReadinessTest, TextsStayEmptyUntilTheDesignDataIsReady) {
  WriteTexts("zh-cn", {{"Lobby.Start", "开始"}}, /*handOver=*/false);
  EXPECT_TRUE(CLocalizationManager::IsDbNull());
  EXPECT_EQ(CLocalizationManager::GetString(std::string_view("Lobby.Start")), "") << "no table yet";
  EXPECT_EQ(CLocalizationManager::LocalizationDatabase(), nullptr);

  // The registry holds the table but the global manager has not reported its data ready: a lookup
  // takes the table, rebuilds its tree from its text assets, and still gives nothing.
  CDatabase::Lz().Load();
  auto table = CDatabase::Lzdb();
  ASSERT_NE(table, nullptr);
  // Emptying the tree first makes the later check meaningful: entries found there can only have
  // been built by the calls in between.
  table->Cache.clear();
  EXPECT_EQ(CLocalizationManager::GetString(std::string_view("Lobby.Start")), "");
  EXPECT_EQ(CLocalizationManager::GetLocalizationPackageRecord({"Lobby"}), nullptr);
  EXPECT_TRUE(CLocalizationManager::IsDbNull());
  EXPECT_FALSE(table->Cache.empty()) << "the lookup rebuilt the table's tree";
  EXPECT_EQ(CLocalizationManager::LocalizationDatabase(), table);

  // The global manager's data load hands the table over ready.
  CDatabase::Lz().Unload();
  // The load is a coroutine, so the test has to step until it is done before it looks at the
  // table.
  auto load = gm->StartCoroutine(gm->LoadDatabase());
  ASSERT_TRUE(StepUntil([&] { return load.IsDone(); }));
  EXPECT_FALSE(CLocalizationManager::IsDbNull());
  EXPECT_EQ(CLocalizationManager::GetString(std::string_view("Lobby.Start")), "开始");
  // This test loaded the tables itself, so it also unloads them.
  CDatabase::UnloadAll();
}

}  // namespace
