// The explore explore from the sample content's template over the sample's branch rows and the
// player's branch module: the slot table of a level against the row's top level, the works'
// order, the level-up and work timers, and a level-up that runs out while the explore is open.
#include <gtest/gtest.h>

#include "assets/loading/CPerSceneCache.h"
#include "lobby/scene3d/CL_ExpeditionHouseUIPrefab.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ObjectTemplate.h"
#include "lobby/stages/CL_StageSelect_ExplorePage.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CBranch.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/views/CItemView.h"
#include "ui/views/CUnitThumbView.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using ExplorePageT = CL_StageSelect_ExplorePage;
using ExploreMode = ExplorePageT::EMode;
using ExploreRecord = CPlayerInfo::CBranch::CBranchData;
using ExploreWork = ExplorePageT::Work;
using namespace std::chrono_literals;

ExploreWork ExploreWorkEndingIn(const std::string& scheme, CTime::TimeSpan fromNow, CTime::TimeSpan needed = 1h) {
  ExploreWork w;
  w.SchemeId = scheme;
  w.UnitInvId = "inv-" + scheme;
  w.TimeNeeded = needed;
  w.StartTime = CGameServer::ServerTime() + fromNow - needed;
  return w;
}

std::shared_ptr<CBranchData> ExploreRowOfLevels(int levels) {
  auto row = std::make_shared<CBranchData>();
  row->Id = "_Branch_Test";
  for (int i = 0; i < levels; ++i) row->Level.push_back(std::make_shared<CBranchData::CBranchLevelData>());
  return row;
}

TEST(ExploreSlotTable, SlotsFollowTheLevelUpToTheRowsTopLevel) {
  struct Case {
    int rowLevels, level, works;
    std::vector<ExploreMode> expected;
  };
  const ExploreMode W = ExploreMode::WORKING, A = ExploreMode::AVAILABLE, L = ExploreMode::LOCKED;
  const std::vector<Case> cases = {
      {7, 1, 1, {W, A, L, L, L}},
      {7, 0, 0, {L, L, L, L, L}},
      {3, 3, 1, {W, A, A}},
      {7, 7, 0, {A, A, A, A, A}},
      {8, 3, 1, {}},  // a row past the slot table's seven levels gets no slots
  };
  for (const Case& c : cases) {
    ExploreRecord record;
    record.Level(c.level);
    for (int i = 0; i < c.works; ++i) record.Works.push_back(ExploreWorkEndingIn("w" + std::to_string(i), 1h));
    EXPECT_EQ(ExplorePageT::SlotModes(record, *ExploreRowOfLevels(c.rowLevels)), c.expected)
        << c.rowLevels << " levels, level " << c.level << ", " << c.works << " works";
  }
}

TEST(ExploreSlotTable, WorksAreDrawnEarliestEndFirst) {
  ExploreRecord record;
  record.Works = {ExploreWorkEndingIn("A", 3h), ExploreWorkEndingIn("B", 2h, 5h), ExploreWorkEndingIn("C", -1h), ExploreWorkEndingIn("D", 4h, 10min)};
  std::vector<std::string> order;
  for (const ExploreWork& w : ExplorePageT::WorksByEnd(record)) order.push_back(w.SchemeId);
  EXPECT_EQ(order, std::vector<std::string>({"C", "B", "A", "D"}));
}

TEST(ExploreSlotTable, TimesLeftPrintEveryHour) {
  using T = CL_StageSelect_ExplorePage_WorkListItem;
  EXPECT_EQ(T::FormatTimeLeft(123h + 4min + 5s), "123:04:05");
  EXPECT_EQ(T::FormatTimeLeft(59min + 59s + 999ms), "00:59:59");
  EXPECT_EQ(T::FormatTimeLeft(-5s), "00:00:00");
}

class ExplorePageTest : public stage_testing::StageSelectFixture {
 protected:
  void SetUp() override {
    StageSelectFixture::SetUp();
    lobby_testing::WriteContentTemplate(resources_.path(), "_StageSelect_ExplorePage");
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("_StageSelect_ExplorePage");
    ASSERT_TRUE(tpl);
    explore = tpl->Instantiate(manager->transform())->GetComponent<ExplorePageT>();
    ASSERT_NE(explore, nullptr);
    offset_ = CGameServer::ServerTimeOffset();
  }
  void TearDown() override {
    CGameServer::SetServerTimeOffset(offset_);
    if (CPlayerInfo* p = CGlobalManager::PlayerInfo()) p->Branch()->ClearBranchCache();
    StageSelectFixture::TearDown();
  }
  void Open(const std::string& branch) {
    auto param = std::make_shared<CSON>();
    param->SetString("BranchId", branch);
    explore->Go("Lobby/StageSelect/Main/Explore", "", param);
    StepFrames(2);
  }
  std::vector<ExploreMode> Slots() {
    std::vector<ExploreMode> modes;
    for (int32_t i = 0; i < explore->Worklist->ItemCount(); ++i) modes.push_back(explore->Worklist->GetElement(i)->Mode());
    return modes;
  }
  ExplorePageT* explore = nullptr;
  std::chrono::milliseconds offset_{0};
};

TEST_F(ExplorePageTest, ALevelUpThatRunsOutOpensItsSlotWithinSixFramesWithoutARequest) {
  // The coast base has three levels; level 2 gives two slots, level 3 three.
  auto record = std::make_shared<ExploreRecord>();
  record->BranchId = "_Branch_01";
  record->Level(2);
  record->LevelUpStartTime = CGameServer::ServerTime() - 1h;
  record->LevelUpTimeNeeded = 1h + 1min;
  record->Works.push_back(ExploreWorkEndingIn("_BWS_01_01", 30min, 2h));
  CPlayerInfo::CUnitInventory::SavedUnit owned;
  owned.InvId = "inv-aria";
  owned.UnitId = "_Unit_Aria";
  CGlobalManager::PlayerInfo()->UnitInventory()->CacheUnit(owned);
  const auto sent = CGlobalManager::PlayerInfo()->UnitInventory()->GetUnitByInvId("inv-aria");
  ASSERT_TRUE(sent);
  record->Works.back().UnitInvId = sent->InvId();
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  Open("_Branch_01");
  EXPECT_EQ(Slots(), std::vector<ExploreMode>({ExploreMode::WORKING, ExploreMode::AVAILABLE, ExploreMode::LOCKED}));
  EXPECT_TRUE(explore->LevelUpTime->gameObject()->activeSelf());
  EXPECT_EQ(explore->LevelUpText->text(), "Levelling up");
  EXPECT_EQ(explore->ExploreCountText->text(), "Works 1 / 2");
  ASSERT_NE(explore->HouseAssigner.Get(), nullptr);
  EXPECT_EQ(explore->HouseAssigner->GetSpriteName(), "ExploreHouse_2");
  const std::string timeLeft = explore->LevelUpTime->text();
  EXPECT_TRUE(timeLeft == "00:01:00" || timeLeft == "00:00:59") << timeLeft;
  auto* working = explore->Worklist->GetElement(0);
  EXPECT_TRUE(working->InProgressMode->activeSelf());
  // The unit sent shows as its thumbnail in the small frame; the free slot shows none.
  ASSERT_TRUE(working->UnitThumb);
  EXPECT_TRUE(working->UnitThumb->gameObject()->activeSelf());
  ASSERT_TRUE(working->UnitThumb->UnitData());
  EXPECT_EQ(working->UnitThumb->UnitData()->m_id, sent->UnitId);
  EXPECT_EQ(working->UnitThumb->FrameSize(), CUnitThumbView::EFrameSize::SMALL);
  ASSERT_TRUE(working->UnitThumb->SmallFrame.size() == 1 && working->UnitThumb->SmallFrame[0]);
  EXPECT_TRUE(working->UnitThumb->SmallFrame[0]->activeSelf());
  EXPECT_NE(working->UnitThumb.Get(), explore->Worklist->GetElement(1)->UnitThumb.Get()) << "each slot its own";
  EXPECT_FALSE(explore->Worklist->GetElement(1)->UnitThumb->gameObject()->activeSelf());
  EXPECT_NEAR(working->inProgressProgressBar->fillAmount(), 0.75f, 0.01f);

  CGameServer::SetServerTimeOffset(offset_ + std::chrono::milliseconds(2min));
  StepFrames(6);
  EXPECT_EQ(explore->branchLevel, 3);
  EXPECT_FALSE(explore->LevelUpTime->gameObject()->activeSelf());
  EXPECT_EQ(explore->LevelUpText->text(), "Top level");
  EXPECT_EQ(Slots(), std::vector<ExploreMode>({ExploreMode::WORKING, ExploreMode::AVAILABLE, ExploreMode::AVAILABLE}));
  EXPECT_EQ(explore->ExploreCountText->text(), "Works 1 / 3");
  // The house grows with the level.
  EXPECT_EQ(explore->HouseAssigner->GetSpriteName(), "ExploreHouse_3");
}

// The tutorial reaches the level-up button and each slot's add, boost and collect buttons of the
// shipped page by their ids, each reference driving the button the slot listens to.
TEST_F(ExplorePageTest, TheTutorialReferencesNameTheLevelUpAndEachSlotsButtonsByPlace) {
  auto record = std::make_shared<ExploreRecord>();
  record->BranchId = "_Branch_01";
  record->Level(2);
  record->Works.push_back(ExploreWorkEndingIn("_BWS_01_01", 30min, 2h));
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  Open("_Branch_01");
  ASSERT_GE(explore->Worklist->ItemCount(), 2);
  auto* first = explore->Worklist->GetElement(0);
  auto* second = explore->Worklist->GetElement(1);
  engine::Transform* levelUp = explore->transform()->Find("Content/LevelUp");
  ASSERT_NE(levelUp, nullptr);
  struct Case {
    IUI_Button* button;
    const char* id;
  } cases[] = {
      {levelUp->gameObject()->GetComponent<CUI_UGUIButton>(), "Explore_LevelUpButton"},
      {first->AvailableBtn.Get(), "Explore_AddWork0Btn"},
      {first->BoostBtn.Get(), "Explore_WorkScheme0_BoostBtn"},
      {first->CollectBtn.Get(), "Explore_WorkScheme0_GetAllBtn"},
      {second->AvailableBtn.Get(), "Explore_AddWork1Btn"},
      {second->BoostBtn.Get(), "Explore_WorkScheme1_BoostBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(c.button, nullptr);
    auto* ref = c.button->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->ID, c.id);
    EXPECT_EQ(ref->Button(), c.button);
  }
}

// The shipped page's house picture: the chapter's background and road from its look, the house of
// the base's level and a walker more than the level; a level-up redraws them.
TEST_F(ExplorePageTest, TheHousePictureShowsTheChaptersLookTheLevelsHouseAndItsWalkers) {
  // The lobby scene's per-scene cache, through which the look is loaded.
  engine::GameObject::Create("SceneCache")->AddComponent<CPerSceneCache>();
  auto record = std::make_shared<ExploreRecord>();
  record->BranchId = "_Branch_01";
  record->Level(2);
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  Open("_Branch_01");
  CL_ExpeditionHouseUIPrefab* house = explore->ExpeditionHouseUIPrefab.Get();
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->ChapterVisualAssetPackageID, "CL_ExpeditionHouseUIPrefab_PerChapterDataSO_Coast");
  // The look's named stand-ins; their pixels come from the bundles, which this fixture serves none of
  // (the page walk of the real road reads the pictures drawn).
  ASSERT_TRUE(StepUntil([&] { return house->bgImage->sprite() && house->roadImage->sprite(); }));
  EXPECT_EQ(house->bgImage->sprite()->name, "explore_bg_coast");
  EXPECT_EQ(house->roadImage->sprite()->name, "explore_road_coast");
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(house->bgImage->color().a, 1.0f);
  auto shownHouses = [&] {
    std::vector<int32_t> levels;
    for (size_t i = 0; i < house->houseImages.size(); ++i)
      if (house->houseImages[i]->gameObject()->activeSelf()) levels.push_back(static_cast<int32_t>(i) + 1);
    return levels;
  };
  auto walkers = [&] {
    int32_t n = 0;
    for (int32_t i = 0; i < house->CharRenderRoot->childCount(); ++i)
      n += house->CharRenderRoot->GetChild(i)->gameObject()->GetComponent<CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic>() != nullptr;
    return n;
  };
  ASSERT_EQ(house->houseImages.size(), 7u);
  EXPECT_EQ(shownHouses(), std::vector<int32_t>{2});
  EXPECT_EQ(walkers(), 3);
  // The templates themselves never walk.
  EXPECT_FALSE(house->peopleImages.front()->gameObject()->activeInHierarchy());

  record->Level(3);
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  Open("_Branch_01");
  StepFrames(60);
  EXPECT_EQ(shownHouses(), std::vector<int32_t>{3});
  EXPECT_EQ(walkers(), 4);
}

TEST_F(ExplorePageTest, AnUnbuiltBaseOffersTheBuildAndAMissingRecordReadsAsEmpty) {
  Open("_Branch_Mountain");
  EXPECT_EQ(explore->branchId, "_Branch_Mountain");
  // The unbuilt base is named without a level.
  EXPECT_TRUE(explore->LevelText->gameObject()->activeSelf());
  EXPECT_EQ(explore->LevelText->text(), "Mountain Base");
  EXPECT_EQ(explore->LevelUpText->text(), "Build");
  EXPECT_EQ(explore->HouseAssigner->GetSpriteName(), "ExploreHouse_0");
  EXPECT_FALSE(explore->LevelUpLock->activeSelf());  // level 1 has no condition
  EXPECT_EQ(Slots(), std::vector<ExploreMode>({ExploreMode::LOCKED, ExploreMode::LOCKED}));
  EXPECT_TRUE(explore->CollectAllBtnDisabled->gameObject()->activeSelf());

  // A finished work shows its yield and leaves the mass actions enabled.
  auto record = std::make_shared<ExploreRecord>();
  record->BranchId = "_Branch_Mountain";
  record->Level(1);
  ExploreWork done = ExploreWorkEndingIn("_Work_Mountain_1", -1min);
  done.Items = {{"_Item_Herb", "item", 2}};
  record->Works.push_back(done);
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  Open("_Branch_Mountain");
  auto* finished = explore->Worklist->GetElement(0);
  EXPECT_TRUE(finished->FinishedMode->activeSelf());
  EXPECT_TRUE(finished->ItemViews[0]->gameObject()->activeSelf());
  ASSERT_TRUE(finished->ItemViews[0]->ItemData());
  EXPECT_EQ(finished->ItemViews[0]->ItemData()->m_id, "_Item_Herb");
  EXPECT_EQ(finished->ItemViews[0]->count->text(), "2");
  EXPECT_FALSE(finished->ItemViews[1]->gameObject()->activeSelf());
  EXPECT_FALSE(explore->CollectAllBtnDisabled->gameObject()->activeSelf());
  EXPECT_EQ(explore->LevelText->text(), "Mountain Base Lv. 1");
}

}  // namespace

namespace {

// The explore badge of the campaign map: the main page hangs it on the focused chapter's button
// with the base of that chapter's region, and it shows the base's state.
class ExploreBadgeTest : public ExplorePageTest {
 protected:
  CL_StageSelect_ChapterBtn_ExploreAttachment* Badge() {
    return Main() ? Main()->ExploreAttachment.Get() : nullptr;
  }
};

TEST_F(ExploreBadgeTest, TheFocusedChaptersBadgeShowsItsBasesLockTimerAndBox) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  ASSERT_NE(Main(), nullptr);
  ASSERT_EQ(Main()->FocusedChapter(), "_Chapter_1");
  CL_StageSelect_ChapterBtn_ExploreAttachment* badge = Badge();
  ASSERT_NE(badge, nullptr);
  ASSERT_NE(badge->BranchData(), nullptr) << "the first chapter lies in the coast's region";
  EXPECT_EQ(badge->BranchData()->Id, "_Branch_01");
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  EXPECT_EQ(badge->BranchName->text(), "Coast Base");
  // Not built, and its first level has no condition: open, no lock, no timer, and no "Lv. 0".
  EXPECT_FALSE(badge->BranchLevel->gameObject()->activeSelf());
  EXPECT_FALSE(badge->Locked->activeSelf());
  EXPECT_TRUE(badge->UnlockFocusGO->activeSelf());
  EXPECT_FALSE(badge->BranchLevelUpTime->gameObject()->activeSelf());
  EXPECT_FALSE(badge->Box->activeSelf());
  ASSERT_EQ(badge->HouseIcon.size(), 1u);
  ASSERT_NE(badge->HouseIcon[0].Get(), nullptr);
  EXPECT_EQ(badge->HouseIcon[0]->GetSpriteName(), "ExploreHouse_0");
  // The tutorial's explore step reaches the badge's own button.
  auto* ref = badge->gameObject()->GetComponent<QvTutorialCUIUGUIButtonRef>();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->ID, "StageSelectPage_ExploreChapterBtn");
  EXPECT_EQ(ref->Button(), badge->Button.Get());

  // A base whose first level is closed shows the lock, without the highlight.
  auto closed = std::make_shared<CBranchData>(*badge->BranchData());
  auto first = std::make_shared<CBranchData::CBranchLevelData>(*closed->Level[0]);
  first->Unlocked = {CSON::FromJSON(R"({"Clear": "_Stage_C3S1"})")};
  closed->Level[0] = first;
  badge->SetBranchData(closed);
  EXPECT_TRUE(badge->Locked->activeSelf());
  EXPECT_FALSE(badge->UnlockFocusGO->activeSelf());

  // A running build shows its timer and no lock; a work that ends shows the box within fifty
  // frames, without a request.
  auto record = std::make_shared<ExploreRecord>();
  record->BranchId = "_Branch_01";
  record->LevelUpStartTime = CGameServer::ServerTime() - 1h;
  record->LevelUpTimeNeeded = 2h;
  record->Works.push_back(ExploreWorkEndingIn("_BWS_01_01", 30s, 2h));
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(record);
  badge->SetBranchData(closed);
  EXPECT_TRUE(badge->BranchLevelUpTime->gameObject()->activeSelf());
  EXPECT_FALSE(badge->Locked->activeSelf());
  EXPECT_FALSE(badge->Box->activeSelf());
  CGameServer::SetServerTimeOffset(offset_ + std::chrono::milliseconds(1min));
  StepFrames(50);
  EXPECT_TRUE(badge->Box->activeSelf());

  // A base raised elsewhere while the map is open shows its new house within fifty frames.
  auto raised = std::make_shared<ExploreRecord>();
  raised->BranchId = "_Branch_01";
  raised->Level(3);
  CGlobalManager::PlayerInfo()->Branch()->CacheBranchData(raised);
  EXPECT_EQ(badge->HouseIcon[0]->GetSpriteName(), "ExploreHouse_0");
  StepFrames(50);
  EXPECT_EQ(badge->HouseIcon[0]->GetSpriteName(), "ExploreHouse_3");
  EXPECT_EQ(badge->BranchLevel->text(), "Lv. 3");
  EXPECT_TRUE(badge->BranchLevel->gameObject()->activeSelf());

  badge->SetBranchData(nullptr);
  EXPECT_FALSE(badge->gameObject()->activeSelf()) << "a chapter without a base has no badge";
}

}  // namespace
