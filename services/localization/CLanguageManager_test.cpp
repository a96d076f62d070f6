/*
 * Checks how the language in force is chosen, first on a manager standing alone and then through
 * the global managers. The first fixture gives each test its own data folder and drives the choice
 * with a table of stored languages and server sets. The second works on the shared language and
 * publish managers, swapping kits and server sets and looking at the texts and languages that
 * result. Tests that change the shared managers put them back before they end.
 */
#include "services/localization/CLanguageManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"
#include "core/device/CPlayerSetting.h"

namespace {

// Isolates the stored language: preferences are reloaded after the data folder has moved to a
// temporary one, and the cached language is dropped on both sides of the test.
class LanguageManagerTest : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the engine is there for the calls in
    // between.
    EngineFixture::SetUp();
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
    // Dropping the cache comes last, so that the next read of the language cannot return a value
    // remembered from an earlier folder.
    CPlayerSetting::ResetLanguageCache();
  }
  void TearDown() override {
    CPlayerSetting::ResetLanguageCache();
    EngineFixture::TearDown();
  }
  engine::TempDir dir_;
};

// The player's language when the chosen server offers it, else the substitutes in their order; a
// server list naming none of the client's languages, or none at all, leaves the choice.
TEST_F(LanguageManagerTest, TheCurrentLanguageIsTheChoiceTheServerOffersOrItsSubstitute) {
  // The manager is created directly on an object and not fetched from CGlobalManager. The
  // expectations with all four languages hold because no publish-kit data narrows the edition.
  auto* manager = engine::GameObject::Create("Language")->AddComponent<CLanguageManager>();
  using Set = std::optional<std::set<std::string>>;
  // One row gives the stored choice and the server's set, then the expected language and the
  // expected supported set. A missing set and an empty set are separate rows because the code
  // tests them separately.
  struct Case {
    const char* chosen;
    Set server;
    const char* current;
    std::set<std::string> supported;
  };
  const std::set<std::string> all{"en", "ja-jp", "zh-cn", "zh-tw"};
  // Traced for the first row: "en" is not in {"ja-jp", "zh-cn"}, neither are "zh-tw" and "en" as
  // substitutes, so the client's order picks "ja-jp". With {"en", "zh-tw"} the stored "zh-cn"
  // gives way to "zh-tw", which is tried before "en". With {"fr", "de"} nothing is supported and
  // the stored "zh-cn" stays. The last row shows that a stored language unknown to the client is
  // replaced too.
  const Case cases[] = {
      {"en", Set{{"ja-jp", "zh-cn"}}, "ja-jp", {"ja-jp", "zh-cn"}},
      {"zh-cn", Set{{"ja-jp"}}, "ja-jp", {"ja-jp"}},
      {"ja-jp", std::nullopt, "ja-jp", all},
      {"ja-jp", Set{std::set<std::string>{}}, "ja-jp", all},
      {"zh-cn", Set{{"en", "zh-tw"}}, "zh-tw", {"en", "zh-tw"}},
      {"ja-jp", Set{{"en", "zh-cn"}}, "en", {"en", "zh-cn"}},
      {"en", Set{{"zh-cn", "ja-jp", "fr"}}, "ja-jp", {"ja-jp", "zh-cn"}},
      {"zh-cn", Set{{"fr", "de"}}, "zh-cn", {}},
      {"fr", Set{{"ja-jp"}}, "ja-jp", {"ja-jp"}},
  };
  // The same manager serves all rows, so each row sets both inputs again before looking.
  for (const Case& c : cases) {
    CPlayerSetting::Language(c.chosen);
    manager->SetServerSupportedLanguages(c.server);
    EXPECT_EQ(manager->CurrentLanguage(), c.current) << c.chosen;
    EXPECT_EQ(manager->GetCurrentSupportedLanguages(), c.supported) << c.chosen;
  }
}

}  // namespace

#include "core/app/CGlobalManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

// The texts follow the language in force: a server that does not offer the stored language
// moves them to the one the language manager falls back to.
class LanguageInForceTest : public popuptest::PopupFixture {};

// The path is split once and looked up three times. The changing answers show that the language is
// resolved at each lookup, with no reload between a new server set and the next text.
TEST_F(LanguageInForceTest, TextsFollowTheLanguageTheServerLeavesInForce) {
  WriteTexts("en", {{"TitleScreen.TapToStart", "TAP TO START"}});
  WriteTexts("zh-cn", {{"TitleScreen.TapToStart", "点击开始"}});
  CLanguageManager* language = CGlobalManager::Language();
  ASSERT_NE(language, nullptr);
  CPlayerSetting::Language("en");
  const std::vector<std::string> path = CLocalizationManager::SplitId("TitleScreen.TapToStart");
  EXPECT_EQ(CLocalizationManager::GetString(path), "TAP TO START");
  // The stored choice stays "en" throughout; only the server's set changes, which is why clearing
  // it brings the English text back.
  language->SetServerSupportedLanguages(std::set<std::string>{"zh-cn"});
  EXPECT_EQ(CLocalizationManager::GetString(path), "点击开始");
  EXPECT_EQ(CLocalizationManager::GetString("TitleScreen.TapToStart"), "点击开始");
  language->SetServerSupportedLanguages(std::nullopt);
  EXPECT_EQ(CLocalizationManager::GetString(path), "TAP TO START");
}

}  // namespace

#include "engine/base/EnumNames.h"
#include "publish/kits/CPublishKitFactory.h"
#include "publish/kits/CPublishManager.h"

namespace {

// Each edition's own kit data decides what a first start (simplified Chinese stored as the choice)
// shows: the English region's edition shows English, the others the stored choice.
TEST_F(LanguageInForceTest, AFirstStartShowsTheLanguageOfItsEdition) {
  CLanguageManager* language = CGlobalManager::Language();
  ASSERT_NE(language, nullptr);
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  struct Case {
    CPublisher edition;
    const char* shown;
  };
  // The stored choice is "zh-cn" in each case. "en" can come out only if the edition's data offers
  // neither "zh-cn" nor "zh-tw", since both would be taken before it.
  for (const Case& c : {Case{CPublisher::NoPublisher, "zh-cn"}, Case{CPublisher::Velmora, "zh-cn"},
                        Case{CPublisher::VelmoraEN, "en"}, Case{CPublisher::Steam, "zh-cn"}, Case{CPublisher::Dovrel, "zh-cn"}}) {
    SCOPED_TRACE(enumnames::Text(c.edition));
    // The kit is put straight into the publish manager, whose kit the language manager asks for at
    // every call, so the swap takes effect at once.
    publish->publishKit = CPublishKitFactory::Make(c.edition);
    ASSERT_TRUE(publish->publishKit);
    language->SetServerSupportedLanguages(std::nullopt);
    CPlayerSetting::Language("zh-cn");
    EXPECT_EQ(language->CurrentLanguage(), c.shown);
  }
  // The managers are shared through CGlobalManager, so the kit and the server set are cleared
  // again.
  publish->publishKit.reset();
  language->SetServerSupportedLanguages(std::nullopt);
}

// The edition's kit data switches languages off; the server's list narrows what is left.
TEST_F(LanguageInForceTest, TheEditionsLanguagesComeFromItsKitDataAndTheServerNarrowsThem) {
  CLanguageManager* language = CGlobalManager::Language();
  ASSERT_NE(language, nullptr);
  CPublishManager* publish = CGlobalManager::Publish();
  ASSERT_NE(publish, nullptr);
  auto kit = CPublishKitFactory::Make(CPublisher::NoPublisher);
  ASSERT_TRUE(kit);
  // Fresh data with two languages switched off; the expected {"en", "zh-cn"} shows that the other
  // two are on by default.
  kit->PublishKitData = std::make_shared<CPublishKitData>();
  kit->PublishKitData->ja_jp = false;
  kit->PublishKitData->zh_tw = false;
  publish->publishKit = kit;
  EXPECT_EQ(CLanguageManager::GetCurrentPublishKitSupportedLanguages(), (std::set<std::string>{"en", "zh-cn"}));
  language->SetServerSupportedLanguages(std::nullopt);
  CPlayerSetting::Language("ja-jp");
  EXPECT_EQ(language->CurrentLanguage(), "en") << "the edition has no Japanese";
  // The server naming "ja-jp" does not bring it back, because the edition lacks it. Only "zh-cn"
  // is in both sets, so it replaces the stored "ja-jp".
  language->SetServerSupportedLanguages(std::set<std::string>{"ja-jp", "zh-cn"});
  EXPECT_EQ(language->GetCurrentSupportedLanguages(), std::set<std::string>{"zh-cn"});
  EXPECT_EQ(language->CurrentLanguage(), "zh-cn");

  // The test and the publish manager hold the same kit, so removing its data here is seen there.
  // The kit itself remains, which covers the case of a kit without data.
  kit->PublishKitData.reset();
  EXPECT_TRUE(CLanguageManager::GetCurrentPublishKitSupportedLanguages().empty()) << "no kit data, no edition set";
  EXPECT_EQ(language->GetCurrentSupportedLanguages(), (std::set<std::string>{"ja-jp", "zh-cn"}))
      << "the client's own languages stand in";
  publish->publishKit.reset();
  language->SetServerSupportedLanguages(std::nullopt);
}

}  // namespace
