// The localised text and font components: per-language sizes with their "def" entries, the text
// of the current language, and a text filled in once the table is ready.
#include "ui/widgets/CLocalization_UIText.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

using CFontIntData = CLocalization_UIFont::CFontIntData;

// Duplicates are settled differently by kind: two "en" entries give the later one (20 then 22
// gives 22), two "def" entries the earlier (30 then 40 gives 30). The rows with "def" and "en" in
// both orders show that position never lets "def" beat a language's own entry.
TEST(LocalizedValueTest, ALanguagesOwnEntryWinsAndDefServesTheOthers) {
  struct Case {
    std::vector<CFontIntData> entries;
    const char* lang;
    float value;
  };
  const Case cases[] = {
      {{{"def", 30}, {"en", 26}}, "en", 26},
      {{{"def", 30}, {"en", 26}}, "zh-cn", 30},
      {{{"en", 26}, {"def", 30}}, "en", 26},
      {{{"en", 26}, {"def", 30}}, "ja-jp", 30},
      {{{"en", 20}, {"en", 22}}, "en", 22},
      {{{"def", 30}, {"def", 40}}, "zh-tw", 30},
      {{{"en", 26}}, "zh-cn", -1},
      {{}, "en", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CLocalization_UIFont::ChooseValue(c.entries, c.lang), c.value) << c.lang;
}

// A range is replaced as a pair: with en 12 to -1 and def 10 to 40 the result is 10 to 40, not 12
// to 40, so one unset bound gives up the other too. Without a usable entry both bounds come back
// as -1.
TEST(LocalizedValueTest, TheBestFitRangeTakesTheLanguagesOwnPairAndDefWhileABoundIsUnset) {
  using Range = CLocalization_UIFont::CFontMinMaxData;
  struct Case {
    std::vector<Range> entries;
    const char* lang;
    std::pair<int32_t, int32_t> range;
  };
  const Case cases[] = {
      {{{"def", 10, 40}}, "en", {10, 40}},
      {{{"def", 10, 40}}, "zh-cn", {10, 40}},
      {{{"def", 10, 40}, {"en", 12, 30}}, "en", {12, 30}},
      {{{"en", 12, 30}, {"def", 10, 40}}, "en", {12, 30}},
      {{{"en", 12, -1}, {"def", 10, 40}}, "en", {10, 40}},
      {{{"en", 12, 30}}, "ja-jp", {-1, -1}},
      {{}, "en", {-1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(CLocalization_UIFont::ChooseRange(c.entries, c.lang), c.range) << c.lang;
}

class LocalizedTextTest : public popuptest::PopupFixture {
 protected:
  CLocalization_UIText* Make(std::vector<std::string> id) {
    auto* go = engine::GameObject::CreateUI("label");
    // Switched off before the components are added, so the text component is first enabled when a
    // test activates the object, with its id and sizes already set.
    go->SetActive(false);
    text = go->AddComponent<engine::Text>();
    auto* c = go->AddComponent<CLocalization_UIText>();
    c->stringId = std::move(id);
    // English gets size 26 and Chinese 30, while both share the best-fit range 8 to 24.
    c->FontSize = {{"def", 30}, {"en", 26}};
    c->FontBestFit = {{"def", 8, 24}};
    return c;
  }
  engine::Text* text = nullptr;
};

TEST_F(LocalizedTextTest, ATextEnabledBeforeTheTableIsReadyShowsItsTextOnceItIs) {
  for (const char* lang : {"zh-cn", "en"})
    for (const char* weight : {"_Black", "_Bold", "_Medium"}) WriteFont(std::string(lang) + weight);
  CPlayerSetting::Language("zh-cn");
  ui->RunChangeLanguage("zh-cn");
  StepFrames(5);
  CLocalizationManager::RefreshCache(nullptr);
  // Guards the premise: with a table already loaded, the check for an empty text below would not
  // test the waiting case.
  ASSERT_TRUE(CLocalizationManager::IsDbNull());
  CLocalization_UIText* c = Make({"Lobby", "Menu", "Team"});
  // A visible text beforehand makes the empty result prove that the component cleared it.
  text->text("placeholder");
  c->gameObject()->SetActive(true);
  EXPECT_EQ(text->text(), "") << "nothing shows before the table is ready";
  WriteTexts("zh-cn", {{"Lobby.Menu.Team", "队伍"}});
  WriteTexts("en", {{"Lobby.Menu.Team", "TEAM"}});
  StepFrames(2);
  EXPECT_EQ(text->text(), "队伍");
  EXPECT_EQ(text->fontSize(), 30.0f);
  EXPECT_EQ(text->resizeTextMinSize(), 8);
  EXPECT_EQ(text->resizeTextMaxSize(), 24);
  EXPECT_EQ(text->font(), ui->FontMedium) << "a Text type takes the medium font";

  // A language change re-applies text, size and font.
  ui->RunChangeLanguage("en");
  StepFrames(5);
  EXPECT_EQ(text->text(), "TEAM");
  EXPECT_EQ(text->fontSize(), 26.0f);
  EXPECT_EQ(text->font()->name(), "en_Medium");

  // A new key rewrites the text although the language is the same.
  WriteTexts("en", {{"Lobby.Menu.Mail", "MAIL"}});
  // No frame is stepped before the check, so the new key has to take effect within this call.
  c->SetLocalizationKey({"Lobby", "Menu", "Mail"});
  EXPECT_EQ(text->text(), "MAIL");

  // Without automatic texts, a text set by code stays and still gets the font.
  c->DoNotAutoSetText = true;
  // The type changes together with the flag, so the bold font below shows that the call picked the
  // font anew while leaving the text alone.
  c->FontType = CLocalization_UIFont::EFontType::Button;
  text->text("by code");
  c->SetLocalizationKey({"Lobby", "Menu", "Team"});
  EXPECT_EQ(text->text(), "by code");
  EXPECT_EQ(text->font(), ui->FontBold);
}

}  // namespace

namespace {

TEST_F(LocalizedTextTest, ACopyWritesItsOwnTextNotItsOriginalsAlsoBeforeItFirstWakes) {
  WriteTexts("en", {{"Lobby.Menu.Team", "TEAM"}, {"Lobby.Menu.Mail", "MAIL"}});
  CPlayerSetting::Language("en");
  ui->RunChangeLanguage("en");
  StepFrames(5);
  CLocalization_UIText* original = Make({"Lobby", "Menu", "Team"});
  original->gameObject()->SetActive(true);
  StepFrames(2);
  ASSERT_EQ(text->text(), "TEAM");
  // Copied under an inactive parent, as a list item under a page that is not shown yet.
  auto* parent = engine::GameObject::CreateUI("list");
  // An inactive parent keeps the copy from waking inside Instantiate, so the key below reaches a
  // component that has not yet been set up by its own Awake.
  parent->SetActive(false);
  engine::GameObject* copy = engine::Object::Instantiate(original->gameObject(), parent->transform());
  ASSERT_NE(copy, nullptr);
  copy->GetComponent<CLocalization_UIText>()->SetLocalizationKey({"Lobby", "Menu", "Mail"});
  EXPECT_EQ(text->text(), "TEAM");
  EXPECT_EQ(copy->GetComponent<engine::Text>()->text(), "MAIL");
}

}  // namespace
