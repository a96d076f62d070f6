// The language switchers: the object, atlas-sprite and sprite-asset switchers follow the current
// language, fall back to their "def" entries and catch up on the UI utility's language change.
#include "ui/widgets/CLocalization_Switchers.h"

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "ui/popups/PopupTestSupport.h"

namespace {

// Records each name it is given, in order, so a test can check both the last name and how many
// times the switcher applied one. The remaining setters do nothing.
class NameRecorder : public engine::Cloneable<NameRecorder, IUI_AtlasSpriteAssigner_Single> {
 public:
  std::vector<std::string> names;
  void SetSpriteByName(const std::string& spriteName) override { names.push_back(spriteName); }
  std::string GetSpriteName() const override { return names.empty() ? std::string() : names.back(); }
  void SetSprite(SpritePtr) override {}
  void SetColor(engine::Color) override {}
  void ValidateSprite() override {}
};

// Each call makes a separate sprite object, so comparing pointers tells which entry was chosen
// even between entries of one language. The width and height become the sprite's rectangle, which
// the image's sizing is checked against.
std::shared_ptr<const engine::Sprite> MakeSprite(const std::string& name, float w = 64, float h = 32) {
  return std::make_shared<engine::Sprite>(engine::Sprite{name, {0, 0, w, h}, {0.5f, 0.5f}, nullptr});
}

class SwitcherTest : public popuptest::PopupFixture {
 protected:
  // Sets the player setting as well as running the utility's change, because the current-language
  // lookup falls back to that setting when there is no language manager. The frames let the change
  // finish before a test looks at its effects.
  void Use(const char* lang) {
    CPlayerSetting::Language(lang);
    ui->RunChangeLanguage(lang);
    StepFrames(3);
  }
};

TEST_F(SwitcherTest, TheObjectSwitcherShowsTheLanguagesObjectElseTheDefaultOneAndHidesTheRest) {
  Use("zh-cn");
  auto* go = engine::GameObject::CreateUI("switch");
  // Kept inactive while it is built, so the switcher is first enabled with the entries set below
  // and not with its empty default ones.
  go->SetActive(false);
  auto* a = engine::GameObject::CreateUI("A");
  auto* b = engine::GameObject::CreateUI("B");
  auto* c = engine::GameObject::CreateUI("C");
  auto* sw = go->AddComponent<CLocalization_UIObject>();
  EXPECT_EQ(sw->localizationDatas.size(), 5u) << "a new switcher has an entry per language id";
  // The entries cover two ways to reach the default: "en" is listed without an object, and "zh-tw"
  // is not listed at all.
  sw->localizationDatas = {{"def", engine::Ref<engine::GameObject>(a)}, {"en", {}}, {"zh-cn", engine::Ref<engine::GameObject>(b)},
                           {"ja-jp", engine::Ref<engine::GameObject>(c)}};
  go->SetActive(true);
  struct Case {
    const char* lang;
    bool a, b, c;
  };
  for (const Case& k : {Case{"zh-cn", false, true, false}, Case{"en", true, false, false}, Case{"ja-jp", false, false, true},
                        Case{"zh-tw", true, false, false}}) {
    // The first language was already applied when the object was activated, so that case checks
    // the enabling path; the later cases go through the language change.
    if (k.lang != std::string("zh-cn")) Use(k.lang);
    EXPECT_EQ(a->activeSelf(), k.a) << k.lang;
    EXPECT_EQ(b->activeSelf(), k.b) << k.lang;
    EXPECT_EQ(c->activeSelf(), k.c) << k.lang;
    EXPECT_EQ(sw->_langNow, k.lang);
  }
  // The language applied last is skipped: an object shown by hand stays.
  b->SetActive(true);
  // "zh-tw" is already in _langNow, so the call returns before touching any object. If it were
  // applied again, B would be hidden, since "zh-tw" shows A.
  sw->OnLanguageChanged("zh-tw");
  EXPECT_TRUE(b->activeSelf());
}

// The recorder's list grows by one for each applied name, so its size shows when the switcher
// skipped a call and when it did not.
TEST_F(SwitcherTest, TheAtlasSwitcherNamesTheLanguagesSpriteElseTheDefaultOneOnlyWhenTheLanguageChanged) {
  Use("ja-jp");
  auto* go = engine::GameObject::CreateUI("logo");
  auto* recorder = go->AddComponent<NameRecorder>();
  auto* sw = go->AddComponent<CLocalization_AtlasSpriteAssigner>();
  sw->AtlasSpriteAssigner = engine::Ref<IUI_AtlasSpriteAssigner_Single>(recorder);
  // The language in use has an entry with an empty name, which counts as having none, and "en" is
  // listed twice to show which duplicate is taken.
  sw->localizationDatas = {{"def", "Logo_def"}, {"ja-jp", ""}, {"en", "Logo_en"}, {"en", "Logo_en2"}};
  // The switcher applies itself in Start, not when enabled, so the entries can still be set after
  // AddComponent on an active object; the frames let Start run.
  StepFrames(2);
  ASSERT_EQ(recorder->names, (std::vector<std::string>{"Logo_def"})) << "an empty name of the language falls back, once at start";
  sw->LanguageChanged();
  EXPECT_EQ(recorder->names.size(), 1u) << "the same language is not applied again";
  Use("en");
  EXPECT_EQ(recorder->names.back(), "Logo_en2") << "the last entry of the language wins";
  sw->UpdateSprite();
  // The three names are "Logo_def" from the start, "Logo_en2" from the language change and
  // "Logo_en2" again from this call, which does not compare languages first. The duplicate "en"
  // entries therefore cost one call, not two.
  EXPECT_EQ(recorder->names.size(), 3u) << "UpdateSprite applies at once";
}

TEST_F(SwitcherTest, SpriteAssetSwitchersShowTheLanguagesSpriteAndKeepTheShownOneWithoutAnEntry) {
  Use("zh-cn");
  auto asset = std::make_shared<CLocalizationSprite>();
  auto cn = MakeSprite("cn", 200, 100), jp = MakeSprite("jp"), en = MakeSprite("en");
  // The list has no "zh-tw" entry and a second "en" one. Here the first duplicate is taken, while
  // the atlas switcher takes the last.
  asset->Sprites = {{"zh-cn", cn}, {"jp", jp}, {"en", en}, {"en", MakeSprite("en2")}};
  EXPECT_EQ(asset->GetSprite("en"), en) << "the first entry of the language";
  // The lookup with a language given compares keys as they are; only the lookup for the current
  // language lets "jp" stand in for "ja-jp".
  EXPECT_EQ(asset->GetSprite("ja-jp"), nullptr) << "an exact lookup";

  auto* go = engine::GameObject::CreateUI("picture");
  // Activation must come after the image and asset are set, since enabling is what shows the first
  // sprite.
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  auto* sw = go->AddComponent<CLocalization_UIImage>();
  sw->image = engine::Ref<engine::Image>(image);
  sw->sprite = asset;
  go->SetActive(true);
  EXPECT_EQ(image->sprite(), cn);
  auto* rect = dynamic_cast<engine::RectTransform*>(go->transform());
  ASSERT_NE(rect, nullptr);
  // The sprite is 200 by 100 pixels, and at 100 pixels per unit that gives a rectangle of 2 by 1.
  EXPECT_EQ(rect->sizeDelta().x, 2.0f) << "sized to the sprite's bounds in world units";
  EXPECT_EQ(rect->sizeDelta().y, 1.0f);
  Use("ja-jp");
  EXPECT_EQ(image->sprite(), jp) << "the Japanese entry keyed \"jp\" serves the client's \"ja-jp\"";
  // A sprite asset has no "def" fallback, so a language without an entry leaves the Japanese
  // sprite in place.
  Use("zh-tw");
  EXPECT_EQ(image->sprite(), jp) << "no entry: the shown sprite stays";
  // The Set methods pick an entry by its key whatever the current language is, which is still
  // "zh-tw" here.
  sw->SetEn();
  EXPECT_EQ(image->sprite(), en);

  // This object is active from the start, so its switcher is enabled before it has an asset or a
  // renderer; the first sprite is therefore set by hand below.
  auto* world = engine::GameObject::Create("board");
  auto* renderer = world->AddComponent<engine::SpriteRenderer>();
  auto* onBoard = world->AddComponent<CLocalization_SpriteRenderer>();
  onBoard->spriteRenderer = engine::Ref<engine::SpriteRenderer>(renderer);
  onBoard->sprite = asset;
  onBoard->SetZhcn();
  EXPECT_EQ(onBoard->GetSprite(), cn);
  // The sprite set by hand does not stop the switcher from following the next language change.
  Use("en");
  EXPECT_EQ(renderer->sprite(), en);
}

// A template names its sprite asset by id; the stored asset lists each language's atlas and sprite.
TEST_F(SwitcherTest, ATemplateNamesItsSpriteAssetWhoseStoredEntriesNameTheirPictures) {
  // One table row per stored text: its description for failure messages, the text itself, and
  // whether an asset should come out of it. A single bad entry is enough to reject the whole
  // asset.
  struct Case {
    const char* what;
    std::string text;
    bool reads;
  } cases[] = {
      {"two entries", "Sprites:\n  - {Language: en, SpriteAtlas: TitleAtlas, SpriteName: Logo_en}\n"
                      "  - {Language: jp, SpriteAtlas: TitleAtlas, SpriteName: Logo_jp}\n", true},
      {"an entry without its sprite's name", "Sprites:\n  - {Language: en, SpriteAtlas: TitleAtlas}\n", false},
      {"a field of no entry", "Sprites:\n  - {Language: en, Picture: Logo_en}\n", false},
  };
  for (const Case& c : cases) {
    engine::DataAsset data{"LogoByLanguage", {std::make_shared<engine::TextAsset>(engine::TextAsset{"sprites", c.text})}};
    // Captured anew for each case, so an error logged for one text cannot count for the next. The
    // error is expected to start with the asset's name, and only when reading fails.
    engine::LogCapture log;
    auto asset = CLocalizationSprite::FromDataAsset(data);
    EXPECT_EQ(asset != nullptr, c.reads) << c.what;
    EXPECT_EQ(log.Count(engine::LogType::Error, "LogoByLanguage: ") > 0, !c.reads) << c.what;
    if (!asset) continue;
    ASSERT_EQ(asset->Sprites.size(), 2u);
    EXPECT_EQ(asset->Sprites[1].Language, "jp");
    EXPECT_EQ(asset->Sprites[1].SpriteAtlas, "TitleAtlas");
    EXPECT_EQ(asset->Sprites[1].SpriteName, "Logo_jp");
    // Only the readable case gets this far. Writing it makes "LogoByLanguage" available to the
    // template below, which refers to it by that name.
    WriteAsset(data);
  }

  std::string error;
  auto tpl = engine::ObjectTemplate::Parse(
      "Picture", "name: Picture\nrect: {sizeDelta: [10, 10]}\ncomponents:\n  - {type: Image}\n"
                 "  - {type: CLocalization_UIImage, fields: {image: ., sprite: LogoByLanguage}}\n",
      "test", error);
  ASSERT_NE(tpl, nullptr) << error;
  EXPECT_EQ(tpl->assetIds(), std::vector<std::string>{"LogoByLanguage"}) << "a loader can fetch it first";
  // Nothing assigns the switcher's sprite by hand here, so a set sprite after this call proves
  // that it was read through the id in the template.
  engine::GameObject* made = tpl->Instantiate();
  ASSERT_NE(made, nullptr);
  auto* sw = made->GetComponent<CLocalization_UIImage>();
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(sw->sprite, nullptr) << "the switcher reads the asset the template names";
  EXPECT_EQ(sw->sprite->Sprites.size(), 2u);
}

}  // namespace
