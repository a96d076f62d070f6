// The level-up popups with the sample content: the stat lines and their gains, the decorations
// by rarity and the unit pedestal, the player level-up record, and the unit level-up popup made
// from its shipped template for an owned unit: what it fills, the input it holds while it settles,
// the stamina notice and the one callback of its closing tap.
#include "lobby/team/CL_UnitLevelUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "battle/result/IBR_LevelUpPopups.h"
#include "lobby/team/CL_UnitFavorabilityLevelUp.h"

#include <chrono>
#include <thread>

#include "assets/CAssetLoader.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "assets/bundles/CAssetBundleManager.h"
#include "data/CB_UnitData.h"
#include "core/app/RuntimeServices.h"
#include "engine/app/Application.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/team/CL_Unit3DStageController.h"
#include "lobby/team/CL_UserLevelUpPage.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/PlayerServerTestSupport.h"
#include "assets/CAssetPackage.h"
#include "services/audio/CAudioManager.h"
#include "server/GameDatabase.h"
#include "server/game/UnitStore.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "core/text/CompositeFormat.h"

namespace {

// Makes a named child with a Text. The name matters, because the stat line finds its parts by
// name; SetParent with false keeps the child's local placement instead of its world one.
engine::Text* AddText(engine::GameObject* parent, const char* name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go->AddComponent<engine::Text>();
}

// Gives each test a fresh resource folder, an account of its own that owns _Unit_Aria, and a built
// lobby with its canvas. Tests may therefore load shipped templates and open message boxes
// straight away.
class LevelUpPopupTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    // The root moves to the temporary folder and the cache is emptied before the sample tables and
    // the base fixture come in, so that assets loaded under an earlier test's root are not served
    // here.
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    lobby_testing::UseSampleTables(resources_.path());
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    // The first login yields the numeric player id that the database write below needs as its key.
    const std::string id = LogIn(Account());
    ASSERT_FALSE(id.empty());
    const int64_t pid = std::stoll(id);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The unit goes straight into the server's own database file, past the client, which is why
    // the client logs in again afterwards: its inventory then comes from data that already holds
    // the unit.
    server::GameDatabase(Data().path() + "/server.sqlite").Write([&](server::GameDatabase::Transaction& t) {
      server::UnitStore::AddUnit(t, pid, "_Unit_Aria", now);
    });
    ASSERT_FALSE(LogIn(Account()).empty());
    Run(CGlobalManager::Database()->LoadAssetOnEnteringGame(true));
    Run(CGlobalManager::UIUtility()->Setup());
    // The lobby's shell brings the canvas the popups stand on.
    CLobbyManager* lobby = CLobbySceneBuilder::Build();
    // Building the shell takes several frames, so the fixture steps until the lobby reports itself
    // ready and then lets two more frames pass before a test begins.
    ASSERT_TRUE(StepUntil([&] { return lobby->Ready(); }));
    StepFrames(2);
  }
  // The base fixture stops first, while the resources are still in place; then the cache and the
  // root are reset, so the next test does not look into this one's temporary folder.
  void TearDown() override {
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  // The running test's name serves as the account name, which keeps the tests' players apart.
  static std::string Account() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  // Returns null when the template is not found, cannot be instantiated or lacks the component on
  // its root object. The popup is made without a parent; a test that needs one on a canvas goes
  // through the battle result's hook instead.
  CL_UnitLevelUp* MakePopup() {
    auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(CL_UnitLevelUp::kTemplateId);
    if (!tpl) return nullptr;
    engine::GameObject* go = tpl->Instantiate();
    return go ? go->GetComponent<CL_UnitLevelUp>() : nullptr;
  }
  engine::TempDir resources_;
};

// Runs one line through gain, no gain, loss and gain again, so the switch between the two layouts
// is checked in both directions on the same object.
TEST_F(LevelUpPopupTest, AStatLineShowsItsGainOnlyWhenTheStatRose) {
  struct Case {
    int32_t stat, offset;
    bool gain;
    const char* offsetText;
  };
  // A gain needs an offset above zero. Stat 10 with offset 5 hides the base text and shows the
  // result with the arrow, while 10 with -3 keeps the base text and no arrow. The plus sign is
  // added for positive offsets; "-3" carries its own sign.
  const Case cases[] = {{10, 5, true, "+5"}, {10, 0, false, "0"}, {10, -3, false, "-3"}, {1, 1, true, "+1"}};
  engine::GameObject* go = engine::GameObject::Create("Line");
  AddText(go, "Base");
  AddText(go, "Offset");
  AddText(go, "Result");
  engine::GameObject::Create("UpArrow")->transform()->SetParent(go->transform(), false);
  // The component goes on last: it looks its parts up by name when added, so children made after
  // this line would leave its fields empty.
  auto* line = go->AddComponent<CL_UnitLevelUp_StatText>();
  ASSERT_TRUE(line->BaseText && line->OffsetText && line->ResultText && line->StatUpArrow) << "the parts are found by name";
  for (const Case& c : cases) {
    line->SetStatText(c.stat, c.offset);
    EXPECT_EQ(line->BaseText->gameObject()->activeSelf(), !c.gain) << c.offset;
    EXPECT_EQ(line->ResultText->gameObject()->activeSelf(), c.gain) << c.offset;
    EXPECT_EQ(line->StatUpArrow->activeSelf(), c.gain) << c.offset;
    EXPECT_EQ(line->OffsetText->text(), c.offsetText);
    // The stat passed in is already the final value: 10 with a gain of 5 reads "10", not "15".
    // Both texts are written in every case, even where the layout hides them.
    EXPECT_EQ(line->ResultText->text(), std::to_string(c.stat));
  }
}

// Checks that a known value switches the objects and that an unknown one leaves the last state
// standing, rather than hiding everything.
TEST_F(LevelUpPopupTest, RarityDecorationsAndThePedestalRefuseWhatTheyDoNotKnow) {
  auto object = [] { return engine::Ref<engine::GameObject>(engine::GameObject::Create("part")); };
  auto* helper = engine::GameObject::Create("Rarity")->AddComponent<CL_UnitLevelUp_RarityGroupHelper>();
  helper->Rarity3 = {object()};
  helper->Rarity4 = {object(), object()};
  helper->Rarity5 = {object()};
  helper->SetRarity(4);
  EXPECT_FALSE(helper->Rarity3[0]->activeSelf());
  EXPECT_TRUE(helper->Rarity4[1]->activeSelf());
  EXPECT_FALSE(helper->Rarity5[0]->activeSelf());
  // Rarity 4 is still showing from the call before, so an implementation that hid all groups for
  // an unknown value would fail here.
  helper->SetRarity(6);
  EXPECT_TRUE(helper->Rarity4[0]->activeSelf()) << "an unknown rarity changes nothing";

  auto* stage = engine::GameObject::Create("Stage")->AddComponent<CL_Unit3DStageController>();
  stage->stage3Star = object();
  stage->stage4Star = object();
  stage->stage5Star = object();
  stage->classIconBow4Star = object();
  stage->classIconSword4Star = object();
  stage->SetVisual(4, true, "Bow");
  EXPECT_TRUE(stage->stage4Star->activeSelf());
  EXPECT_FALSE(stage->stage3Star->activeSelf());
  EXPECT_TRUE(stage->classIconBow4Star->activeSelf());
  EXPECT_FALSE(stage->classIconSword4Star->activeSelf());
  // An unknown class switches the stages and leaves the emblems; a bad rarity changes nothing.
  stage->SetVisual(5, true, "Axe");
  // The stage follows the rarity from 4 to 5 although "Axe" matches no emblem, and the bow emblem
  // chosen earlier stays lit.
  EXPECT_TRUE(stage->stage5Star->activeSelf());
  EXPECT_TRUE(stage->classIconBow4Star->activeSelf());
  stage->SetVisual(6, false, "");
  EXPECT_TRUE(stage->stage5Star->activeSelf());
}

// Where a shown text's glyphs stand on its canvas.
engine::Rect UserLevelUpGlyphsOf(engine::Text* t) {
  // The quads are read from the text's cached generator, so the canvases must have been updated
  // since the text or its layout last changed; otherwise old glyphs are measured.
  auto* rt = dynamic_cast<engine::RectTransform*>(t->transform());
  const engine::Rect r = engine::CanvasLayout::CanvasRectOf(rt);
  const float ppu = t->pixelsPerUnit();
  // Glyph corners are counted in pixels from the pivot, so the pivot is first placed on the
  // canvas. With a rectangle at x 100, width 200 and pivot 0.5, px is 200; a corner at -30 with 2
  // pixels per unit then lands at 185.
  const float px = r.x + r.width * rt->pivot().x, py = r.y + r.height * rt->pivot().y;
  // The bounds start inside out, so the first quad replaces all four. Without quads x1 stays below
  // x0 and the empty rectangle is returned, which callers catch by testing the width.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const engine::GlyphQuad& q : t->cachedTextGenerator().quads()) {
    x0 = std::min(x0, px + q[0].x / ppu);
    x1 = std::max(x1, px + q[1].x / ppu);
    // Corner 3 gives the lower edge and corner 0 the upper one, as y grows upwards here; corners 0
    // and 1 give left and right.
    y0 = std::min(y0, py + q[3].y / ppu);
    y1 = std::max(y1, py + q[0].y / ppu);
  }
  return x1 > x0 ? engine::Rect(x0, y0, x1 - x0, y1 - y0) : engine::Rect();
}

TEST_F(LevelUpPopupTest, ThePlayerLevelUpTellsTheStaminaItRaisesAndRestores) {
  using Account = CPlayerInfo::CAccountInfo_Self;
  // Two levels are gained at once, so the sum over the levels in between is tested and not just
  // the last level's maximum.
  const auto data = CL_UserLevelUpPage::BuildData(9, 11);
  EXPECT_EQ(data.acLevelIntBefore, 9);
  EXPECT_EQ(data.acLevelIntAfter, 11);
  const int32_t s9 = Account::StaminaMaxFromUserLevel(9), s10 = Account::StaminaMaxFromUserLevel(10),
                s11 = Account::StaminaMaxFromUserLevel(11);
  // The maxima come from the sample table. Where levels 9 and 11 share one, the second line stays
  // empty and there is nothing to compare.
  if (s9 != s11) {
    EXPECT_EQ(data.secondLineStringText, CLocalizationManager::GetString(std::string_view("Lobby.UserLevelUp.StaminaIncreased")));
    EXPECT_EQ(data.secondLineIntBefore, s9 / 100);
    EXPECT_EQ(data.secondLineIntAfter, s11 / 100);
  }
  const std::string format = CLocalizationManager::GetString(std::string_view("Lobby.UserLevelUp.StaminaRecovered"));
  // Levels 10 and 11 count, the starting level 9 does not. The sum is divided once at the end:
  // 10050 + 10050 gives 201, whereas dividing each first would give 200. The cast makes the
  // addition 64-bit.
  EXPECT_EQ(data.optionalMessageString, CompositeFormat::Format(format, (int64_t{s10} + s11) / 100));
  // With no level gained the second line stays empty, yet the recovery message is still formatted,
  // with zero.
  const auto same = CL_UserLevelUpPage::BuildData(5, 5);
  EXPECT_TRUE(same.secondLineStringText.empty());
  EXPECT_EQ(same.optionalMessageString, CompositeFormat::Format(format, int64_t{0}));

  // Played from its shipped template, the announcement sounds the clip the template names, ends
  // with the tap and reports once. The clip comes in a bundle, which this fixture does not serve:
  // a built-in clip of the same id stands in.
  const std::string clip = "sfx_player_level_up";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the cache is cleared and the page's template asks for the clip.
  std::ofstream(resources_.path() + "/" + clip + ".asset", std::ios::binary)
      << engine::Resources::Encode(CAssetPackage::ToDataAsset(clip, engine::AssetKind::AudioClip, "length: 1\n"));
  engine::Resources::ClearCache();
  Run(CL_UserLevelUpPage::CreateInstance());
  CL_UserLevelUpPage* page = CL_UserLevelUpPage::Instance();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->prefab);
  EXPECT_EQ(page->prefab->sfxAudioClip.id, clip);
  // The count before playing is also the index of the first effect played afterwards, which is how
  // the clip is picked out below.
  const size_t effectsBefore = CGlobalManager::AudioManager()->PlayedEffects().size();
  // Counted rather than flagged, so that a second report would show.
  int ended = 0;
  page->Play(1, 2, [&] { ++ended; });
  engine::Transform* darken = page->transform()->Find("Darken");
  ASSERT_NE(darken, nullptr);
  ASSERT_TRUE(StepUntil([&] { return darken->gameObject()->activeInHierarchy(); }));
  EXPECT_EQ(darken->Find("Level/To")->gameObject()->GetComponent<engine::Text>()->text(), "2");
  ASSERT_TRUE(StepUntil([&] { return CGlobalManager::AudioManager()->PlayedEffects().size() > effectsBefore; }));
  EXPECT_EQ(CGlobalManager::AudioManager()->PlayedEffects()[effectsBefore].clip->name, clip);
  StepSeconds(4.0);  // the announcement's timed steps (3.5 s) before it waits for the tap
  // The old level stands just before the arrow and the new one just after it, on its line: the
  // two read as one change, not a figure off in the column of the captions below.
  engine::Canvas::ForceUpdateCanvases();
  const engine::Rect arrow = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(darken->Find("Level/Arrow")));
  const engine::Rect from = UserLevelUpGlyphsOf(darken->Find("Level/From")->gameObject()->GetComponent<engine::Text>());
  const engine::Rect to = UserLevelUpGlyphsOf(darken->Find("Level/To")->gameObject()->GetComponent<engine::Text>());
  // A text without glyphs gives a zero width and would make the comparisons below meaningless, so
  // both are checked first.
  ASSERT_GT(from.width, 0.0f);
  ASSERT_GT(to.width, 0.0f);
  // Each figure must stand clear of the arrow but closer than one arrow's width. For an arrow at x
  // 100 and 40 wide, the old level ends between 60 and 100 and the new one starts between 140 and
  // 180.
  EXPECT_LT(from.x + from.width, arrow.x);
  EXPECT_LT(arrow.x - (from.x + from.width), arrow.width) << "the old level stands by the arrow";
  EXPECT_GT(to.x, arrow.x + arrow.width);
  EXPECT_LT(to.x - (arrow.x + arrow.width), arrow.width) << "the new level follows the arrow";
  for (const engine::Rect& level : {from, to})
    EXPECT_NEAR(level.y + level.height / 2, arrow.y + arrow.height / 2, arrow.height / 2) << "on the arrow's line";
  darken->gameObject()->GetComponent<CUI_UGUIButton>()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return ended > 0; }));
  // Leaves thirty more frames for a wrongly repeated report before the count is checked.
  StepFrames(30);
  EXPECT_EQ(ended, 1);
}

// Follows one popup through its states: filled, shown with input held, waiting on the stamina
// notice, open for the tap, ended. A second popup then takes the path without a level gain.
TEST_F(LevelUpPopupTest, TheUnitPopupFillsTheGainsHoldsInputUntilSettledAndClosesOnce) {
  auto unit = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
  ASSERT_TRUE(unit);
  CL_UnitLevelUp* popup = MakePopup();
  ASSERT_NE(popup, nullptr) << "the sample content ships the popup";
  int called = 0;
  Run(popup->SetUp("_Unit_Aria", 1, 3, [&] { ++called; }));
  ASSERT_TRUE(popup->UnitData());
  EXPECT_TRUE(popup->StaminaRefreshedShown());
  EXPECT_TRUE(popup->StaminaRefreshed->activeSelf());
  EXPECT_EQ(popup->LevelText->ResultText->text(), "3");
  // The gain is the difference of the two levels, 3 - 1, and the line shows the level reached.
  EXPECT_EQ(popup->LevelText->OffsetText->text(), "+2");
  EXPECT_EQ(popup->UnitNameText->text(), popup->UnitData()->m_name());
  EXPECT_GE(popup->ExpFill(), 0.0f);
  EXPECT_LE(popup->ExpFill(), 1.0f);
  auto* bar = dynamic_cast<engine::RectTransform*>(popup->ExpBar.Get());
  ASSERT_NE(bar, nullptr);
  // The bar keeps a width of 1 when empty and reaches kExpBarWidth when full: a fill of 0 gives 1,
  // 0.5 gives 270.5 and 1 gives 540.
  EXPECT_FLOAT_EQ(bar->sizeDelta().x, 1.0f + 539.0f * popup->ExpFill());

  popup->Show(true, true);
  EXPECT_TRUE(popup->HoldsLoadingBox()) << "input is held while the popup settles";
  EXPECT_FALSE(popup->ColliderEnabled());
  // Calls the handler directly, past the button, so the refusal has to come from the popup's own
  // state and not from a disabled button.
  popup->OnTap();
  EXPECT_EQ(called, 0) << "a tap before the popup settled does nothing";
  // A level that rose brings up the stamina notice; the tap opens once it is answered.
  ASSERT_TRUE(StepUntil([] { return !CGlobalManager::UIUtility()->OpenBoxes().empty(); }));
  EXPECT_FALSE(popup->ColliderEnabled());
  StepSeconds(0.4);
  CGlobalManager::UIUtility()->OpenBoxes().front()->Ok->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return popup->ColliderEnabled(); }));
  EXPECT_FALSE(popup->HoldsLoadingBox());
  // Two taps in a row stand for an impatient player: the first runs the callback and ends the
  // popup, the second must find nothing left to run.
  popup->ClickCollider->SimulateClickOnce();
  popup->ClickCollider->SimulateClickOnce();
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(popup->IsEnded);

  // The same level: no marker, and the tap opens without a notice.
  CL_UnitLevelUp* same = MakePopup();
  // Equal levels make the offset zero, so the level line falls back to its base text. The empty
  // callback is allowed.
  Run(same->SetUp("_Unit_Aria", 2, 2, nullptr));
  EXPECT_FALSE(same->StaminaRefreshed->activeSelf());
  EXPECT_TRUE(same->LevelText->BaseText->gameObject()->activeSelf());
  // The animation hook is called by hand, without a Show. As no stamina came back it opens the tap
  // at once, where a raised level would wait for the notice.
  same->EnableColliderIfNoStaminaRefill();
  EXPECT_TRUE(same->ColliderEnabled());
}

TEST_F(LevelUpPopupTest, APopupThatNeverSettlesLetsTheInputGoAfterItsGuard) {
  CL_UnitLevelUp* popup = MakePopup();
  ASSERT_NE(popup, nullptr);
  Run(popup->SetUp("_Unit_Aria", 2, 2, nullptr));
  // Stops whatever filling the popup may have left running, and the next line takes the transition
  // away, so that no animation can call the hooks that normally release the input.
  popup->StopAllCoroutines();
  popup->Transition = engine::Ref<CUI_Transition>();
  popup->Show(true, false);
  // Stopping the popup's coroutines right after Show must not stop the release of the loading box,
  // so the guard cannot depend on a coroutine that this call ends.
  popup->StopAllCoroutines();  // an animation that never calls its hooks
  EXPECT_TRUE(popup->HoldsLoadingBox());
  // Half a second beyond the four-second guard keeps the check away from the exact moment of
  // release.
  StepSeconds(CL_UnitLevelUp::kGuardSeconds + 0.5);
  EXPECT_FALSE(popup->HoldsLoadingBox());
  EXPECT_FALSE(popup->ColliderEnabled()) << "the guard frees the input, not the tap";
}

// The battle result reaches these popups only through the hook the lobby installs: each kind is
// made from its shipped template on the canvas it is given, hidden until shown, and ends on the
// player's tap; the player's announcement plays over the same canvas.
TEST_F(LevelUpPopupTest, TheBattleResultsHookMakesEachPopupFromItsShippedTemplate) {
  IBR_LevelUpPopups* hook = IBR_LevelUpPopups::Current();
  ASSERT_NE(hook, nullptr) << "the lobby installs its popups for the battle result";
  engine::GameObject* canvas = engine::GameObject::CreateUI("ResultCanvas");
  engine::Ref<engine::Transform> parent(canvas->transform());
  struct Case {
    IBR_LevelUpPopups::Kind kind;
    // The unit case keeps level 2, so it brings no stamina notice; the favorability case rises
    // from 1 to 2, which gives its two hearts different pictures.
    int32_t before, after;
  } cases[] = {{IBR_LevelUpPopups::Kind::UnitLevel, 2, 2}, {IBR_LevelUpPopups::Kind::Favorability, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Prepare is a coroutine and hands its popup back through this shared slot. The slot must
    // outlive the reference taken from it below, which is used until the end of the loop body.
    auto slot = std::make_shared<std::shared_ptr<IBR_LevelUpPopups::Popup>>();
    Run(hook->Prepare(c.kind, "_Unit_Aria", c.before, c.after, parent, slot));
    ASSERT_TRUE(*slot) << "the popup's template ships with the sample content";
    IBR_LevelUpPopups::Popup& popup = **slot;
    // The popup was the last thing added to the canvas, so it is the last child, also in the
    // second round.
    engine::GameObject* made = canvas->transform()->GetChild(canvas->transform()->childCount() - 1)->gameObject();
    EXPECT_FALSE(made->activeSelf()) << "hidden until the result shows it";
    EXPECT_FALSE(popup.IsEnded());
    popup.Show(true, true);
    EXPECT_TRUE(made->activeSelf());
    // The unit's stars and the bond levels' hearts are pictures, not marks of text.
    std::vector<engine::Ref<engine::GameObject>> stars;
    if (auto* unit = made->GetComponent<CL_UnitLevelUp>()) stars = unit->StarIndicators;
    if (auto* fav = made->GetComponent<CL_UnitFavorabilityLevelUp>()) {
      stars = fav->StarIndicators;
      // Pairs each heart with its own level: going from 1 to 2, the sprites expected are
      // UI_Favorability_Heart1LvIcon and UI_Favorability_Heart2LvIcon.
      for (auto [heart, level] : {std::pair{fav->HeartBefore.Get(), c.before}, std::pair{fav->HeartAfter.Get(), c.after}}) {
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->SpriteName(), "UI_Favorability_Heart" + std::to_string(level) + "LvIcon");
        EXPECT_TRUE(heart->AtlasCache) << "the heart is looked up in an atlas";
      }
    }
    ASSERT_FALSE(stars.empty());
    ASSERT_TRUE(stars.front()->activeSelf()) << "the unit has a star";
    for (const auto& star : stars) {
      // Stars beyond the unit's own count are switched off and say nothing about the picture, so
      // they are passed over; the first star is known to be on.
      if (!star->activeSelf()) continue;
      auto* picture = star->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->SpriteName(), "UI_Star_On");
      EXPECT_TRUE(picture->AtlasCache) << "the star is looked up in an atlas";
    }
    CUI_UGUIButton* tap = nullptr;
    if (auto* unit = made->GetComponent<CL_UnitLevelUp>()) tap = unit->ClickCollider.Get();
    if (auto* fav = made->GetComponent<CL_UnitFavorabilityLevelUp>()) tap = fav->ClickCollider.Get();
    ASSERT_NE(tap, nullptr);
    // Whatever notice the rise brings is answered, then the tap closes the popup.
    for (int i = 0; i < 600 && !popup.IsEnded(); ++i) {
      if (!CGlobalManager::UIUtility()->OpenBoxes().empty()) {
        StepSeconds(0.4);
        CUI_MessageBox* box = CGlobalManager::UIUtility()->OpenBoxes().front();
        if (IUI_Button* ok = box->Ok.Get()) ok->SimulateClickOnce();
        else box->Dismiss();
      }
      tap->SimulateClickOnce();
      Step();
    }
    EXPECT_TRUE(popup.IsEnded());
    popup.Show(false, true);
    // The handle in the slot outlives the object it speaks for. After the destruction IsEnded must
    // still answer, and answer true, or a result screen waiting on it would wait forever.
    engine::Object::DestroyImmediate(made);
    EXPECT_TRUE(popup.IsEnded()) << "a popup that is gone counts as ended";
  }

  // The page is a single instance made in advance; playing it relies on this step having finished.
  Run(hook->PreparePlayerLevelUp());
  ASSERT_TRUE(CL_UserLevelUpPage::IsInstanceExist());
  bool dismissed = false;
  hook->PlayPlayerLevelUp(1, 2, parent, [&] { dismissed = true; });
  // The page was created on the lobby's canvas, so standing under the result's canvas shows that
  // the hook moved it there.
  EXPECT_EQ(CL_UserLevelUpPage::Instance()->transform()->parent(), canvas->transform()) << "over the result's canvas";
  EXPECT_FALSE(dismissed) << "the announcement waits for the player";
}

}  // namespace
