// The unit detail page under the team hub's unit list, in a lobby shell built as the lobby scene
// builds it from the sample content's templates, for a new player of the local game server.
#include "lobby/units/CL_UnitDetailPage.h"
#include "lobby/units/CL_UnitListPage.h"
#include "lobby/units/CL_UnitDetail_SkillDetailPanel.h"
#include "lobby/units/CL_SkillBox.h"
#include "ui/views/CActionDescription.h"
#include "lobby/units/CL_StatusBox.h"
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/bundles/CAssetBundleManager.h"
#include "data/CUnitLevel.h"
#include "data/CB_UnitAsset.h"
#include "core/app/CGlobalManager_Scene.h"
#include "assets/loading/CPerSceneCache.h"
#include "assets/loading/CSpriteAsset.h"
#include "graphics/scene/QvGenericRTRenderer.h"
#include "graphics/characters/QvLivePictureRig.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "assets/CAssetLoader.h"
#include "core/app/RuntimeServices.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/CLobbyManager.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/testing/ReadCheck.h"
#include "engine/ui/Canvas.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbySceneBuilder.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "data/CB_ChapterData.h"
#include "lobby/units/CL_UnitDetail.h"
#include "lobby/units/CL_UnitDetailBox.h"
#include "lobby/units/CL_UnitDetail_ExtraDescObject.h"
#include "lobby/units/CL_UnitDetail_ImageInspector.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "ui/widgets/CUI_DraggableScalableArea.h"
#include "ui/widgets/CUI_Dialog.h"
#include "lobby/units/CL_UnitDetail_3DController.h"
#include "lobby/shell/CUI_DialogRenderer.h"
#include "lobby/units/CL_UnitDetail_VoiceButton.h"
#include "services/audio/CAudioManager.h"
#include "player/CPlayerInfo.h"
#include "player/PlayerServerTestSupport.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"

namespace {

std::vector<std::string> UnitDetailIds(const CSON& cson) {
  std::vector<std::string> ids;
  if (auto list = cson.GetArray("UnitIdList"))
    for (const auto& e : list->Elements())
      if (e) ids.push_back(e->String().value_or(""));
  return ids;
}

TEST(UnitDetailEntryPointsTest, TheParametersNameTheUnitItsOwnerAndItsLevels) {
  const std::vector<std::string> list{"_Unit_Aria", "_Unit_Bram"};
  auto own = CL_UnitDetailPage::UnitDetailParams("_Unit_Bram", "", &list, 0);
  EXPECT_TRUE(own->GetBoolean("Animated", false));
  EXPECT_EQ(own->GetString("UnitId", ""), "_Unit_Bram");
  EXPECT_EQ(own->GetString("FriendUserId", "x"), "");
  EXPECT_EQ(UnitDetailIds(*own), list);
  auto friends = CL_UnitDetailPage::UnitDetailParams("_Unit_Aria", "u-77", nullptr, 3);
  EXPECT_EQ(friends->GetString("FriendUserId", ""), "u-77");
  EXPECT_EQ(friends->GetInt("FriendSupportClassIndex", -1), 3);
  EXPECT_FALSE(friends->ContainsKey("UnitIdList")) << "no list, no paging";

  const CUnitLevel level(80, 5, 4, 3, 10, 2, 9, 5);
  auto none = CL_UnitDetailPage::UnitDetailWithoutOwnerParams("_Unit_Aria", level);
  EXPECT_TRUE(none->GetBoolean("WithoutOwner", false));
  CL_UnitDetailPage::URLParam read;
  CSON::ToObject(*none, read);
  EXPECT_EQ(read.UnitLevel, 80);
  EXPECT_EQ(read.SkillLevel, 5);
  EXPECT_EQ(read.Passive1Level, 4);
  EXPECT_EQ(read.Passive2Level, 3);
  EXPECT_EQ(read.BreakLevel, 10);
  EXPECT_EQ(read.ExtraStarLevel, 2);
  EXPECT_EQ(read.DefenseLevel, 5);
  EXPECT_TRUE(read.Show2D) << "the address parameters' defaults hold for what the entry point leaves out";
}

TEST(UnitDetailPagingTest, LeftAndRightWrapAndAMissingIdStartsAtAnEnd) {
  const std::vector<std::string> list{"a", "b", "c"};
  struct Case {
    std::string current;
    int32_t direction;
    std::string expected;
  } cases[] = {{"b", 1, "c"}, {"c", 1, "a"}, {"b", -1, "a"}, {"a", -1, "c"}, {"z", -1, "c"}, {"z", 1, "a"}};
  for (const auto& c : cases)
    EXPECT_EQ(CL_UnitDetail::PagedUnitId(list, c.current, c.direction), c.expected) << c.current << " " << c.direction;
  EXPECT_EQ(CL_UnitDetail::PagedUnitId({}, "a", 1), "");
}

TEST(UnitDetailProfileTest, ACellsFontFitsItsWidthUpToTheLargestSize) {
  struct Case {
    float width;
    std::string text;
    int32_t expected;
  } cases[] = {{160, "Aria", 40}, {160, "Al", 48}, {102.5f, "Hello", 20}, {112.5f, "Hello", 22},
               {160, "艾莉亚剑", 40}, {160, "", 48}};
  for (const auto& c : cases) EXPECT_EQ(CL_UnitDetail::ProfileFontSize(c.width, c.text, 48), c.expected) << c.text;
}

TEST(UnitDetailVoiceListTest, TurnStartsAreNumberedFixedSlotsKeepTheirPlaceAndFavorabilityVoicesFollow) {
  auto clip = [](const char* name) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    return std::shared_ptr<const engine::AudioClip>(c);
  };
  CB_UnitSoundboard board;
  board.entries = {{"Favorability 4", clip("f4"), ""}, {"Turn Start", clip("t1"), ""}, {"Victory", clip("v"), ""},
                   {"Turn Start", clip("t2"), ""}, {"Favorability 2", clip("f2"), ""}, {"Turn Start", clip("t3"), ""}};
  size_t base = 0;
  auto slots = CL_UnitDetail::VoiceSlots(board, base);
  std::vector<std::string> labels, clips;
  for (const auto& slot : slots) {
    labels.push_back(slot.Label);
    clips.push_back(slot.Entry ? slot.Entry->clip->name : "-");
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Turn Start1", "Turn Start2", "Turn Start3", "Heal", "Char Ultimate", "Target Dead",
                                              "Dead", "Revival", "Victory", "Level Up", "Trip", "Favorability 2", "Favorability 4"}));
  EXPECT_EQ(clips, (std::vector<std::string>{"t1", "t2", "t3", "-", "-", "-", "-", "-", "v", "-", "-", "f2", "f4"}));
  EXPECT_EQ(base, 11u) << "no joining voice: the favorability voices start after the eight fixed ones";
  board.entries.push_back({"Char Get", clip("g"), ""});
  slots = CL_UnitDetail::VoiceSlots(board, base);
  EXPECT_EQ(base, 12u);
  EXPECT_EQ(slots[3].Label, "Char Get");
  EXPECT_EQ(CL_UnitDetail_VoiceButton::LabelId("Turn Start1"), "Lobby.TeamFormation.UnitDetail.Voice_TurnStart1");
  EXPECT_EQ(CL_UnitDetail_VoiceButton::LabelId("Char Ultimate"), "Lobby.TeamFormation.UnitDetail.Voice_CharUltimate");
}

TEST(UnitDetailSectionsTest, TheSectionAtTheTopIsTheLastOneScrolledPastAndTheSpotLightStretchesOnNarrowScreens) {
  const std::vector<float> tops{0, 1015, 1100, 1590, 1900};
  struct Case {
    float contentY;
    int32_t skip;
    int32_t current;
    int32_t expected;
  } cases[] = {
      {0, -1, 2, 2},      // nothing above the top yet: the section stays
      {1, -1, 3, 0},      // the first section has begun to scroll
      {1016, -1, 0, 1},   // just past the favorability section's top
      {1130, -1, 0, 2},   // where the profile button scrolls to
      {1700, -1, 0, 3},   // inside the story
      {1700, 3, 0, 2},    // no story: the section above it
      {5000, -1, 0, 4},   // past the last
  };
  for (const auto& c : cases)
    EXPECT_EQ(CL_UnitDetail::SectionAtScroll(tops, c.contentY, c.skip, c.current), c.expected) << c.contentY << " " << c.skip;

  struct Screen {
    float width, height, stretch;
  } screens[] = {{1024, 768, 1.3333334f}, {1920, 1080, 1.0f}, {2560, 1080, 1.0f}, {0, 0, 1.0f}};
  for (const auto& sc : screens)
    EXPECT_NEAR(CL_UnitDetail::SpotLightStretch(sc.width, sc.height), sc.stretch, 1e-4f) << sc.width << "x" << sc.height;
}

TEST(UnitDetailArtViewerTest, ThePictureIsScaledSoThatItsLongerSideIsTheLimit) {
  struct Case {
    engine::Vector2 size, expected;
  } cases[] = {{{2000, 3000}, {2666.6667f, 4000}}, {{5000, 2500}, {4000, 2000}}, {{4000, 1000}, {4000, 1000}}, {{0, 0}, {0, 0}}};
  for (const auto& c : cases) {
    const engine::Vector2 fitted = CL_UnitDetail_ImageInspector::FitLongerSide(c.size, 4000.0f);
    EXPECT_NEAR(fitted.x, c.expected.x, 0.01f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(fitted.y, c.expected.y, 0.01f) << c.size.x << "x" << c.size.y;
  }
}

class UnitDetailPageTest : public playertest::LocalServerFixture {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(resources_.path());
    engine::Resources::ClearCache();
    engine::SystemInfo::SetSystemMemorySize(4096);
    lobby_testing::UseSampleTables(resources_.path());
    for (const char* id : {"Lobby_TeamPage", "_LobbyPrefab_UnitList", "_LobbyPrefab_UnitSelect", "_LobbyPrefab_Accessory"})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    LocalServerFixture::SetUp();
    CGlobalManager::AssetBundleManager()->SetInitializedForTests(true);
    RuntimeServices::Install();
    ASSERT_FALSE(LogIn(::testing::UnitTest::GetInstance()->current_test_info()->name()).empty());
    CPlayerSetting::Language("en");
    Run(lobby_testing::LoadSampleTexts());
    manager = CLobbySceneBuilder::Build();
    ASSERT_TRUE(StepUntil([&] { return manager->Ready(); }));
    StepFrames(2);
    for (const auto& unit : CGlobalManager::PlayerInfo()->UnitInventory()->GetAllUnit(true)) owned.push_back(unit->UnitId);
    ASSERT_GE(owned.size(), 2u);
  }
  void TearDown() override {
    CLocalizationManager::RefreshCache(nullptr);
    LocalServerFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
  }
  static CGlobalManager::CLobbyScene::CLobbyUrlHistory& History() { return *CLobbyManager::History(); }
  // The detail page once it shows a set-up for the address just opened.
  // The detail page once it is up and its fade-in has played, as a player would press it.
  CL_UnitDetailPage* Opened() {
    CL_UnitDetailPage* page = Opening();
    if (page) EXPECT_TRUE(ShowPlayed(page));
    return page;
  }
  // The detail page a few frames after it came up, still fading in.
  CL_UnitDetailPage* Opening() {
    CL_UnitDetailPage* page = nullptr;
    EXPECT_TRUE(StepUntil([&] {
      auto pages = engine::GameObject::FindObjectsOfType<CL_UnitDetailPage>(true);
      page = pages.empty() ? nullptr : pages.front();
      return page && page->gameObject()->activeInHierarchy() && !manager->IsAnyPageLoading();
    }));
    StepFrames(3);
    return page;
  }
  // The page's fade-in has played to its end and the page takes presses again.
  bool ShowPlayed(CL_UnitDetailPage* page) {
    return StepUntil([&] {
      auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
      return (!group || (group->alpha() >= 1.0f && group->blocksRaycasts())) &&
             (!page->animator || page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime <= 0.0f);
    });
  }
  static bool Active(const engine::Ref<IUI_Button>& b) { return b && b->gameObject()->activeSelf(); }
  static bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }

  engine::TempDir resources_;
  CLobbyManager* manager = nullptr;
  std::vector<std::string> owned;
};

TEST_F(UnitDetailPageTest, AnOwnedUnitShowsItsHeadProfileAndButtonsAndPagesThroughTheList) {
  const std::vector<std::string> list{owned[0], "_Unit_NobodyHasThis", owned[1]};
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &list, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(History().CurrentUrl().url, CL_UnitDetailPage::kAddress);
  EXPECT_EQ(panel->UnitId(), owned[0]);
  ASSERT_TRUE(panel->UnitData());
  EXPECT_EQ(panel->UnitName->text(), panel->UnitData()->m_name());
  EXPECT_FALSE(panel->UnitName->text().empty());
  EXPECT_TRUE(Active(panel->FavorabilitySection)) << "the player's own unit shows its favorability";
  // Its heart and bar are the level's pictures, looked up in the common atlas.
  ASSERT_TRUE(panel->FavorabilityBox);
  for (const auto& [assigner, prefix] : {std::pair{panel->FavorabilityBox->heartImage.Get(), "UI_Favorability_Heart"},
                                         std::pair{panel->FavorabilityBox->heartBar.Get(), "UI_Favorability_Bar"}}) {
    ASSERT_NE(assigner, nullptr);
    EXPECT_EQ(assigner->SpriteName(), prefix + std::to_string(page->unit()->GetLevel().m_FavorabilityLevel));
    EXPECT_TRUE(assigner->AtlasCache) << prefix;
  }
  EXPECT_TRUE(Active(panel->AccessoryButton));
  EXPECT_TRUE(Active(panel->BtnLeft));
  EXPECT_TRUE(page->unit());
  int32_t stars = 0;
  for (const auto& star : panel->StarIndicators) stars += Active(star) ? 1 : 0;
  EXPECT_EQ(stars, page->unit()->Star());
  EXPECT_FALSE(panel->IsShowing2D() && Active(panel->Unit3DWrap));

  // Right passes over the id that cannot be set up and records the new unit in the address.
  ASSERT_TRUE(panel->Page(1));
  EXPECT_EQ(panel->UnitId(), owned[1]);
  EXPECT_EQ(History().CurrentUrl().cson->GetString("UnitId", ""), owned[1]);
  ASSERT_TRUE(panel->Page(1));
  EXPECT_EQ(panel->UnitId(), owned[0]) << "paging wraps";
  ASSERT_TRUE(panel->Page(-1));
  EXPECT_EQ(panel->UnitId(), owned[1]);
}

TEST_F(UnitDetailPageTest, TheProfileFallsBackForMissingCreditsAndFitsItsCells) {
  auto params = CL_UnitDetailPage::UnitDetailParams("_Unit_Aria", "", nullptr, 0);
  CUI_URL::Go(CL_UnitDetailPage::kAddress, params);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  if (panel->UnitId() != "_Unit_Aria") GTEST_SKIP() << "the new player has no _Unit_Aria";
  EXPECT_EQ(panel->UnitRace->text(), CLocalizationManager::GetString("ProperNoun.Races.Human"));
  EXPECT_EQ(panel->UnitCV->text(), CLocalizationManager::GetString("Unit._Unit_Aria.CV"));
  EXPECT_FALSE(panel->UnitCV->text().empty());
  EXPECT_FALSE(Active(panel->BtnLeft)) << "no list, no paging";
  const float width = panel->UnitCV->gameObject()->GetComponent<engine::RectTransform>()->rect().width;
  EXPECT_EQ(panel->UnitCV->fontSize(), CL_UnitDetail::ProfileFontSize(width, panel->UnitCV->text(), 48));
}

TEST_F(UnitDetailPageTest, AUnitNotOwnedEmptiesThePanelAndAUnitWithoutOwnerShowsNoRaisingOrAccessory) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_EQ(panel->UnitId(), owned[0]);

  struct Case {
    std::string friendUserId;
    const char* why;
  } cases[] = {{"", "a unit the player does not own"}, {"no-such-player", "a friend that is not cached"}};
  for (const auto& c : cases) {
    CL_UnitDetailPage::GotToUnitDetail("_Unit_NobodyHasThis", c.friendUserId, nullptr, 0);
    StepFrames(3);
    EXPECT_EQ(panel->UnitId(), "") << c.why;
    EXPECT_EQ(panel->UnitName->text(), "") << c.why << ": the previous unit would show under the new address";
    EXPECT_FALSE(page->unit()) << c.why;
    EXPECT_FALSE(Active(panel->AccessoryButton)) << c.why;
    EXPECT_FALSE(Active(panel->ExpUpBtn) || Active(panel->StarUpBtn) || Active(panel->SkillUpgradeBtn)) << c.why;
  }

  CL_UnitDetailPage::GotToUnitDetailWithoutOwner(owned[0], CUnitLevel(60, 5, 5, 5, 10, 2, 1, 5));
  StepFrames(3);
  EXPECT_EQ(panel->UnitId(), owned[0]);
  EXPECT_TRUE(panel->UnitWithoutOwner());
  EXPECT_EQ(panel->LimitBreak->text(), "X");
  EXPECT_TRUE(Active(panel->BreakImage));
  EXPECT_TRUE(Active(panel->FavorabilitySection)) << "a unit without owner shows favorability at level 1";
  EXPECT_EQ(panel->FavorabilityLevel->text(), "1/10") << "the gauge counts the level out of ten";
  EXPECT_FALSE(Active(panel->AccessoryButton));
  EXPECT_FALSE(page->unit());
  EXPECT_FALSE(Active(panel->ExpUpBtn) || Active(panel->StarUpBtn) || Active(panel->SkillUpgradeBtn));
}

TEST_F(UnitDetailPageTest, TheStatusBoxShowsTheBreakBonusAndSwipesToTheStatsWithoutItWhileTheUnitHasABreak) {
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner(owned[0], CUnitLevel(30, 1, 1, 1, 0, 0, 1, 1));
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  CL_StatusBox* box = panel->StatusBox.Get();
  ASSERT_TRUE(box && box->DetailAnim && box->HpDetail && box->ResBouns);
  auto shown = [box](const char* page) { return box->transform()->Find(page)->gameObject()->activeSelf(); };
  auto hp = [&](int32_t breakLevel) {
    CUnitLevel level(30, 1, 1, 1, breakLevel, 0, 1, 1);
    return std::to_string(CDatabase::Unit().GetUnitDataWithLevel(owned[0], &level)->m_hpMax);
  };
  const struct {
    int32_t breakLevel;
    const char* bonus;
    bool swipes;
  } cases[] = {{5, "+7.5%", true}, {0, "+0%", false}, {10, "+10%", true}, {1, "+3%", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.breakLevel);
    CL_UnitDetailPage::GotToUnitDetailWithoutOwner(owned[0], CUnitLevel(30, 1, 1, 1, c.breakLevel, 0, 1, 1));
    StepFrames(3);
    ASSERT_EQ(panel->UnitData()->m_level.LevelBreak, c.breakLevel);
    for (const auto& bonus : {box->HPBouns, box->StrBouns, box->IntBouns, box->DefBouns, box->ResBouns})
      EXPECT_EQ(bonus->text(), c.bonus);
    EXPECT_NE(box->Hp->text().find(hp(c.breakLevel)), std::string::npos) << box->Hp->text();
    EXPECT_NE(box->HpDetail->text().find(hp(0)), std::string::npos) << "the stats without the bonus: " << box->HpDetail->text();
    if (c.breakLevel > 0) EXPECT_NE(hp(0), hp(c.breakLevel)) << "the bonus must show in the sample's stats";
    EXPECT_EQ(box->DetailAnim->currentStateName(), "Idle");
    EXPECT_FALSE(shown("Unbreak") || shown("Bonus"));
    // Every 3 s (the default delay and one): to the stats without the bonus, back, and again. A
    // unit without a break stays on Idle, and so does the box once the next unit is set up, the
    // earlier unit's swipe stopped.
    const struct {
      const char* state;
      bool unbreak, bonus;
    } steps[] = {{"SwipeToUnbreak", true, false}, {"SwipeToBreak", false, true}, {"SwipeToUnbreak", true, false}};
    double wait = 3.5;
    for (const auto& step : steps) {
      StepSeconds(wait);
      wait = 3.0;
      EXPECT_EQ(box->DetailAnim->currentStateName(), c.swipes ? step.state : "Idle");
      EXPECT_EQ(shown("Unbreak"), c.swipes && step.unbreak);
      EXPECT_EQ(shown("Bonus"), c.swipes && step.bonus);
    }
  }
  // Stopped, the swipe stays where it was.
  panel->StopStatusBoxCoroutine();
  StepSeconds(3.0);
  EXPECT_EQ(box->DetailAnim->currentStateName(), "SwipeToUnbreak");
}

TEST_F(UnitDetailPageTest, TheAccessoryButtonOpensTheAccessoryPageForTheShownUnitAndComesBackToItsModel) {
  CL_UnitDetailPage::GotToUnitDetail(owned[1], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_TRUE(panel->InvUnit());
  ASSERT_TRUE(Active(panel->AccessoryButton));
  panel->AccessoryButton->CallOnPressed();
  StepFrames(5);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/Accessory");
  ASSERT_TRUE(History().CurrentUrl().cson);
  EXPECT_EQ(History().CurrentUrl().cson->GetString("InvId", ""), panel->InvUnit()->InvId());
  const auto detail = History().LastUrl();
  EXPECT_EQ(detail.url, CL_UnitDetailPage::kAddress);
  ASSERT_TRUE(detail.cson);
  EXPECT_FALSE(detail.cson->GetBoolean("Show2D", true)) << "coming back shows the model";
  EXPECT_EQ(detail.cson->GetString("UnitId", ""), owned[1]);
}

TEST_F(UnitDetailPageTest, BackFromTheDetailReturnsToTheList) {
  CUI_URL::Go("Lobby/Team/UnitList", nullptr);
  StepFrames(30);
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  manager->UrlBack();
  EXPECT_TRUE(StepUntil([&] { return !page->gameObject()->activeSelf() && !manager->IsAnyPageLoading(); }));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/UnitList");
}

// Leaving the detail plays the page's hide to its end before the page is switched off.
TEST_F(UnitDetailPageTest, LeavingTheDetailPlaysItsHideToTheEndBeforeThePageGoesOff) {
  // The list as the team hub opens it, with its transitions.
  auto animated = std::make_shared<CSON>();
  animated->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Team/UnitList", animated);
  StepFrames(30);
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opening();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->animator);
  // Coming from hidden, the page fades in from its hidden end rather than appearing at once.
  const float showing = page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_GT(showing, 0.0f) << "the show plays";
  EXPECT_LT(showing, 1.0f);
  ASSERT_TRUE(ShowPlayed(page));
  manager->UrlBack();
  StepFrames(2);
  ASSERT_TRUE(page->gameObject()->activeSelf()) << "still hiding";
  const float midway = page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  float last = midway;
  ASSERT_TRUE(StepUntil([&] {
    if (page->gameObject()->activeSelf()) last = page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    return !page->gameObject()->activeSelf();
  }));
  EXPECT_GT(last, 0.9f) << "the hide ran to its end";
}

// The list leaving for another page (a raising page) hides its detail first and stays until the
// detail's hide has played; the detail, truly hidden, fades in again from hidden when next opened.
TEST_F(UnitDetailPageTest, TheListLeavingPlaysItsDetailsHideAndTheNextOpenFadesInAgain) {
  auto animated = std::make_shared<CSON>();
  animated->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Team/UnitList", animated);
  StepFrames(30);
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  auto lists = engine::GameObject::FindObjectsOfType<CL_UnitListPage>(true);
  ASSERT_EQ(lists.size(), 1u);
  CL_UnitListPage* list = lists.front();
  // The list's ground fades with the detail, not in one frame at the end.
  engine::Transform* backdrop = list->transform()->Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  auto* ground = backdrop->gameObject()->GetComponent<engine::Graphic>();
  ASSERT_NE(ground, nullptr);
  const float opaque = ground->color().a;
  list->Show(false, true);
  StepFrames(2);
  EXPECT_TRUE(list->gameObject()->activeSelf()) << "the list waits for its detail";
  ASSERT_TRUE(page->gameObject()->activeInHierarchy()) << "the detail plays its hide";
  float last = 0.0f, lowestGround = opaque;
  ASSERT_TRUE(StepUntil([&] {
    if (page->gameObject()->activeInHierarchy()) last = page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    if (list->gameObject()->activeSelf()) lowestGround = std::min(lowestGround, ground->color().a);
    return !list->gameObject()->activeSelf();
  }));
  EXPECT_GT(last, 0.9f) << "the hide ran to its end";
  EXPECT_LT(lowestGround, 0.2f * opaque) << "the ground faded out with the detail";
  EXPECT_EQ(ground->color().a, opaque) << "and stands as the template has it for the next show";
  EXPECT_FALSE(page->gameObject()->activeSelf()) << "the detail is hidden, not left on under the list";

  CL_UnitDetailPage::GotToUnitDetail(owned[1], "", &owned, 1);
  ASSERT_EQ(Opening(), page);
  EXPECT_GT(page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "it fades in from hidden";
  ASSERT_TRUE(ShowPlayed(page));
  // An unanimated leave takes both off at once.
  list->Show(false, false);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  EXPECT_FALSE(page->gameObject()->activeSelf());
}

TEST_F(UnitDetailPageTest, TheSkillLevelsOverlayLaysOutEveryLevelAndBackClosesItOnThePage) {
  CUI_URL::Go("Lobby/Team/UnitList", nullptr);
  StepFrames(30);
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(ShowPlayed(page)) << "a press during the fade-in lands on nothing";
  CL_UnitDetail* panel = page->UnitDetail.Get();
  CL_UnitDetail_SkillDetailPanel* overlay = panel->SkillDetailPanel.Get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  // The lobby's menus the overlay covers: right part, centre bar, back button, bottom menu button.
  auto menus = [&] {
    CL_TopMenu* top = manager->TopMenu.Get();
    CL_BottomMenu* bottom = manager->BottomMenu.Get();
    EXPECT_TRUE(top && top->BackButton && bottom);
    return std::vector<bool>{top && top->IsShowed(), top && top->IsShowedBar(), top && top->BackButton && top->BackButton->IsShowed(),
                             bottom && bottom->IsShowMenuButton()};
  };
  // The detail page keeps the right part hidden; the overlay covers the rest and gives back just that.
  const std::vector<bool> allShown = menus(), allHidden(4, false);
  ASSERT_EQ(allShown, (std::vector<bool>{false, true, true, true}));

  // Each skill kind of the panel takes a player's tap: a pointer at its middle reaches its button.
  engine::Canvas::ForceUpdateCanvases();
  for (size_t i = 0; i < panel->SkillKindButtons.size(); ++i) {
    IUI_Button* button = panel->SkillKindButtons[i].Get();
    ASSERT_NE(button, nullptr) << i;
    auto* rect = dynamic_cast<engine::RectTransform*>(button->transform());
    ASSERT_NE(rect, nullptr) << i;
    const engine::Rect area = engine::CanvasLayout::ScreenRectOf(rect);
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::Raycast({area.x + area.width / 2, area.y + area.height / 2}, hits);
    bool reached = false;
    for (const auto& hit : hits)
      for (engine::Transform* t = hit.gameObject ? hit.gameObject->transform() : nullptr; t && !reached; t = t->parent())
        reached = t == button->transform();
    EXPECT_TRUE(reached) << "skill kind " << i;
  }

  // Five levels and four arrows for a skill, ten and nine for the break; a press on the panel's
  // own skill kind opens it.
  const struct {
    int32_t kind, boxes, arrows;
    const char* title;
  } rows[] = {{0, 5, 4, "Skill by level"}, {3, 10, 9, "Break skill by break level"}, {4, 5, 4, "Defense skill by level"}};
  for (const auto& r : rows) {
    ASSERT_TRUE(panel->SkillKindButtons[static_cast<size_t>(r.kind)]);
    panel->SkillKindButtons[static_cast<size_t>(r.kind)].Get()->SimulateClickOnce();
    StepFrames(1);
    EXPECT_TRUE(overlay->gameObject()->activeSelf()) << r.kind;
    EXPECT_EQ(overlay->ShownBoxes(), r.boxes) << r.kind;
    EXPECT_EQ(overlay->ShownArrows(), r.arrows) << r.kind;
    EXPECT_EQ(overlay->titleText.Get()->text(), r.title);
    EXPECT_EQ(menus(), allHidden) << r.kind;
    ASSERT_TRUE(panel->Unit3DWrap);
    EXPECT_FALSE(panel->Unit3DWrap->activeSelf()) << "the model gives way to the overlay";
    ASSERT_TRUE(panel->FullImageCollider);
    EXPECT_FALSE(panel->FullImageCollider->raycastTarget()) << "the art takes no touch under the overlay";
    // It fades in over its transition.
    ASSERT_NE(overlay->Transition.Get(), nullptr);
    auto* fade = overlay->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(StepUntil([&] { return fade->alpha() >= 1.0f; })) << r.kind;
    // The close button and the dark backdrop both close it, and the menus come back; it fades out
    // before it leaves the scene.
    (r.kind == 3 ? overlay->blackButton : overlay->closeButton).Get()->SimulateClickOnce();
    StepFrames(1);
    EXPECT_FALSE(overlay->IsShown()) << r.kind;
    EXPECT_TRUE(overlay->gameObject()->activeSelf()) << "still fading " << r.kind;
    EXPECT_TRUE(StepUntil([&] { return !overlay->gameObject()->activeSelf(); })) << r.kind;
    EXPECT_LE(fade->alpha(), 0.0f) << r.kind;
    EXPECT_EQ(menus(), allShown) << r.kind;
    EXPECT_EQ(panel->Unit3DWrap->activeSelf(), !panel->IsShowing2D()) << "the model back unless the art shows";
    EXPECT_TRUE(panel->FullImageCollider->raycastTarget()) << "the art takes touches again";
  }

  // Back while open closes the overlay and stays on the detail; the next Back leaves it.
  panel->SkillKindButtons[0].Get()->SimulateClickOnce();
  StepFrames(1);
  ASSERT_TRUE(overlay->IsShown());
  manager->UrlBack();
  StepFrames(10);
  EXPECT_FALSE(overlay->IsShown());
  EXPECT_EQ(menus(), allShown);
  EXPECT_TRUE(page->gameObject()->activeSelf());
  EXPECT_NE(History().CurrentUrl().url.find("UnitDetail"), std::string::npos);
  manager->UrlBack();
  EXPECT_TRUE(StepUntil([&] { return !page->gameObject()->activeSelf() && !manager->IsAnyPageLoading(); }));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Team/UnitList");
}

// The skill levels overlay's boxes scroll in its viewport, clipped by it: the content holds exactly
// the shown boxes and arrows, the boxes move with it, and every opening starts at the first box.
TEST_F(UnitDetailPageTest, TheSkillLevelsOverlayScrollsItsBoxesAndOpensAtTheFirst) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  CL_UnitDetail_SkillDetailPanel* overlay = panel->SkillDetailPanel.Get();
  ASSERT_NE(overlay, nullptr);
  auto open = [&](size_t kind) {
    panel->SkillKindButtons[kind].Get()->SimulateClickOnce();
    StepFrames(2);
  };
  open(3);
  engine::ScrollRect* scroll = overlay->scrollRect.Get();
  ASSERT_NE(scroll, nullptr) << "the overlay's template gives the boxes a viewport";
  ASSERT_NE(scroll->viewport(), nullptr);
  EXPECT_NE(scroll->viewport()->gameObject()->GetComponent<engine::Mask>(), nullptr) << "boxes outside it are not drawn";
  EXPECT_TRUE(scroll->vertical());
  EXPECT_FALSE(scroll->horizontal());
  engine::RectTransform* content = scroll->content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content, overlay->parentTrs.Get()) << "the boxes' parent is what scrolls";
  auto* firstBox = dynamic_cast<engine::RectTransform*>(overlay->skillBoxList.front()->transform());
  ASSERT_NE(firstBox, nullptr);
  const float box = firstBox->rect().height;
  auto* firstArrow = dynamic_cast<engine::RectTransform*>(overlay->arrowDecoList.front()->transform());
  ASSERT_NE(firstArrow, nullptr);
  const float arrow = firstArrow->rect().height;
  EXPECT_NEAR(content->rect().height, 10 * box + 9 * arrow, 0.5f) << "ten break levels";
  // Scrolled down, the boxes go up with the content.
  const float top = engine::CanvasLayout::CanvasRectOf(firstBox).yMax();
  content->anchoredPosition({content->anchoredPosition().x, 400.0f});
  EXPECT_GT(engine::CanvasLayout::CanvasRectOf(firstBox).yMax(), top + 399.0f);
  overlay->closeButton.Get()->SimulateClickOnce();
  EXPECT_TRUE(StepUntil([&] { return !overlay->gameObject()->activeSelf(); }));
  // The next opening, of a skill's five levels, starts at its first box, its content as tall as they.
  open(0);
  EXPECT_EQ(content->anchoredPosition().y, 0.0f);
  EXPECT_NEAR(engine::CanvasLayout::CanvasRectOf(firstBox).yMax(), top, 0.5f);
  EXPECT_NEAR(content->rect().height, 5 * box + 4 * arrow, 0.5f);
  const engine::Rect view = engine::CanvasLayout::CanvasRectOf(scroll->viewport());
  EXPECT_NEAR(engine::CanvasLayout::CanvasRectOf(content).yMax(), view.yMax(), 0.5f) << "the content hangs from the viewport's top";
}

TEST_F(UnitDetailPageTest, FavorabilityDescriptionsShowOnceTheirLevelIsReachedAndLockedBefore) {
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner("_Unit_Aria", CUnitLevel(1));
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_EQ(panel->UnitId(), "_Unit_Aria");
  // The sample unit needs favorability 3 and 7 for its two descriptions.
  struct Case {
    int32_t favorability;
    bool firstOpen, secondOpen;
  } cases[] = {{1, false, false}, {5, true, false}, {7, true, true}};
  for (const auto& c : cases) {
    // The player's own unit at the first favorability points that reach the level.
    auto aria = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
    ASSERT_TRUE(aria);
    int32_t points = 0;
    while (points < 1000000 && CPlayerInfo::GetFavorabilityLevelFromFavorability(points) < c.favorability) points += 5;
    aria->Favorability(points);
    ASSERT_EQ(aria->GetLevel().m_FavorabilityLevel, c.favorability);
    ASSERT_TRUE(panel->SetUpUnit("_Unit_Aria", "", 0, manager));
    ASSERT_TRUE(Active(panel->extraParagraphTrs));
    ASSERT_GE(panel->extraDescList.size(), 2u);
    const bool open[] = {c.firstOpen, c.secondOpen};
    const int32_t need[] = {3, 7};
    for (size_t i = 0; i < 2; ++i) {
      CL_UnitDetail_ExtraDescObject* row = panel->extraDescList[i].Get();
      ASSERT_TRUE(row && row->gameObject()->activeSelf()) << c.favorability << " row " << i;
      EXPECT_EQ(row->extraDescText->text(), CLocalizationManager::GetString("Unit._Unit_Aria.FavorabilityDesc" + std::to_string(i + 1)));
      EXPECT_EQ(row->lockObject->activeSelf(), !open[i]) << c.favorability << " row " << i;
      EXPECT_EQ(row->extraDescText->gameObject()->activeSelf(), open[i]) << c.favorability << " row " << i;
      if (!open[i]) EXPECT_EQ(row->requireLevelText->text(), "Unlocks at favorability " + std::to_string(need[i]));
    }
    EXPECT_NE(panel->extraDescList[0]->transform()->localPosition().y, panel->extraDescList[1]->transform()->localPosition().y)
        << "the copied row stacks under the first";
  }
  // The gauge: level out of ten, the heart of the level, the bar towards the next level and the
  // points still missing; at level 10 a full bar and no next-level text.
  {
    auto aria = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId("_Unit_Aria", true);
    ASSERT_TRUE(aria);
    const int32_t p3 = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(3), p4 = CPlayerInfo::GetFavorabilityFromFavorabilityLevel(4);
    const struct {
      int32_t points, level;
      float fill;
      std::string next;
    } gauges[] = {{p3 + (p4 - p3) / 2, 3, 0.5f, std::to_string(p4 - (p3 + (p4 - p3) / 2)) + " to the next level"},
                  {CPlayerInfo::GetFavorabilityFromFavorabilityLevel(10), 10, 1.0f, ""}};
    for (const auto& g : gauges) {
      SCOPED_TRACE(g.level);
      aria->Favorability(g.points);
      ASSERT_EQ(aria->GetLevel().m_FavorabilityLevel, g.level);
      ASSERT_TRUE(panel->SetUpUnit("_Unit_Aria", "", 0, manager));
      CL_FavorabilityBox* box = panel->FavorabilityBox.Get();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->lvLabel->text(), std::to_string(g.level) + "/10");
      EXPECT_EQ(box->heartImage->GetSpriteName(), "UI_Favorability_Heart" + std::to_string(g.level));
      EXPECT_NEAR(box->heartBar->TargetImage->fillAmount(), g.fill, 0.02f);
      EXPECT_EQ(box->nextLvLabel->text(), g.next);
    }
  }
  // The head frame takes the sprites of the unit's rarity: 4 and 5 their own, any other 3's.
  for (const auto& id : owned) {
    auto data = CDatabase::Unit().GetUnitDataWithLevel(id, nullptr);
    ASSERT_TRUE(data);
    ASSERT_TRUE(panel->SetUpUnit(id, CUnitLevel(1), manager));
    const std::string r = data->m_rarity == 5 ? "R5" : data->m_rarity == 4 ? "R4" : "R3";
    ASSERT_TRUE(panel->InfoHeader && panel->InfoBase && panel->InfoBottom);
    EXPECT_EQ(panel->InfoHeader->GetSpriteName(), "UI_UnitDetail_InfoHeader_" + r) << id;
    EXPECT_EQ(panel->InfoBase->GetSpriteName(), "UI_UnitDetail_InfoBase_" + r) << id;
    EXPECT_EQ(panel->InfoBottom->GetSpriteName(), "UI_UnitDetail_InfoBottom_" + r) << id;
  }
  // A unit without descriptions hides the whole block.
  for (const auto& id : owned) {
    auto data = CDatabase::Unit().GetUnitDataWithLevel(id, nullptr);
    if (!data || (data->m_param && data->m_param->ContainsKey("FavorabilityDesc"))) continue;
    ASSERT_TRUE(panel->SetUpUnit(id, CUnitLevel(1), manager));
    EXPECT_FALSE(Active(panel->extraParagraphTrs)) << id;
  }
}

// The voice section names who voices the unit.
TEST_F(UnitDetailPageTest, TheVoiceSectionNamesTheUnitsVoice) {
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->voiceCV) << "the sample's voice section carries the line";
  EXPECT_EQ(panel->voiceCV->text(), "CV: " + CLocalizationManager::GetString(std::string("Unit._Unit_Aria.CV")));
  EXPECT_EQ(panel->voiceCV->text(), "CV: Lin Xiao");
}

TEST_F(UnitDetailPageTest, TheVoiceListLabelsEachVoiceAndALockedFavorabilityVoiceDoesNotPlay) {
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner("_Unit_Aria", CUnitLevel(1));
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_EQ(panel->UnitId(), "_Unit_Aria");
  ASSERT_TRUE(StepUntil([&] { return panel->SoundBoard() != nullptr; }));
  // The sample board: two turn starts, the joining line, the fixed voices (some missing), two favorability voices
  // that need favorability 1 and 5.
  std::vector<std::string> shown;
  for (const auto& ref : panel->voiceButtons)
    if (CL_UnitDetail_VoiceButton* b = ref.Get(); b && b->gameObject()->activeSelf())
      shown.push_back(b->Label() + (b->IsLocked() ? " locked" : "") + (b->Button->IsEnabled() ? "" : " off"));
  EXPECT_EQ(shown, (std::vector<std::string>{"Turn start", "Turn start, second", "Joining", "Healed off", "Ultimate off", "Foe down off",
                                             "Defeated", "Revived off", "Victory", "Level up", "Journey off", "Bond Lv 1",
                                             "Bond Lv 5 locked"}));
  const engine::AudioSource& voice = CGlobalManager::AudioManager()->audioSource_Voice;
  panel->voiceButtons[1]->Press();
  ASSERT_TRUE(voice.LastOneShot());
  EXPECT_EQ(voice.LastOneShot()->name, "voice_unit_aria_turn2");
  panel->voiceButtons[12]->Press();
  EXPECT_EQ(voice.LastOneShot()->name, "voice_unit_aria_turn2") << "a locked favorability voice stays silent";
  panel->voiceButtons[11]->Press();
  EXPECT_EQ(voice.LastOneShot()->name, "voice_unit_aria_bond1");
  // Over the 2D art the line shows in the panel's bubble with the unit's name and its subtitle.
  panel->show2D(false);
  panel->show2D(true);
  EXPECT_FALSE(panel->Dialog->gameObject()->activeSelf()) << "a switch of mode ends the line";
  panel->voiceButtons[1]->Press();
  EXPECT_TRUE(panel->Dialog->gameObject()->activeSelf());
  panel->Dialog->CompleteAllShowTweenNow();
  EXPECT_EQ(panel->Dialog->Name->text(), "Aria");
  EXPECT_EQ(panel->Dialog->Message->text(), "Stay behind me.");
  panel->show2D(false);
  EXPECT_FALSE(panel->Dialog->gameObject()->activeSelf()) << "switching to the model ends the bubble";
  // The detail voice takes the other of its two lines each time.
  panel->PlayDetailVoice();
  const std::string first = voice.LastOneShot()->name;
  panel->PlayDetailVoice();
  EXPECT_NE(voice.LastOneShot()->name, first);
  EXPECT_EQ(first.rfind("voice_unit_aria_detail", 0), 0u);

  // A unit with a shorter list hides the buttons it does not need.
  ASSERT_TRUE(panel->SetUpUnit("_Unit_Bram", CUnitLevel(1), manager));
  ASSERT_TRUE(StepUntil([&] { return panel->SoundBoard() != nullptr; }));
  size_t active = 0;
  for (const auto& ref : panel->voiceButtons) active += ref->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 10u) << "one turn start, the joining line and the eight fixed voices";
}

// The model speaks in the viewer's own bubble: a copy the viewer makes once through the panel's
// bubble maker, standing where the 2D art's bubble stands. The art keeps its own bubble, and a
// line of one mode ends when the other mode shows.
TEST_F(UnitDetailPageTest, TheModelSpeaksInTheViewersOwnBubbleAndTheArtKeepsItsOwn) {
  for (const char* id : {"_prefab_Unit_Aria", "_prefab_Unit_Bram", "_wp_Sword", "_wp_Bow", "_wp_Shield", "_acc_Cape", "_acc_Ring_Ruby", "_acc_Feather"})
    lobby_testing::WriteBundleTemplate(resources_.path(), "units_models", id);
  // The lobby scene's asset cache, through which the models load.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_NE(panel, nullptr);
  panel->show2D(false);
  CL_UnitDetail_3DController* viewer = panel->Unit3DController.Get();
  ASSERT_TRUE(viewer && viewer->dialogRendererPrefab) << "the shipped panel gives its viewer no bubble maker";
  ASSERT_TRUE(viewer->allowPlayCV);
  EXPECT_FLOAT_EQ(viewer->tex2DBiasValue, -0.5f) << "the shipped page's close-up takes its texture bias from the template";
  ASSERT_TRUE(StepUntil([&] { return panel->SoundBoard() != nullptr && viewer->lastLoadingResult() && viewer->UnitView() != nullptr; }));
  CUI_Dialog* bubble = viewer->Bubble();
  ASSERT_NE(bubble, nullptr) << "a viewer that may speak makes its bubble on its set-up";
  CUI_Dialog* art = panel->Dialog.Get();
  ASSERT_NE(art, nullptr);
  EXPECT_NE(bubble, art);
  EXPECT_EQ(viewer->dialogRendererPrefab->DialogPrefabRootScript(), nullptr) << "the template's maker made a bubble itself";
  EXPECT_EQ(bubble->transform()->parent(), art->transform()->parent());
  const engine::Rect at = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(bubble->transform()));
  const engine::Rect artAt = engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(art->transform()));
  EXPECT_TRUE(at == artAt) << at.x << "," << at.y << " " << at.width << "x" << at.height << " against " << artAt.x << ","
                           << artAt.y << " " << artAt.width << "x" << artAt.height;
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "no line yet";

  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_NE(audio, nullptr);
  const size_t shared = audio->PlayedVoices().size();
  panel->voiceButtons[1]->Press();
  ASSERT_TRUE(bubble->gameObject()->activeSelf());
  bubble->CompleteAllShowTweenNow();
  EXPECT_EQ(bubble->Name->text(), "Aria");
  EXPECT_EQ(bubble->Message->text(), "Stay behind me.");
  EXPECT_FALSE(art->gameObject()->activeSelf()) << "the model's line showed in the art's bubble";
  // The model speaks on the viewer's own channel, in the voice group under the player's voice volume.
  ASSERT_TRUE(viewer->playCVAudioSource) << "the shipped panel gives its viewer no voice channel";
  const engine::AudioSource& channel = *viewer->playCVAudioSource.Get();
  ASSERT_TRUE(channel.clip());
  EXPECT_EQ(channel.clip()->name, "voice_unit_aria_turn2");
  EXPECT_TRUE(channel.isPlaying());
  EXPECT_EQ(channel.outputAudioMixerGroup, audio->GetMatchGroup(CAudioManager::kVoiceGroup));
  EXPECT_EQ(audio->PlayedVoices().size(), shared) << "the model's line went to the game's shared voice channel";

  panel->show2D(true);
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "showing the art ends the model's line";
  EXPECT_FALSE(channel.isPlaying()) << "its voice too";
  panel->voiceButtons[1]->Press();
  EXPECT_TRUE(art->gameObject()->activeSelf());
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "the art's line showed in the model's bubble";

  // The next unit's set-up keeps the one bubble.
  panel->show2D(false);
  ASSERT_TRUE(panel->SetUpUnit("_Unit_Bram", CUnitLevel(1), manager));
  ASSERT_TRUE(StepUntil([&] { return viewer->lastUnitId() == "_Unit_Bram" && viewer->lastLoadingResult(); }));
  EXPECT_EQ(viewer->Bubble(), bubble);
  size_t bubbles = 0;
  for (CUI_Dialog* d : art->transform()->parent()->gameObject()->GetComponentsInChildren<CUI_Dialog>(true)) bubbles += d != nullptr;
  EXPECT_EQ(bubbles, 2u) << "the art's and the model's";
}

// A player taps the model where it is drawn, through the screen's event system, and reads the
// line: the tap reaches the viewer anywhere on the drawn figure, and the bubble's name and line
// are drawn on the screen, not only switched on.
TEST_F(UnitDetailPageTest, ATapWhereTheModelIsDrawnShowsItsLineOnTheScreen) {
  for (const char* id : {"_prefab_Unit_Aria", "_wp_Sword", "_wp_Shield", "_acc_Cape", "_acc_Ring_Ruby", "_acc_Feather"})
    lobby_testing::WriteBundleTemplate(resources_.path(), "units_models", id);
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  engine::GameObject* events = engine::GameObject::Create("EventSystem");
  engine::EventSystem* ui = events->AddComponent<engine::EventSystem>();
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_NE(panel, nullptr);
  panel->show2D(false);
  CL_UnitDetail_3DController* viewer = panel->Unit3DController.Get();
  ASSERT_TRUE(viewer && viewer->ViewImage);
  ASSERT_TRUE(StepUntil([&] { return panel->SoundBoard() != nullptr && viewer->lastLoadingResult() && viewer->UnitView() != nullptr; }));
  engine::Canvas::ForceUpdateCanvases();
  // The camera frames the model in the middle of the view: its body at the middle, its head above
  // it, its legs below.
  const engine::Rect view = engine::CanvasLayout::ScreenRectOf(dynamic_cast<engine::RectTransform*>(viewer->ViewImage->transform()));
  ASSERT_GT(view.width, 0.0f);
  const struct {
    const char* part;
    float up;  // share of the view's height above its middle
  } points[] = {{"body", 0.0f}, {"head", 0.2f}, {"legs", -0.2f}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.part);
    const engine::Vector2 at{view.x + view.width / 2, view.y + view.height * (0.5f + p.up)};
    viewer->stopCVAndReact();
    // The viewer takes no tap in its first moments: a tap that brought nothing is made again a
    // little later.
    ASSERT_TRUE(StepUntil([&] {
      ui->PointerDown(engine::EventSystem::kMouseLeft, at);
      StepFrames(1);
      ui->PointerUp(engine::EventSystem::kMouseLeft, at);
      if (viewer->PlayingClip()) return true;
      StepFrames(10);
      return false;
    })) << "a tap at " << at.x << "," << at.y << " on the drawn model did not reach the viewer";
  }
  CUI_Dialog* bubble = viewer->Bubble();
  ASSERT_TRUE(bubble && bubble->Name && bubble->Message);
  bubble->CompleteAllShowTweenNow();
  StepFrames(2);
  engine::Canvas::ForceUpdateCanvases();
  const std::string line = bubble->Message->text();
  EXPECT_FALSE(line.empty());
  // What the screen draws: the bubble's plate, the name and the line, inside the screen.
  const float screenW = static_cast<float>(engine::Screen::width()), screenH = static_cast<float>(engine::Screen::height());
  std::map<const engine::GameObject*, std::string> drawn;
  engine::testing::readcheck::ForEachLiveElement([&](engine::Canvas&, float s, const engine::UIElement& e, size_t) {
    if (!engine::testing::readcheck::Drawn(e)) return;
    const engine::Rect r{e.rect.x * s, e.rect.y * s, e.rect.width * s, e.rect.height * s};
    const bool onScreen = r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screenW + 0.5f && r.y + r.height <= screenH + 0.5f;
    if (!onScreen) return;
    const auto* text = dynamic_cast<const engine::Text*>(e.graphic);
    drawn[e.gameObject] = text ? text->text() : std::string("(picture)");
  });
  EXPECT_EQ(drawn.count(bubble->Background ? bubble->Background->gameObject() : nullptr), 1u) << "the bubble's plate is not drawn";
  EXPECT_EQ(drawn[bubble->Name->gameObject()], "Aria") << "the unit's name is not drawn";
  EXPECT_EQ(drawn[bubble->Message->gameObject()], line) << "the line is not drawn";
}

TEST_F(UnitDetailPageTest, TheBoxShowsAPanelWithoutPagingOrAccessoryAndGivesTheSceneBehindBackOnExit) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  // The box's template is the detail page's panel under a box root, beside the scene it covers.
  engine::GameObject* behind = engine::GameObject::CreateUI("Behind");
  engine::GameObject* root = engine::GameObject::CreateUI("Box");
  root->SetActive(false);
  engine::GameObject* panelObject = engine::Object::Instantiate(page->UnitDetail->gameObject(), root->transform());
  panelObject->name("Detail");
  CL_UnitDetailBox* box = root->AddComponent<CL_UnitDetailBox>();
  box->CanvasGroupToHide = engine::Ref<engine::GameObject>(behind);

  CL_UnitDetailBox::UnitDetailBoxData data;
  data.UnitId = owned[1];
  data.Page = 2;
  data.Show2D = false;
  box->SetUnitDetailBox(data);
  box->Show(true, true);
  StepFrames(3);
  CL_UnitDetail* panel = box->UnitDetail.Get();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel, page->UnitDetail.Get());
  EXPECT_EQ(panel->UnitId(), owned[1]);
  EXPECT_FALSE(panel->ShouldShowStoryContent);
  EXPECT_FALSE(Active(panel->AccessoryButton));
  EXPECT_FALSE(Active(panel->BtnLeft) || Active(panel->BtnRight)) << "the box does not page";
  EXPECT_FALSE(Active(panel->ExpUpBtn) || Active(panel->StarUpBtn) || Active(panel->SkillUpgradeBtn));
  EXPECT_EQ(box->Data().Page, 2);
  EXPECT_FALSE(box->Data().Show2D);
  // The scene behind fades out over half a second, then is switched off; closing the box fades it
  // back in at once from where it stands.
  auto* group = behind->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(behind->activeSelf());
  EXPECT_LT(group->alpha(), 1.0f);
  EXPECT_GT(group->alpha(), 0.0f);
  StepSeconds(0.5);
  EXPECT_FALSE(behind->activeSelf());
  EXPECT_EQ(group->alpha(), 0.0f);
  box->Show(false, true);
  EXPECT_TRUE(behind->activeSelf());
  EXPECT_FALSE(root->activeSelf());
  StepSeconds(0.5);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(behind->activeSelf());
  // Shown and closed before the fade ends, the scene behind stays.
  box->Show(true, true);
  StepFrames(3);
  box->Show(false, true);
  StepSeconds(0.6);
  EXPECT_TRUE(behind->activeSelf()) << "the fade out's end must not switch the scene off once the box closed";
  EXPECT_EQ(group->alpha(), 1.0f);

  // Over a scene without addresses, the image button opens the box's own viewer and a tap on it
  // closes it, what the button hid coming back after the panel's delay.
  box->Show(true, false);
  ASSERT_TRUE(panel->ImageInspector && panel->ImageInspector->DSArea && panel->LeftAnimWrap);
  panel->OpenImageInspector();
  EXPECT_TRUE(panel->ImageInspector->gameObject()->activeSelf());
  EXPECT_FALSE(panel->LeftAnimWrap->activeSelf());
  panel->ImageInspector->DSArea->OnUp.Invoke(panel->ImageInspector->DSArea.Get());
  StepSeconds(0.1);
  EXPECT_FALSE(panel->LeftAnimWrap->activeSelf());
  StepSeconds(panel->ImageInspectorHiddenComponentsEnableDelay + 0.3);
  EXPECT_FALSE(panel->ImageInspector->gameObject()->activeInHierarchy());
  EXPECT_TRUE(panel->LeftAnimWrap->activeSelf());
}

}  // namespace

TEST_F(UnitDetailPageTest, TheNavigationScrollsToItsSectionAndMarksTheSectionAtTheTop) {
  auto params = CL_UnitDetailPage::UnitDetailParams(owned[0], "", nullptr, 0);
  params->SetInt("Page", 2);
  CUI_URL::Go(CL_UnitDetailPage::kAddress, params);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_EQ(panel->UnitId(), owned[0]);
  ASSERT_GE(panel->Pages.size(), 5u);
  ASSERT_EQ(panel->Pages.size(), panel->NextPageBtns.size());
  ASSERT_TRUE(panel->Content && panel->ViewPort && panel->ContentSizeBuffer);
  auto top = [&](int32_t i) { return std::fabs(panel->Pages[static_cast<size_t>(i)]->anchoredPosition().y); };
  auto marked = [&] {
    std::vector<int32_t> on;
    for (size_t i = 0; i < panel->NextPageBtns.size(); ++i)
      if (auto* b = panel->NextPageBtns[i].Get())
        if (auto* mark = b->transform()->Find("Mark"); mark && mark->gameObject()->activeSelf()) on.push_back(static_cast<int32_t>(i));
    return on;
  };
  EXPECT_EQ(panel->currentPage, 2) << "the address's section";
  EXPECT_FLOAT_EQ(panel->Content->anchoredPosition().y, top(2) + 30);
  EXPECT_EQ(marked(), std::vector<int32_t>{2});

  panel->setPagingCurrentPage(0);
  EXPECT_FLOAT_EQ(panel->Content->anchoredPosition().y, 0.0f) << "the first section sits at the very top";
  StepFrames(1);
  EXPECT_EQ(marked(), std::vector<int32_t>{0});

  // Past the end: the last section, which the buffer under it lets reach the top of the view.
  panel->setPagingCurrentPage(99);
  const int32_t last = static_cast<int32_t>(panel->Pages.size()) - 1;
  EXPECT_EQ(panel->currentPage, last);
  const float viewport = panel->ViewPort->rect().height;
  const float lastHeight = panel->Pages.back()->rect().height;
  EXPECT_FLOAT_EQ(panel->ContentSizeBuffer->sizeDelta().y, std::max(viewport - lastHeight, 0.0f) + 80.0f);
  EXPECT_GE(panel->Content->sizeDelta().y, top(last) + lastHeight + panel->ContentSizeBuffer->sizeDelta().y);

  // Scrolled by hand into the profile, the mark follows within a frame.
  panel->Content->anchoredPosition({panel->Content->anchoredPosition().x, top(2) + 5});
  StepFrames(1);
  EXPECT_EQ(panel->currentPage, 2);
  EXPECT_EQ(marked(), std::vector<int32_t>{2});

  // Pressing a navigation button scrolls to its section.
  panel->NextPageBtns[1]->OnPressed.Invoke(panel->NextPageBtns[1].Get());
  EXPECT_EQ(panel->currentPage, 1);
  EXPECT_FLOAT_EQ(panel->Content->anchoredPosition().y, top(1) + 30);
}

TEST_F(UnitDetailPageTest, TheStoryListsItsStagesForTheOwnUnitOnlyAndAStageOpensItsChapter) {
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  if (panel->UnitId() != "_Unit_Aria") GTEST_SKIP() << "the new player has no _Unit_Aria";
  ASSERT_TRUE(panel->StageList && panel->StageList->StageList);
  const size_t story = static_cast<size_t>(panel->StoryIndex);
  ASSERT_LT(story, panel->NextPageBtns.size());
  EXPECT_TRUE(panel->haveStory);
  EXPECT_TRUE(Active(panel->StoryPage));
  EXPECT_TRUE(Active(panel->NextPageBtns[story]));
  EXPECT_EQ(panel->StoryStageIds(), (std::vector<std::string>{"_Stage_C1S4", "_Stage_C1S1"}));
  std::vector<std::string> listed;
  for (const auto& m : panel->StageList->StageList->ItemModelsBase()) {
    auto* model = static_cast<CL_StageSelect_StageList::ListItemModel*>(m.get());
    listed.push_back(model && model->ChapterStageData() ? model->ChapterStageData()->m_id : "-");
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"_Stage_C1S4", "_Stage_C1S1"})) << "the story reads in its own order";
  // A battle stage's name stands on one line, shrunk to its box where it is long.
  engine::Canvas::ForceUpdateCanvases();
  size_t battleNames = 0;
  for (auto* entry : panel->gameObject()->GetComponentsInChildren<CL_StageSelect_StageList_ListItem>(true)) {
    engine::Text* name = entry->Battle_StageName.Get();
    if (!name || !name->gameObject()->activeInHierarchy() || name->text().empty()) continue;
    ++battleNames;
    const engine::TextGenerator& laid = name->cachedTextGenerator();
    EXPECT_EQ(laid.lines().size(), 1u) << name->text();
    EXPECT_GE(laid.fontSizeUsedForBestFit(), 30.0f) << name->text();
    EXPECT_LE(laid.preferredWidth(), name->rectTransform()->rect().width + 1e-3f) << name->text();
    // Its figures, crowns and halved-stamina mark read as the stage select's entry does: each
    // figure after its caption, the crowns as the crown pictures, the mark in words.
    const auto shows = [](engine::GameObject* under, const std::vector<std::string>& id) {
      const std::string word = CLocalizationManager::GetString(id);
      for (engine::Text* t : under->GetComponentsInChildren<engine::Text>(false))
        if (t->text() == word) return true;
      return false;
    };
    for (const std::vector<std::string>& caption :
         {std::vector<std::string>{"StageMap", "TeamLevel"}, std::vector<std::string>{"StageDetail", "Stamina"}})
      EXPECT_TRUE(shows(entry->Battle_Transforms.Get(), caption)) << caption.back() << " has no caption on " << name->text();
    ASSERT_EQ(entry->Battle_Star.size(), static_cast<size_t>(CL_StageSelect_StageList_ListItem::kStarCount)) << name->text();
    for (const auto& star : entry->Battle_Star) {
      ASSERT_TRUE(star) << name->text();
      EXPECT_TRUE(star->GetSpriteName() == CL_StageSelect_StageList_ListItem::BattleSprite_Star_On ||
                  star->GetSpriteName() == CL_StageSelect_StageList_ListItem::BattleSprite_Star_Off)
          << star->GetSpriteName();
      EXPECT_EQ(star->gameObject()->GetComponent<engine::Text>(), nullptr) << "a crown drawn as a text";
    }
    if (engine::GameObject* half = entry->StaminaHalf_Transform.Get(); half && half->activeInHierarchy())
      EXPECT_TRUE(shows(half, {"StageMap", "StaminaHalved"})) << "the halved-stamina mark says nothing";
  }
  EXPECT_GT(battleNames, 0u) << "the story's battle stage shows its name";

  // The stage select reads a chapter: the one that holds the stage, scrolled to the stage.
  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_C1S4");
  ASSERT_TRUE(stage);
  auto jump = CL_UnitDetail::StoryStageParams(*stage);
  ASSERT_TRUE(jump);
  EXPECT_EQ(jump->GetString("Chapter", ""), "_Chapter_1");
  EXPECT_EQ(jump->GetString("LastChapterStageId", ""), "_Stage_C1S4");
  EXPECT_EQ(jump->GetString("StageLevel", ""), "NORMAL");
  EXPECT_TRUE(jump->GetBoolean("Animated", false));
  CB_ChapterStageData stray;
  stray.m_id = "_Stage_Nowhere";
  EXPECT_FALSE(CL_UnitDetail::StoryStageParams(stray)) << "a stage no chapter holds opens nothing";

  // Owned by nobody, or shown in the box, the unit has no story of the player's, and the section
  // under the story takes its place.
  ASSERT_LT(story + 1, panel->Pages.size());
  const float storyTop = panel->Pages[story]->anchoredPosition().y;
  const float belowTop = panel->Pages[story + 1]->anchoredPosition().y;
  CL_UnitDetailPage::GotToUnitDetailWithoutOwner("_Unit_Aria", CUnitLevel(60, 5, 5, 5, 10, 2, 1, 5));
  StepFrames(3);
  EXPECT_FALSE(panel->haveStory);
  EXPECT_FALSE(Active(panel->StoryPage));
  EXPECT_FALSE(Active(panel->NextPageBtns[story]));
  EXPECT_FLOAT_EQ(panel->Pages[story + 1]->anchoredPosition().y, storyTop);
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", nullptr, 0);
  StepFrames(3);
  EXPECT_FLOAT_EQ(panel->Pages[story + 1]->anchoredPosition().y, belowTop) << "the story back, the section returns";
  panel->ShouldShowStoryContent = false;
  CL_UnitDetailPage::GotToUnitDetail("_Unit_Aria", "", nullptr, 0);
  StepFrames(3);
  EXPECT_FALSE(panel->haveStory);
  panel->ShouldShowStoryContent = true;
}

// The 2D art is the unit's own picture from the content, at its own size where the picture's
// unit-page point puts it; the image button opens the art viewer on that picture, fitted to the
// viewer's limit. A picture the content lacks leaves the art blank, with one warning.
TEST_F(UnitDetailPageTest, TheViewerHidesTheColumnAndModelUntilAMomentAfterBackAndTheAddressKeepsThePanelsState) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_TRUE(panel->LeftAnimWrap && panel->Unit3DWrap2 && panel->Unit3DWrapCollider);
  // What the page records stands in the history entry, so Back restores it.
  auto recorded = [&] { return History().CurrentUrl().cson; };
  EXPECT_TRUE(recorded()->GetBoolean("ShowStat1", false)) << "a missing value counts as false, so the default true is kept";
  EXPECT_EQ(recorded()->GetInt("SkillTab", -1), 0) << "a missing tab counts as -1";
  page->setPagingCurrentPage(2);
  page->showStat1(false);
  page->showSkillTab(3);
  EXPECT_EQ(recorded()->GetInt("Page", 0), 2);
  EXPECT_FALSE(recorded()->GetBoolean("ShowStat1", true));
  EXPECT_EQ(recorded()->GetInt("SkillTab", -1), 3);
  EXPECT_EQ(panel->currentPage, 2);

  auto hidden = [&] {
    return !panel->LeftAnimWrap->activeSelf() && !panel->Unit3DWrap2->activeSelf() && !panel->Unit3DWrapCollider->raycastTarget();
  };
  auto back = [&] {
    return panel->LeftAnimWrap->activeSelf() && panel->Unit3DWrap2->activeSelf() && panel->Unit3DWrapCollider->raycastTarget();
  };
  panel->InspectImage->SimulateClickOnce();
  StepFrames(3);
  // The viewer fades in over the detail.
  auto* fade = panel->ImageInspector->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(fade, nullptr);
  EXPECT_GT(fade->alpha(), 0.0f);
  EXPECT_LT(fade->alpha(), 1.0f) << "still fading in";
  StepFrames(2);
  ASSERT_EQ(History().CurrentUrl().url, std::string(CL_UnitDetailPage::kAddress) + "/ImageInspector");
  EXPECT_TRUE(hidden()) << "nothing of the panel shows through the viewer or takes its touches";
  // The detail's own opening had a return of these parts due: it does not undo the viewer's hiding.
  StepSeconds(panel->ImageInspectorHiddenComponentsEnableDelay);
  EXPECT_TRUE(hidden()) << "still hidden under the viewer";
  CLobbyManager::Instance()->UrlBack();
  StepFrames(3);
  EXPECT_EQ(History().CurrentUrl().url, CL_UnitDetailPage::kAddress);
  EXPECT_TRUE(hidden()) << "they come back after the panel's delay, not at once";
  EXPECT_TRUE(panel->ImageInspector->gameObject()->activeSelf()) << "the viewer fades out rather than vanishing";
  EXPECT_LT(fade->alpha(), 1.0f);
  StepSeconds(panel->ImageInspectorHiddenComponentsEnableDelay);
  EXPECT_TRUE(back());
  EXPECT_EQ(panel->currentPage, 2) << "Back sets the detail up again on the recorded section";
}

TEST_F(UnitDetailPageTest, TheLightConeOfTheShownModeFadesInOverASecondAndTheOtherOut) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_TRUE(panel->SpotLightFor2D && panel->SpotLightFor3D);
  const struct {
    bool show2D;
  } modes[] = {{false}, {true}, {false}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.show2D);
    page->show2D(m.show2D);
    StepSeconds(0.5);
    const float lit = (m.show2D ? panel->SpotLightFor2D : panel->SpotLightFor3D)->color().a;
    const float dark = (m.show2D ? panel->SpotLightFor3D : panel->SpotLightFor2D)->color().a;
    EXPECT_GT(lit, 0.0f);
    EXPECT_LT(lit, 1.0f) << "halfway through the fade";
    EXPECT_LT(dark, 1.0f);
    StepSeconds(0.6);
    EXPECT_EQ((m.show2D ? panel->SpotLightFor2D : panel->SpotLightFor3D)->color().a, 1.0f);
    EXPECT_EQ((m.show2D ? panel->SpotLightFor3D : panel->SpotLightFor2D)->color().a, 0.0f);
  }
}

// A picture that asks for its live form: the still art gives way to the rig, drawn by the panel's
// renderer into the texture its display shows and placed by the picture's own point; the next
// unit's still picture takes the renderer and display off again.
TEST_F(UnitDetailPageTest, TheArtMayBeItsLiveRigDrawnIntoATexture) {
  CAssetLoader::CleanCache();
  auto* cache = engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  auto first = CDatabase::Unit().GetData(owned[0])->UnitAsset();
  ASSERT_TRUE(first);
  auto animated = std::make_shared<CSpriteAsset>();
  animated->name = first->FullImageAssetId;
  animated->Image = std::make_shared<engine::Sprite>();
  animated->useLive2DForFullImage = true;
  animated->live2DPrefabLoadID = "TowerCrown";
  animated->livePrefab2DTransformScale = {2.0f, 2.0f, 2.0f};
  CSpriteAsset::PointData live;
  live.Key = CSpriteAsset::UNIT_DETAIL_LIVE2D_TRANSFORM;
  live.Position = {10.0f, -20.0f, 0.0f};
  animated->Points.push_back(live);
  cache->setObject<CSpriteAsset>(first->FullImageAssetId, animated);

  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", &owned, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  QvGenericRTRenderer* renderer = panel->live2DRenderer.Get();
  engine::RawImage* display = panel->live2DDisplayUI.Get();
  ASSERT_NE(renderer, nullptr) << "the detail's template lays out the live art";
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(StepUntil([&] { return renderer->spawnedGO.Get() != nullptr; }));
  EXPECT_FALSE(panel->FullImageRenderer->enabled()) << "the still art gives way";
  EXPECT_TRUE(renderer->enabled());
  EXPECT_TRUE(display->enabled());
  ASSERT_NE(renderer->renderTexture, nullptr);
  EXPECT_EQ(display->renderTexture(), renderer->renderTexture);
  EXPECT_EQ(renderer->spawnedGO->transform()->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(display->transform()->localPosition(), (engine::Vector3{10.0f, -20.0f, 0.0f})) << "placed by the picture's point";

  // The next unit's picture is a still one.
  ASSERT_TRUE(panel->BtnRight);
  panel->BtnRight.Get()->SimulateClickOnce();
  ASSERT_TRUE(StepUntil([&] { return panel->FullImageRenderer->enabled() && panel->FullImageRenderer->sprite(); }));
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(display->enabled());
}

// The sample's live picture, on the road the client takes: Cael's picture asks for its rig, which
// the detail's renderer draws into the texture its display shows, from the rig's own layers; the
// figure breathes from its feet and its head nods.
TEST_F(UnitDetailPageTest, TheSamplesLivePictureIsDrawnFromItsLayersAndMoves) {
  if (engine::GameObject::FindObjectsOfType<CPerSceneCache>(true).empty())
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  const std::string unit = "_Unit_Cael";
  ASSERT_NE(std::find(owned.begin(), owned.end(), unit), owned.end()) << "a new player owns the unit";
  CL_UnitDetailPage::GotToUnitDetail(unit, "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  QvGenericRTRenderer* renderer = panel->live2DRenderer.Get();
  engine::RawImage* display = panel->live2DDisplayUI.Get();
  ASSERT_TRUE(renderer && display);
  QvLivePictureRig* rig = nullptr;
  ASSERT_TRUE(StepUntil([&] {
    engine::GameObject* spawned = renderer->spawnedGO.Get();
    rig = spawned ? spawned->GetComponent<QvLivePictureRig>() : nullptr;
    if (!rig || rig->layers.empty()) return false;
    for (const auto& layer : rig->layers)
      if (!layer.renderer || !layer.renderer->sprite() || !layer.renderer->sprite()->texture) return false;
    return true;
  })) << "the rig comes with its picture, each layer with its own pixels";
  EXPECT_FALSE(panel->FullImageRenderer->enabled()) << "the still art gives way";
  EXPECT_TRUE(display->enabled());
  EXPECT_EQ(display->transform()->localPosition(), engine::Vector3(0.0f, -60.0f, 0.0f)) << "where the still picture stands";

  // Drawn: the figure's robe in the middle of the texture, the clear around it letting the page show.
  engine::RenderPipeline::RequestPixels();
  Step();
  engine::RenderTexture* texture = renderer->renderTexture;
  ASSERT_NE(texture, nullptr);
  const engine::PixelBuffer& px = texture->buffer();
  const engine::Color32 robe = px.Get(px.width() / 2, px.height() / 2);
  EXPECT_EQ(robe.a, 255);
  EXPECT_GT(robe.g, robe.r) << "his green robe, not the lobby's scene behind the rig";
  EXPECT_GT(robe.g, robe.b);
  EXPECT_EQ(px.Get(4, 4).a, 0);
  EXPECT_EQ(px.Get(px.width() - 4, px.height() - 4).a, 0);

  // Moving: the node at the feet keeps its place while its height breathes; the head's node moves.
  ASSERT_EQ(rig->motions.size(), 2u);
  engine::Transform* feet = rig->motions[0].target.Get();
  engine::Transform* head = rig->motions[1].target.Get();
  ASSERT_TRUE(feet && head);
  const engine::Vector3 standing = feet->localPosition();
  float lowest = 1e9f, highest = -1e9f, shortest = 1e9f, tallest = -1e9f;
  for (int i = 0; i < 240; ++i) {
    Step();
    EXPECT_EQ(feet->localPosition(), standing);
    lowest = std::min(lowest, head->localPosition().y);
    highest = std::max(highest, head->localPosition().y);
    shortest = std::min(shortest, feet->localScale().y);
    tallest = std::max(tallest, feet->localScale().y);
  }
  EXPECT_GT(highest - lowest, 0.03f) << "the head nods";
  EXPECT_GT(tallest - shortest, 0.01f) << "the body breathes";
  EXPECT_LT(tallest, 1.05f) << "gently";
}

TEST_F(UnitDetailPageTest, TheArtIsTheUnitsPictureAndTheImageButtonOpensTheViewerOnIt) {
  // Pictures come through the scene's cache, as in the lobby's scene.
  if (engine::GameObject::FindObjectsOfType<CPerSceneCache>(true).empty())
    engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_TRUE(panel->FullImageRenderer && panel->InspectImage && panel->ImageInspector);
  EXPECT_TRUE(panel->IsShowing2D()) << "the address's default shows the art";
  auto asset = CDatabase::Unit().GetData(owned[0])->UnitAsset();
  ASSERT_TRUE(asset);
  const std::string picture = asset->FullImageAssetId;
  EXPECT_EQ(panel->FullImageAssetId(), picture);
  engine::Image* art = panel->FullImageRenderer.Get();
  ASSERT_TRUE(StepUntil([&] { return art->sprite() && art->sprite()->texture; })) << "the sample's picture carries pixels";
  EXPECT_EQ(art->sprite()->name, picture);
  const engine::Vector2 size{art->sprite()->rect.width, art->sprite()->rect.height};
  EXPECT_GT(size.x, 0.0f);
  auto* rect = dynamic_cast<engine::RectTransform*>(art->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->sizeDelta(), size) << "shown at its own size";
  EXPECT_EQ(art->transform()->localPosition(), engine::Vector3(0.0f, -60.0f, 0.0f)) << "the picture's unit-page point";
  EXPECT_EQ(art->color(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));

  panel->InspectImage->SimulateClickOnce();
  StepFrames(5);
  EXPECT_EQ(History().CurrentUrl().url, std::string(CL_UnitDetailPage::kAddress) + "/ImageInspector");
  CL_UnitDetail_ImageInspector* viewer = panel->ImageInspector.Get();
  EXPECT_TRUE(viewer->gameObject()->activeInHierarchy());
  EXPECT_EQ(viewer->ImageAssetId(), picture);
  engine::Image* shown = viewer->ImageRenderer.Get();
  ASSERT_TRUE(StepUntil([&] { return shown->sprite() && shown->sprite()->texture; }));
  auto* shownRect = dynamic_cast<engine::RectTransform*>(shown->transform());
  EXPECT_FLOAT_EQ(std::max(shownRect->sizeDelta().x, shownRect->sizeDelta().y), 4000.0f);
  CLobbyManager::Instance()->UrlBack();
  StepFrames(5);
  EXPECT_EQ(History().CurrentUrl().url, CL_UnitDetailPage::kAddress);

  engine::LogCapture capture;
  asset->FullImageAssetId = "full_NoSuchPicture";
  struct Restore {
    std::shared_ptr<CB_UnitAsset> asset;
    std::string picture;
    ~Restore() { asset->FullImageAssetId = picture; }
  } restore{asset, picture};
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  ASSERT_NE(Opened(), nullptr);
  StepFrames(10);
  EXPECT_EQ(art->sprite(), nullptr) << "the previous picture does not stand in";
  EXPECT_EQ(art->color().a, 0.0f);
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "found no picture full_NoSuchPicture"), 1u);
}

TEST_F(UnitDetailPageTest, TheSkillBoxShowsTheActiveSkillsCostOnItsDial) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_SkillBox* box = page->UnitDetail->SkillBox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->activeSet);
  CB_CostView* dial = box->ActiveSkillCostView.Get();
  ASSERT_NE(dial, nullptr);
  EXPECT_TRUE(dial->gameObject()->activeSelf());
  engine::Transform* cost = box->transform()->Find("Active/Cost");
  ASSERT_NE(cost, nullptr);
  const std::string sp = cost->gameObject()->GetComponent<engine::Text>()->text();
  ASSERT_FALSE(sp.empty());
  ASSERT_TRUE(dial->BarSpriteAssigner && dial->BarSpriteAssigner->TargetImage);
  EXPECT_NEAR(dial->BarSpriteAssigner->TargetImage->fillAmount(), std::stof(sp) / CB_CostView::kSteps, 1e-4f)
      << "the dial fills by the skill points";
}

TEST_F(UnitDetailPageTest, TheSkillBoxFillsFromAnOwnedUnitByItsIdAsThePanelDoes) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  CL_SkillBox* box = panel->SkillBox.Get();
  ASSERT_NE(box, nullptr);
  const char* paths[] = {"Active/Title", "Active/Desc", "Passive/Title", "Property/Title", "Break/Title", "Defense/Title"};
  for (const auto& id : owned) {
    SCOPED_TRACE(id);
    auto inv = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(id, true);
    ASSERT_TRUE(inv);
    ASSERT_TRUE(panel->SetUpUnit(id, "", 0, manager));
    std::vector<std::string> shown;
    for (const char* path : paths) shown.push_back(box->Text(path));
    // Another unit in between, so that the overload must write every text itself.
    ASSERT_TRUE(box->SetUnit(id == owned[0] ? owned[1] : owned[0],
                             *CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(id == owned[0] ? owned[1] : owned[0], true)));
    ASSERT_TRUE(box->SetUnit(id, *inv));
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(box->Text(paths[i]), shown[i]) << paths[i];
    EXPECT_EQ(box->UnitData()->m_level.m_SkillLevel, inv->SkillLevel()) << "at the owned unit's own levels";
  }
  // The active skill's charge and action tags: an enemy's look or a playable unit's.
  ASSERT_TRUE(box->ChargeDetailSprite && box->ActionDetailSprite);
  // No enemy of the sample has an active skill: the playable unit's data stands in, read as an enemy's.
  auto playable = CDatabase::Unit().GetUnitDataWithLevel(owned[0], nullptr);
  ASSERT_TRUE(playable);
  auto enemy = std::make_shared<CB_UnitData>(*playable);
  enemy->m_class = {"Enemy"};
  const struct {
    std::shared_ptr<CB_UnitData> data;
    const char* charge;
    const char* action;
  } looks[] = {{enemy, "UI_SkillBox_ChargeDetail_Enemy", "UI_SkillBox_ActionDetail_Enemy"},
               {playable, "UI_SkillBox_ChargeDetail_NonEnemy", "UI_SkillBox_ActionDetail_NonEnemy"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.charge);
    box->SetUnit(look.data);
    ASSERT_TRUE(box->activeSet);
    EXPECT_EQ(box->ChargeDetailSprite->GetSpriteName(), look.charge);
    EXPECT_EQ(box->ActionDetailSprite->GetSpriteName(), look.action);
  }
  engine::LogCapture capture(false);
  const std::string before = box->Text("Active/Title");
  auto inv = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByUnitId(owned[0], true);
  EXPECT_FALSE(box->SetUnit("_Unit_NobodyHasThis", *inv));
  EXPECT_EQ(box->Text("Active/Title"), before) << "an id without data leaves the boxes as they were";
}

TEST_F(UnitDetailPageTest, TheActiveSkillsFactsGridShowsItsDamageTargetsAreaAndReachAndHidesWithoutASkill) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_SkillBox* box = page->UnitDetail->SkillBox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->activeSet);
  CActionDescription* grid = box->ActionDescription.Get();
  ASSERT_NE(grid, nullptr) << "the detail's skill box lays out the facts grid";
  EXPECT_TRUE(grid->gameObject()->activeSelf());

  // The skill the box shows: the unit's first action of the skill category.
  std::vector<std::string> actions;
  if (box->UnitObject())
    for (const auto& s : box->UnitObject()->m_skill)
      if (s) actions.push_back(s->Actionid);
  if (actions.empty())
    for (const auto& e : box->UnitData()->m_param->GetArray("Skill")->Elements())
      if (e && e->RawObject()) actions.push_back(e->RawObject()->GetString("ActionId", ""));
  std::shared_ptr<CB_ActionData> skill;
  for (const std::string& id : actions)
    if (auto ad = CDatabase::Action().GetData(id); ad && ad->m_category == EActionCategory::SKILL) {
      skill = ad;
      break;
    }
  ASSERT_TRUE(skill);
  auto shown = [](const auto& ref) { return ref && ref->gameObject()->activeSelf(); };
  const int caps = shown(grid->PhyDamageCap) + shown(grid->MagDamageCap) + shown(grid->EleDamageCap) + shown(grid->HealDamageCap);
  EXPECT_EQ(caps, 1) << "one damage family's caption";
  const int numbers = shown(grid->PhysicalDamage) + shown(grid->MagicDamage) + shown(grid->ElementalDamage) +
                      shown(grid->Heal) + shown(grid->EmptyNumber);
  EXPECT_EQ(numbers, 1) << "one number, or the placeholder";
  for (const auto* side : {&grid->TargetAlly, &grid->TargetEnemy}) {
    ASSERT_TRUE((*side)[0] && (*side)[1]) << "both marks of a side are found below the grid";
    EXPECT_NE((*side)[0]->activeSelf(), (*side)[1]->activeSelf()) << "a side is either targeted or not";
  }
  auto area = CActionReader::ReadAreaInfo(*skill->m_param()->GetObject("Area"));
  ASSERT_TRUE(area);
  const auto sides = CActionDescription::TargetSides(area->targetType);
  EXPECT_TRUE(grid->TargetAlly[static_cast<size_t>(sides.first)]->activeSelf());
  EXPECT_TRUE(grid->TargetEnemy[static_cast<size_t>(sides.second)]->activeSelf());
  ASSERT_TRUE(grid->TargetActionDistanceValue);
  const std::string reach = grid->TargetActionDistanceValue->text();
  EXPECT_FALSE(reach.empty());
  EXPECT_EQ(reach.find("ActionDesc"), std::string::npos) << "the sample has a text for every reach grade: " << reach;
  ASSERT_TRUE(grid->Bonus);
  EXPECT_EQ(grid->Bonus->text().find("StatBonus"), std::string::npos) << grid->Bonus->text();
  // The unit's class emblem among the skill's classes shows the common atlas's picture.
  const std::string cls = box->UnitData()->DefaultClass();
  const std::pair<engine::GameObject*, const char*> icons[] = {
      {grid->SwordIcon.Get(), "Sword"}, {grid->WandIcon.Get(), "Wand"}, {grid->BookIcon.Get(), "Book"}, {grid->BowIcon.Get(), "Bow"}};
  for (const auto& [icon, name] : icons) {
    ASSERT_NE(icon, nullptr) << name;
    if (!icon->activeSelf()) continue;
    auto* assigner = icon->GetComponent<CUI_UGUIAtlasSpriteAssigner>();
    ASSERT_NE(assigner, nullptr);
    EXPECT_EQ(assigner->SpriteName(), std::string("UI_ClassIcon_") + name);
    EXPECT_TRUE(assigner->AtlasCache) << name;
  }
  EXPECT_TRUE(std::any_of(std::begin(icons), std::end(icons), [&](const auto& i) { return i.first->activeSelf() && cls == i.second; }))
      << "the unit's own class " << cls << " is among the skill's";

  // A unit whose skill list holds no skill of that category hides the grid.
  auto data = CDatabase::Unit().GetUnitDataWithLevel(owned[0], nullptr);
  ASSERT_TRUE(data);
  auto bare = std::make_shared<CB_UnitData>(*data);
  bare->m_param = data->m_param->Clone();
  bare->m_param->RemoveKey("Skill");
  box->SetUnit(bare);
  EXPECT_FALSE(box->activeSet);
  EXPECT_FALSE(grid->gameObject()->activeSelf());
  ASSERT_TRUE(box->ChargeDetailSprite && box->ActionDetailSprite);
  EXPECT_EQ(box->ChargeDetailSprite->GetSpriteName(), "UI_SkillBox_ChargeDetail_NonEnemy") << "no blank tag without a skill";
  EXPECT_EQ(box->ActionDetailSprite->GetSpriteName(), "UI_SkillBox_ActionDetail_NonEnemy");
}

TEST_F(UnitDetailPageTest, LeavingTheDetailCutsTheUnitsLine) {
  CUI_URL::Go("Lobby/Team/UnitList", nullptr);
  StepFrames(30);
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CAudioManager* audio = CGlobalManager::AudioManager();
  ASSERT_NE(audio, nullptr);
  auto line = std::make_shared<engine::AudioClip>(engine::AudioClip{"line", 30.0f});
  audio->PlayVoice(line);
  // A line of the model, on the viewer's own channel, sounds beside it.
  CL_UnitDetail_3DController* viewer = page->UnitDetail ? page->UnitDetail->Unit3DController.Get() : nullptr;
  ASSERT_TRUE(viewer && viewer->playCVAudioSource);
  engine::AudioSourceComponent* model = viewer->playCVAudioSource.Get();
  model->clip(line);
  model->Play();
  StepFrames(2);
  ASSERT_TRUE(audio->audioSource_Voice.isPlaying()) << "the line sounds on the detail";
  ASSERT_TRUE(model->isPlaying());
  manager->UrlBack();
  // Both end as the player leaves, not once the page has played its hide.
  ASSERT_TRUE(StepUntil([&] { return !audio->audioSource_Voice.isPlaying(); }));
  EXPECT_FALSE(model->isPlaying()) << "the model's line outlived the leave";
  ASSERT_TRUE(StepUntil([&] { return !page->gameObject()->activeSelf() && !manager->IsAnyPageLoading(); }));
  EXPECT_FALSE(audio->audioSource_Voice.isPlaying());
  EXPECT_FALSE(model->isPlaying());
  // Once is enough: the next line elsewhere sounds on.
  audio->PlayVoice(line);
  CUI_URL::Go("Lobby/Team", nullptr);
  StepFrames(10);
  EXPECT_TRUE(audio->audioSource_Voice.isPlaying());
}

TEST_F(UnitDetailPageTest, TheArtViewerOpensByItsAddressOverTheUnitAndATapGoesBack) {
  CL_UnitDetailPage::GotToUnitDetail(owned[0], "", nullptr, 0);
  CL_UnitDetailPage* page = Opened();
  ASSERT_NE(page, nullptr);
  CL_UnitDetail* panel = page->UnitDetail.Get();
  ASSERT_TRUE(panel->ImageInspector);
  CL_UnitDetail_ImageInspector* viewer = panel->ImageInspector.Get();
  EXPECT_FALSE(viewer->gameObject()->activeSelf()) << "closed until its address opens it";

  // A picture the content lacks: the viewer still opens (empty) and the unit stays set up.
  auto params = std::make_shared<CSON>();
  params->SetString("ImageAssetId", "full_NoSuchPicture");
  CUI_URL::Go(std::string(CL_UnitDetailPage::kAddress) + "/ImageInspector", params);
  StepFrames(5);
  EXPECT_TRUE(viewer->gameObject()->activeInHierarchy());
  EXPECT_EQ(viewer->ImageAssetId(), "full_NoSuchPicture");
  EXPECT_EQ(panel->UnitId(), owned[0]);
  ASSERT_TRUE(viewer->DSArea && viewer->DSArea->enabled());
  EXPECT_NEAR(viewer->ImageRenderer->transform()->localEulerAngles().z, 90.0f, 0.01f) << "the picture lies on its side";
  // The lobby's menus give the picture the screen: right part, centre bar, back button and bottom
  // menu button; back on the detail they are as the detail has them.
  auto menus = [&] {
    CL_TopMenu* top = manager->TopMenu.Get();
    CL_BottomMenu* bottom = manager->BottomMenu.Get();
    EXPECT_TRUE(top && top->BackButton && bottom);
    return std::vector<bool>{top && top->IsShowed(), top && top->IsShowedBar(), top && top->BackButton && top->BackButton->IsShowed(),
                             bottom && bottom->IsShowMenuButton()};
  };
  EXPECT_EQ(menus(), std::vector<bool>(4, false));

  viewer->DSArea->OnUp.Invoke(viewer->DSArea.Get());
  StepFrames(5);
  EXPECT_EQ(History().CurrentUrl().url, CL_UnitDetailPage::kAddress) << "the tap went back to the detail";
  EXPECT_EQ(menus(), (std::vector<bool>{false, true, true, true}));
  EXPECT_TRUE(StepUntil([&] { return !viewer->gameObject()->activeSelf(); }));

  // Shown and hidden through its one clip: backwards to show, forwards to hide, or jumped to an end.
  const struct {
    bool show, animated;
    float speed, time;
  } clips[] = {{true, true, -1.0f, -1.0f}, {false, true, 1.0f, -1.0f}, {true, false, 0.0f, 0.0f}, {false, false, 0.0f, 1.0f}};
  for (const auto& c : clips) {
    SCOPED_TRACE(std::to_string(c.show) + std::to_string(c.animated));
    viewer->Show(c.show, c.animated);
    ASSERT_NE(viewer->Anim(), nullptr);
    if (c.animated) EXPECT_EQ(viewer->Anim()->speed(), c.speed);
    else EXPECT_NEAR(viewer->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.time, 1e-4f);
    EXPECT_TRUE(StepUntil([&] { return viewer->gameObject()->activeSelf() == c.show; }));
  }
  // The page itself shows and hides the same way through its own clip.
  for (const auto& c : clips) {
    SCOPED_TRACE(std::string("page ") + std::to_string(c.show) + std::to_string(c.animated));
    page->Show(c.show, c.animated);
    ASSERT_NE(page->Anim(), nullptr);
    if (c.animated) EXPECT_EQ(page->Anim()->speed(), c.speed);
    else EXPECT_NEAR(page->animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.time, 1e-4f);
    // An animated hide switches the page off once its clip has played.
    if (!c.show && c.animated) EXPECT_TRUE(page->gameObject()->activeSelf());
    EXPECT_TRUE(StepUntil([&] { return page->gameObject()->activeSelf() == c.show; }));
  }
  page->Show(true, false);
  EXPECT_EQ(panel->UnitId(), owned[0]);
}
