/*
 * Checks the blueprint announcement page in two settings. The first fixture wires the page by hand
 * and puts its own rows in the database caches, to pin down texts, weapon base, timing and
 * callback order. The second loads the built-in template with the sample tables and texts, to show
 * that these fit together. Both clean the static caches in TearDown, because rows left there would
 * reach later tests.
 */
#include "ui/presentations/CL_GetNewBlueprintPage.h"

#include <gtest/gtest.h>

#include "data/CDatabase.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "ui/presentations/AnnouncementTestSupport.h"

namespace {

using namespace announcetest;

class NewBlueprintTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    // The two languages differ in suffix and in how the title is joined: "Blueprint X" and "(new)"
    // get a space between them, the Japanese parts none.
    for (const char* lang : {"en", "ja-jp"})
      WriteTexts(lang, {{"Item._Item_Blueprint_X.Name", lang == std::string("en") ? "Blueprint X" : "設計図X"},
                        {"NewBlueprintGet.TitleSubfix", lang == std::string("en") ? "(new)" : "（新）"},
                        {"NewBlueprintGet.HintTextRealBlueprint", "reusable"},
                        {"NewBlueprintGet.HintTextJustRepair", "repair only"}});
    // The two recipes differ in kind and in owner. X is reusable and its weapon has no owner; Y
    // only repairs and its weapon belongs to a unit, so each leads to a different hint and a
    // different weapon base.
    AddRows("_Recipe_X", "ReuseBlueprint", "_Action_X", "");
    AddRows("_Recipe_Y", "Blueprint", "_Action_Y", "_Unit_Aria");
    frame = MakeFrame("NewBlueprint");
    page = frame.root->AddComponent<CL_GetNewBlueprintPage>();
    a = frame.root->AddComponent<QvNewBluePrintUnlockedPrefab>();
    page->GetNewBlueprint = a;
    a->abstractBase = frame.sequencer;
    engine::GameObject* content = engine::GameObject::CreateUI("Content", frame.root->transform());
    a->canvasGroup = content->AddComponent<engine::CanvasGroup>();
    a->animator = MakeAnimator(content, "Anticipation");
    a->bluePrintAnimator = MakeAnimator(content, "Blueprint");
    a->titleText = engine::GameObject::CreateUI("Title", content->transform())->AddComponent<engine::Text>();
    a->hintLineText = engine::GameObject::CreateUI("Hint", content->transform())->AddComponent<engine::Text>();
    a->bluePrintItem = engine::GameObject::CreateUI("Item", content->transform())->AddComponent<engine::Image>();
    engine::GameObject* flare = engine::GameObject::CreateUI("Flare", content->transform());
    a->bigFlareRectTransform = dynamic_cast<engine::RectTransform*>(flare->transform());
    a->bigFlareImage = flare->AddComponent<engine::Image>();
    a->weaponDescription = engine::GameObject::CreateUI("Weapon", content->transform())->AddComponent<CWeaponDescription>();
    a->WeaponBase_OrdinaryDarken = engine::GameObject::CreateUI("Ordinary", content->transform());
    a->WeaponBase_CharPersonalDarken = engine::GameObject::CreateUI("Personal", content->transform());
    NoHits(content);
  }
  void TearDown() override {
    // The rows went straight into these caches, which outlive the fixture, so they are removed
    // before the base class tears down the rest.
    CDatabase::Recipe().CleanCache();
    CDatabase::Item().CleanCache();
    CDatabase::Action().CleanCache();
    AnnouncementFixture::TearDown();
  }
  // Puts a recipe, its blueprint item and the action it produces into the caches, where lookups by
  // id find them. Both recipes share one item, so the second call replaces that row with an equal
  // one and both plays show the same item name.
  static void AddRows(const std::string& recipeId, const std::string& type, const std::string& actionId,
                      const std::string& owner) {
    auto recipe = std::make_shared<CRecipeData>();
    recipe->m_id = recipeId;
    recipe->m_type = type;
    recipe->m_product = actionId;
    recipe->m_blueprintId = "_Item_Blueprint_X";
    CDatabase::Recipe().Cache[recipeId] = recipe;
    auto item = std::make_shared<CItemData>();
    item->m_id = "_Item_Blueprint_X";
    item->m_type = "Blueprint";
    CDatabase::Item().Cache[item->m_id] = item;
    auto action = std::make_shared<CB_ActionData>();
    action->m_desc->m_id = actionId;
    // An empty owner leaves the parameter unset, which is the case of a weapon without an owner.
    if (!owner.empty()) action->m_param()->SetString("OwnerUnitId", owner);
    CDatabase::Action().Cache[actionId] = action;
  }
  // Waits until the frame has faded in and the play is held open. A failed ASSERT here leaves only
  // this helper, so the calling test still runs on.
  void WaitFadedIn() {
    ASSERT_GE(RunUntil([&] { return frame.layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
  }
  // 3.5 seconds is past the 2.5 during which a tap is ignored; the second after the tap leaves
  // time for the fade and the callback.
  void Close() {
    Run(3.5f);
    TapScreen();
    Run(1.0f);
  }
  Frame frame;
  CL_GetNewBlueprintPage* page = nullptr;
  QvNewBluePrintUnlockedPrefab* a = nullptr;
};

// Each case changes one side of the result. The language alone changes the title; going from X to
// Y changes the hint from "reusable" to "repair only", the base from ordinary to personal, and the
// weapon from _Action_X to _Action_Y.
TEST_F(NewBlueprintTest, TitleHintAndWeaponBaseFollowLanguageRecipeKindAndOwner) {
  struct Case {
    const char* language;
    const char* recipe;
    const char* title;
    const char* hint;
    bool personal;
  };
  const Case cases[] = {
      {"en", "_Recipe_X", "Blueprint X (new)", "reusable", false},
      {"ja-jp", "_Recipe_X", "設計図X（新）", "reusable", false},
      {"en", "_Recipe_Y", "Blueprint X (new)", "repair only", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.recipe);
    // Set before Play, since the title is built from the texts of the language in force during the
    // play.
    CPlayerSetting::Language(c.language);
    page->Play(c.recipe, nullptr);
    WaitFadedIn();
    EXPECT_EQ(a->titleText->text(), c.title);
    EXPECT_EQ(a->hintLineText->text(), c.hint);
    EXPECT_EQ(a->WeaponBase_CharPersonalDarken->activeSelf(), c.personal);
    EXPECT_EQ(a->WeaponBase_OrdinaryDarken->activeSelf(), !c.personal);
    EXPECT_EQ(a->weaponDescription->ActionId(), c.personal ? "_Action_Y" : "_Action_X");
    EXPECT_EQ(a->weaponDescription->Quality(), EWeaponQuality::NONE);
    // Each case must end before the next begins, or the next Play would only be queued and the
    // checks would read the old texts.
    Close();
  }
}

TEST_F(NewBlueprintTest, BlueprintsAskedForTogetherPlayOneAfterAnotherEachWithItsCallback) {
  std::vector<int> ends;
  // The index is captured by value, so each callback records its own play; by reference it would
  // read a loop variable that is already gone.
  for (int i = 0; i < 3; ++i) page->Play(i == 1 ? "_Recipe_Y" : "_Recipe_X", [&ends, i] { ends.push_back(i); });
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    WaitFadedIn();
    EXPECT_EQ(a->weaponDescription->ActionId(), i == 1 ? "_Action_Y" : "_Action_X");
    Close();
    // Exactly one callback per close: after the first, the list is {0} although two more plays are
    // waiting.
    ASSERT_EQ(ends.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(ends.back(), i);
  }
  EXPECT_FALSE(frame.sequencer->IsRunning());
}

TEST_F(NewBlueprintTest, ATapInTheFirstTwoAndAHalfSecondsDoesNothing) {
  page->Play("_Recipe_X", nullptr);
  ExpectEarliestClose(frame, a->OnAllFinished, 2.5f);
  // Both animators are switched off once the play has ended.
  EXPECT_FALSE(a->animator->enabled());
  EXPECT_FALSE(a->bluePrintAnimator->enabled());
}

TEST_F(NewBlueprintTest, TheFlareFlickersNearFullAlphaAndKeepsGoingAfterThePlay) {
  // A fixed seed gives the flicker the same values on each run.
  engine::Random::InitState(3);
  page->Play("_Recipe_X", nullptr);
  WaitFadedIn();
  Run(1.0f);
  for (int f = 0; f < 10; ++f) {
    Step(kDt);
    // The flicker may go down to 0.9; the small margin allows for float rounding.
    EXPECT_GE(a->bigFlareImage->color().a, 0.9f - 1e-4f);
  }
  Close();
  EXPECT_FALSE(a->FlareAnimCoro.IsDone()) << "the end of a play does not stop the flare";
}

// Unlike a page without its prefab, a missing recipe does not cut the play short: the error is
// logged, the frame still fades in, and the callback comes only after the tap.
TEST_F(NewBlueprintTest, AMissingRecipeIsReportedAndThePlayStillEndsWithItsCallback) {
  engine::LogCapture capture;
  int called = 0;
  page->Play("_Recipe_Missing", [&] { ++called; });
  WaitFadedIn();
  EXPECT_EQ(capture.Count(engine::LogType::Error, "recipe _Recipe_Missing has no row"), 1u);
  Close();
  EXPECT_EQ(called, 1);
}

TEST_F(NewBlueprintTest, APageWithoutItsAnnouncementCallsBackAtOnce) {
  // Cleared before the first Play, so the page has not subscribed to anything and nothing is
  // queued.
  page->GetNewBlueprint = nullptr;
  int called = 0;
  page->Play("_Recipe_X", [&] { ++called; });
  EXPECT_EQ(called, 1);
}

TEST_F(NewBlueprintTest, ThePageIsMadeFromItsTemplateAndTheLoadIsLogged) {
  // The page built by hand has to go first, because CreateInstance makes none while one lives.
  engine::Object::DestroyImmediate(frame.root);
  engine::DataAsset asset{CL_GetNewBlueprintPage::kTemplateId, {}};
  asset.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{
      "template",
      "name: GetNewBlueprint\ncomponents:\n  - type: CL_GetNewBlueprintPage\n    fields: {GetNewBlueprint: A}\n"
      "children:\n  - name: A\n    components:\n      - type: QvNewBluePrintUnlockedPrefab\n"}));
  WriteAsset(asset);
  engine::Resources::ClearCache();
  engine::LogCapture capture;
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewBlueprintPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 1.0f), 0.0f);
  ASSERT_TRUE(CL_GetNewBlueprintPage::IsInstanceExist());
  // The template's field names the child A; a reference here shows that the name was resolved to
  // the component on that child.
  EXPECT_NE(CL_GetNewBlueprintPage::Instance()->GetNewBlueprint.Get(), nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Log, "_LobbyPrefab_GetNewBlueprint loaded: "), 1u);
}

}  // namespace

namespace {

using namespace announcetest;

// The page as the client makes it: the built-in template and the sample game's tables and texts.
class ShippedNewBlueprintTest : public AnnouncementFixture {
 protected:
  void SetUp() override {
    AnnouncementFixture::SetUp();
    UseSampleSounds();
    LoadSampleContent();
    UseSampleTexts();
  }
  void TearDown() override {
    CDatabase::Recipe().CleanCache();
    CDatabase::Item().CleanCache();
    CDatabase::Action().CleanCache();
    AnnouncementFixture::TearDown();
  }
};

TEST_F(ShippedNewBlueprintTest, TheShippedTemplateAnnouncesASampleRecipeAndATapEndsIt) {
  // Opened before the page is made, so it covers loading too. The check at the end subtracts the
  // errors that name the item: 2 errors that both name it give 2 - 2 = 0 and pass, while one more
  // of another kind gives 1 and fails.
  engine::LogCapture capture;
  auto task = CGlobalManager::Instance()->StartCoroutine(CL_GetNewBlueprintPage::CreateInstance());
  ASSERT_GE(RunUntil([&] { return task.IsDone(); }, 2.0f), 0.0f);
  CL_GetNewBlueprintPage* page = CL_GetNewBlueprintPage::Instance();
  ASSERT_NE(page, nullptr);
  QvNewBluePrintUnlockedPrefab* a = page->GetNewBlueprint.Get();
  ASSERT_NE(a, nullptr);
  auto* layer = page->GetComponent<Layer>();
  ASSERT_NE(layer, nullptr);

  // The same page plays once per language, so the second pass also shows that a finished page can
  // play again.
  for (const char* language : {"en", "zh-cn"}) {
    SCOPED_TRACE(language);
    CPlayerSetting::Language(language);
    auto item = CDatabase::Item().GetData("_Item_Blueprint_Aria");
    ASSERT_TRUE(item);
    const std::string suffix = CLocalizationManager::GetString("NewBlueprintGet.TitleSubfix");
    ASSERT_FALSE(suffix.empty()) << "the sample texts carry the suffix";
    // The callback refers to this local, so the play must have answered before the pass ends.
    int called = 0;
    // Only sounds after this count are looked at; otherwise the second pass could be satisfied by
    // the sound of the first.
    const size_t effectsBefore = CGlobalManager::AudioManager()->PlayedEffects().size();
    page->Play("_Recipe_Blueprint_Aria", [&] { ++called; });
    ASSERT_GE(RunUntil([&] { return layer->currentStat == Layer::CurrentStat::WaitingFadeout; }), 0.0f);
    // Carries the play past the 2.5 seconds that ignore taps, so the tap further down is taken.
    Run(3.0f);
    EXPECT_TRUE(PlayedSince("sfx_blueprint_unlocked", effectsBefore)) << "the sound the template names";
    EXPECT_FLOAT_EQ(a->canvasGroup->alpha(), 1.0f);
    // English puts a space between name and suffix, Chinese joins them directly.
    EXPECT_EQ(a->titleText->text(), language == std::string("en") ? item->m_name() + " " + suffix : item->m_name() + suffix);
    // A recipe of the kind "Blueprint" only restores its weapon, which no unit owns.
    EXPECT_EQ(a->hintLineText->text(), CLocalizationManager::GetString("NewBlueprintGet.HintTextJustRepair"));
    EXPECT_FALSE(a->hintLineText->text().empty());
    // The weapon the recipe makes, by its name.
    auto weapon = CDatabase::Action().GetData("_Action_SlashPlus");
    ASSERT_TRUE(weapon);
    EXPECT_EQ(a->weaponDescription->ActionId(), "_Action_SlashPlus");
    EXPECT_EQ(a->weaponDescription->WeaponName->text(), weapon->m_name());
    EXPECT_FALSE(weapon->m_name().empty());
    EXPECT_TRUE(a->weaponDescription->WeaponName->gameObject()->activeInHierarchy());
    EXPECT_TRUE(a->WeaponBase_OrdinaryDarken->activeInHierarchy());
    EXPECT_FALSE(a->WeaponBase_CharPersonalDarken->activeSelf());
    EXPECT_TRUE(a->bluePrintAnimator->enabled());
    EXPECT_TRUE(a->bigFlareImage->gameObject()->activeInHierarchy());
    TapScreen();
    ASSERT_GE(RunUntil([&] { return called > 0; }, 2.0f), 0.0f);
    // Leaves time for the frame to switch off and for a wrong second callback to show.
    Run(1.0f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(layer->allRoot->activeSelf());
  }
  // The icons come in the item atlas's bundle, which this fixture does not serve: the picture stays
  // as the template has it.
  EXPECT_EQ(capture.Count(engine::LogType::Error) - capture.Count(engine::LogType::Error, "_Item_Blueprint_Aria"), 0u)
      << Errors(capture);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "could not be found"), 0u);
}

}  // namespace
