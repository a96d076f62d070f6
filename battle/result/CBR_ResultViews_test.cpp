// The result scene's views over the sample game's tables: the reward list's order and reveal, the
// player's experience count-up and the level-up popups it waits for, the score panel's count and the
// unit of the match's full picture.
#include <gtest/gtest.h>

#include "battle/result/CBR_ExpViews.h"
#include "battle/result/CBR_FullImageView.h"
#include "battle/result/CBR_RewardView.h"
#include "battle/result/CBR_StageViews.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"

namespace {

// The views find their parts by path with Find, so each child must carry the exact name the view
// asks for. A part with another name raises no error; it reads as an empty text.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go;
}

// The lobby's popups as the views see them: what was asked, and popups the test ends.
class FakePopups : public IBR_LevelUpPopups {
 public:
  // Ends only when the test sets ended, so the test decides how many frames a coroutine waiting on
  // the popup goes through.
  struct FakePopup : Popup {
    bool shown = false, ended = false;
    void Show(bool show, bool) override { shown = show; }
    bool IsEnded() const override { return ended; }
  };
  // Returns without yielding, so it finishes in its first step and prepared counts the calls that
  // actually ran.
  engine::IEnumerator PreparePlayerLevelUp() override {
    ++prepared;
    co_return;
  }
  // Keeps the callback instead of calling it: the view stays in its waiting state until the test
  // calls dismiss, as if a player closed the popup.
  void PlayPlayerLevelUp(int32_t before, int32_t after, engine::Ref<engine::Transform>, std::function<void()> done) override {
    played = {before, after};
    dismiss = std::move(done);
  }
  // The slot is filled before the coroutine ends, so a caller that waits for it finds a popup
  // there.
  engine::IEnumerator Prepare(Kind, std::string, int32_t, int32_t, engine::Ref<engine::Transform>, Slot slot) override {
    *slot = std::make_shared<FakePopup>();
    co_return;
  }
  int prepared = 0;
  // The pair of -1 stands for "never played"; no account level used here can be mistaken for it.
  std::pair<int32_t, int32_t> played{-1, -1};
  std::function<void()> dismiss;
};

class ResultViewsTest : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
  }
  // A reward list with one slot template and the parts a slot reads.
  CBR_RewardView* MakeRewardView() {
    engine::GameObject* root = engine::GameObject::Create("Rewards");
    auto* view = root->AddComponent<CBR_RewardView>();
    engine::GameObject* content = Child(root, "Content");
    engine::GameObject* slot = Child(content, "Slot");
    // SetRewardList gathers the children of Content that carry this component and gives up when it
    // finds none, so the template needs it before the list is set.
    slot->AddComponent<CBR_RewardItem>();
    for (const char* part : {"Name", "Count"}) Child(slot, part)->AddComponent<engine::Text>();
    // These are bare objects without CItemView or CUnitThumbView. OnSetData then only switches
    // them on and off, which is as much as these tests look at.
    for (const char* part : {"Star", "FirstTimeReward", "ItemView", "UnitThumb"}) Child(slot, part);
    return view;
  }
  // The ASSERT returns from this helper alone. A task that doesn't finish marks the test as
  // failed, but the test body goes on with its next line.
  void Run(engine::MonoBehaviour* on, engine::IEnumerator task) { ASSERT_TRUE(RunUntilDone(on->StartCoroutine(std::move(task)))); }
  CBR_PlayerExpView* MakeExpView() {
    engine::GameObject* root = engine::GameObject::Create("PlayerExp");
    auto* view = root->AddComponent<CBR_PlayerExpView>();
    for (const char* part : {"Lv", "Gain", "Exp"}) Child(root, part)->AddComponent<engine::Text>();
    Child(Child(root, "Bar"), "Fill")->AddComponent<engine::Image>();
    return view;
  }
};

TEST_F(ResultViewsTest, TheRewardListHoldsItemsFirstThenUnitsInTheServersOrder) {
  CGlobalManager::CBattleScene::CStageResult result("_Level_C1S1", "_Stage_C1S1", "");
  result.Items.push_back({"_Item_Gold", "", 1200, "item", "firstTime", false});
  result.Items.push_back({CBR_RewardItem::IMPORTANT_ITEM, "", 3, "item", "", true});
  // Units carry no flag for being new. FromStageResult takes two break levels of zero for a new
  // unit, so Cael counts as new and Bram, with levels 1 and 2, doesn't.
  result.Units.push_back({"_Unit_Cael", 0, 0, ""});
  result.Units.push_back({"_Unit_Bram", 1, 2, ""});
  CBR_RewardView* view = MakeRewardView();
  view->SetRewardList(result);
  ASSERT_EQ(view->RewardItems.size(), 4u);
  struct Expect {
    std::string item, unit;
    bool firstTime, isNew, star;
    std::string count;
  };
  // The values follow Expect: item, unit, firstTime, isNew, star, count. 1200 gets its comma, and
  // a unit's count is an empty text, not 0.
  const Expect expected[] = {{"_Item_Gold", "", true, false, false, "1,200"},
                             {CBR_RewardItem::IMPORTANT_ITEM, "", false, true, true, "3"},
                             {"", "_Unit_Cael", false, true, false, ""},
                             {"", "_Unit_Bram", false, false, false, ""}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CBR_RewardItem* slot = view->RewardItems[i];
    EXPECT_EQ(slot->Data().itemId, expected[i].item);
    EXPECT_EQ(slot->Data().unitId, expected[i].unit);
    EXPECT_EQ(slot->Data().firstTimeReward, expected[i].firstTime);
    EXPECT_EQ(slot->isNew(), expected[i].isNew);
    EXPECT_EQ(slot->isImportantItem(), expected[i].star);
    EXPECT_EQ(slot->CountText(), expected[i].count);
    // SetRewardList leaves each slot filled but inactive; a slot that showed here would be visible
    // before its turn in the reveal.
    EXPECT_FALSE(slot->gameObject()->activeSelf()) << "the reveal shows the slot";
  }
}

// The slots stand in rows as many as the list's width holds, up to five, each its own size and
// a gap from the next: a list laid out wider or narrower than the slots keeps every slot in it.
TEST_F(ResultViewsTest, TheRewardSlotsStandInRowsTheListsWidthHolds) {
  struct Case {
    float listWidth, slotWidth, slotHeight;
    size_t perRow;
  };
  // The row length is (listWidth + 40) / (slotWidth + 40), rounded down and held between 1 and 5.
  // 1680 / 300 gives 5, 1806 / 380 gives 4, 5040 / 300 gives 16 and is cut to 5, and 240 / 380
  // gives 0 and is raised to 1, so both limits are covered.
  for (const Case& c : {Case{1640, 260, 250, 5}, Case{1766, 340, 330, 4}, Case{5000, 260, 250, 5}, Case{200, 340, 330, 1}}) {
    SCOPED_TRACE(testing::Message() << c.listWidth << " wide, slots " << c.slotWidth);
    engine::GameObject* root = engine::GameObject::CreateUI("Rewards");
    auto* rootRt = dynamic_cast<engine::RectTransform*>(root->transform());
    ASSERT_TRUE(rootRt);
    rootRt->sizeDelta(engine::Vector2(c.listWidth, 600.0f));
    auto* view = root->AddComponent<CBR_RewardView>();
    engine::GameObject* content = engine::GameObject::CreateUI("Content", root->transform());
    auto* contentRt = dynamic_cast<engine::RectTransform*>(content->transform());
    // Anchors from 0 to 1 with a zero sizeDelta stretch Content over its parent, so the width set
    // on the root is the width the view measures.
    contentRt->anchorMin(engine::Vector2(0.0f, 0.0f));
    contentRt->anchorMax(engine::Vector2(1.0f, 1.0f));
    contentRt->sizeDelta(engine::Vector2(0.0f, 0.0f));
    engine::GameObject* slot = engine::GameObject::CreateUI("Slot", content->transform());
    dynamic_cast<engine::RectTransform*>(slot->transform())->sizeDelta(engine::Vector2(c.slotWidth, c.slotHeight));
    slot->AddComponent<CBR_RewardItem>();
    for (const char* part : {"Name", "Count"}) Child(slot, part)->AddComponent<engine::Text>();
    for (const char* part : {"Star", "FirstTimeReward", "ItemView", "UnitThumb"}) Child(slot, part);
    CGlobalManager::CBattleScene::CStageResult result("_Level_C1S1", "_Stage_C1S1", "");
    // Seven rewards are more than the longest row of five, so every case wraps at least once. With
    // four to a row and slots of 340 by 330, slot 5 is in column 1 of row 1, at x 380 and y -360.
    for (int i = 0; i < 7; ++i) result.Items.push_back({"_Item_Gold", "", 10, "item", "", false});
    view->SetRewardList(result);
    ASSERT_EQ(view->RewardItems.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      auto* rt = dynamic_cast<engine::RectTransform*>(view->RewardItems[i]->transform());
      ASSERT_TRUE(rt);
      // The template keeps its default position, so the expected places are plain multiples of the
      // step with no origin added.
      EXPECT_FLOAT_EQ(rt->anchoredPosition().x, (c.slotWidth + 40.0f) * static_cast<float>(i % c.perRow)) << i;
      EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -(c.slotHeight + 30.0f) * static_cast<float>(i / c.perRow)) << i;
    }
    engine::Object::Destroy(root);
  }
}

TEST_F(ResultViewsTest, TheRevealPausesBetweenSlotsUnlessTheButtonAsksForAllAtOnce) {
  CGlobalManager::CBattleScene::CStageResult result("_Level_C1S1", "_Stage_C1S1", "");
  for (int i = 0; i < 4; ++i) result.Items.push_back({"_Item_Gold", "", 10, "item", "", false});
  CBR_RewardView* view = MakeRewardView();
  view->SetRewardList(result);
  view->StartCoroutine(view->PlayRewardItemAnimCoro());
  // The first slot shows after 0.125 s and the second 0.25 s later, at 0.375 s; the third is due
  // at 0.625 s. The number of frames has to land between those last two times for exactly two
  // slots to be out.
  StepFrames(26);  // past the first pause and the first slot's
  EXPECT_EQ(view->Revealed(), 2);
  // The request doesn't cut short a wait that is already running: the second slot's 0.25 s still
  // passes, then the last two slots appear in one step. Hence the further frames before the check.
  view->ShowRewardsInstantly(true);
  StepFrames(20);
  EXPECT_TRUE(view->AllRewardsShown());
  EXPECT_EQ(view->Revealed(), 4);

  // An empty list ends 0.125 s after the reveal starts.
  CBR_RewardView* empty = MakeRewardView();
  empty->SetRewardList(CBR_RewardView::RewardViewData{});
  empty->StartCoroutine(empty->PlayRewardItemAnimCoro());
  StepFrames(5);
  EXPECT_FALSE(empty->AllRewardsShown());
  StepFrames(5);
  EXPECT_TRUE(empty->AllRewardsShown());
}

TEST_F(ResultViewsTest, ThePlayersCountUpAdvancesEveryFrameAndJumpsOnRequest) {
  CBR_PlayerExpView* view = MakeExpView();
  const int32_t base = CPlayerInfo::GetTotalExplFromAccountLevel(2);
  // A small gain: at least one point a frame.
  view->SetLevelBefore(2, base);
  // The end values go straight into the fields, without the SetLevelAfter coroutine. The level
  // stays at 2, so the count has no level rise to announce and the frames counted are those of the
  // experience alone.
  view->_playerExpAfter = base + 5;
  view->_playerLvAfter = 2;
  engine::IEnumerator task = view->StartPlayerExpAnim();
  int frames = 0;
  while (task.MoveNext()) ++frames;
  // Each MoveNext that returns true is one frame of the count. The loop steps the coroutine by
  // hand, so five points at one a frame give exactly five.
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(view->PlayerLvUpShown());
  EXPECT_EQ(view->GainText(), "+5");

  // No gain ends at once; a request shows the end in one frame.
  CBR_PlayerExpView* none = MakeExpView();
  none->SetLevelBefore(2, base);
  none->_playerExpAfter = base;
  EXPECT_FALSE(none->StartPlayerExpAnim().MoveNext());
  EXPECT_TRUE(none->PlayerLvUpShown());
  CBR_PlayerExpView* jump = MakeExpView();
  jump->SetLevelBefore(2, base);
  jump->_playerExpAfter = base + 50;
  jump->ShowPlayerLvUpInstantly(true);
  engine::IEnumerator quick = jump->StartPlayerExpAnim();
  ASSERT_TRUE(quick.MoveNext());
  EXPECT_EQ(jump->GainText(), "+50");
  EXPECT_FALSE(quick.MoveNext());

  // Within a level the bar shows the progress between its two ends.
  const int32_t next = CPlayerInfo::GetTotalExplFromAccountLevel(3);
  // The text counts from the start of the level, not from the account's total, so base comes off
  // both numbers. The halving is in integers and may drop half a point, which the tolerance on the
  // bar allows for.
  view->SetPlayerLvExp(2, base + (next - base) / 2, 30);
  EXPECT_EQ(view->ExpText(), std::to_string((next - base) / 2) + " / " + std::to_string(next - base));
  EXPECT_NEAR(view->BarFill(), 0.5f, 0.01f);
}

TEST_F(ResultViewsTest, TheScoreCountsTowardsTheNewScoreAndNeverBelowIt) {
  engine::GameObject* root = engine::GameObject::Create("Score");
  auto* panel = root->AddComponent<CBR_ScorePanel>();
  Child(root, "Score")->AddComponent<engine::Text>();
  // Set puts the old score on screen and leaves the count at rest; nothing moves until Play sets
  // the new target.
  panel->Set(1000, 2500, false, false);
  EXPECT_EQ(panel->ScoreText(), "1,000 pt");
  panel->Play();
  // Update closes a share of the remaining gap each frame and the text rounds up, so "2,500 pt"
  // appears once the count is past 2,499, well before it settles.
  StepFrames(200);
  EXPECT_EQ(panel->ScoreText(), "2,500 pt");
  // A new score below the old one starts and stays at the new score.
  panel->Set(900, 400, false, false);
  EXPECT_EQ(panel->ScoreText(), "400 pt");
  panel->Play();
  StepFrames(10);
  EXPECT_EQ(panel->ScoreText(), "400 pt");
}

TEST_F(ResultViewsTest, ALevelRiseWaitsForItsPopupUntilThePlayerDismissesIt) {
  FakePopups popups;
  IBR_LevelUpPopups* installed = IBR_LevelUpPopups::Current();
  IBR_LevelUpPopups::Install(&popups);
  // What Install sets outlives this test. Restoring it in a destructor puts the former popups back
  // on every way out, including an ASSERT that returns early.
  struct Restore {
    IBR_LevelUpPopups* was;
    ~Restore() { IBR_LevelUpPopups::Install(was); }
  } restore{installed};

  CBR_PlayerExpView* view = MakeExpView();
  view->SetLevelBefore(2, CPlayerInfo::GetTotalExplFromAccountLevel(2));
  Run(view, view->SetLevelAfter(4, CPlayerInfo::GetTotalExplFromAccountLevel(4)));
  EXPECT_EQ(popups.prepared, 1) << "the announcement is made before the count needs it";
  view->ShowPlayerLvUpInstantly(true);
  view->StartCoroutine(view->StartPlayerExpAnim());
  StepFrames(5);
  // A rise over two levels is announced once, as 2 to 4, not once for each level.
  EXPECT_EQ(popups.played, std::make_pair(2, 4));
  EXPECT_FALSE(view->PlayerLvUpShown()) << "the count ends with the announcement, not before";
  // Calling an empty std::function throws, so the test stops here if the view handed over no
  // callback.
  ASSERT_TRUE(popups.dismiss);
  popups.dismiss();
  StepFrames(2);
  EXPECT_TRUE(view->PlayerLvUpShown());

  // The same level: nothing is made or played.
  FakePopups quiet;
  IBR_LevelUpPopups::Install(&quiet);
  CBR_PlayerExpView* same = MakeExpView();
  same->SetLevelBefore(3, CPlayerInfo::GetTotalExplFromAccountLevel(3));
  // One point is gained while the level stays the same, so the popup is shown to depend on the
  // level and not on the gain.
  Run(same, same->SetLevelAfter(3, CPlayerInfo::GetTotalExplFromAccountLevel(3) + 1));
  Run(same, same->StartPlayerExpAnim());
  EXPECT_EQ(quiet.prepared, 0);
  EXPECT_EQ(quiet.played.first, -1);
  EXPECT_TRUE(same->PlayerLvUpShown());

  // A unit's popup opened from its icon shows until it ends; a place without one shows nothing.
  engine::GameObject* icons = engine::GameObject::Create("Units");
  auto* iconsView = icons->AddComponent<CBR_UnitIconsView>();
  auto unitPopup = std::make_shared<FakePopups::FakePopup>();
  // Place 0 holds no popup and place 1 holds the fake, which gives the calls below both a filled
  // and an empty place.
  iconsView->_levelUpPanel = {nullptr, unitPopup};
  iconsView->StartCoroutine(iconsView->ShowLevelUp(1));
  StepFrames(3);
  EXPECT_TRUE(unitPopup->shown);
  unitPopup->ended = true;
  StepFrames(2);
  EXPECT_FALSE(unitPopup->shown) << "hidden once ended";
  // An empty place, an index past the end and a negative index must all finish by themselves; Run
  // fails the test if one of them keeps waiting.
  for (int32_t index : {0, 2, -1}) Run(iconsView, iconsView->ShowLevelUp(index));
}

TEST_F(ResultViewsTest, ThePicturesFrameMovesLeftOnlyOnScreensWiderThanSixteenByNine) {
  struct Case {
    // At a height of 1080, 2520 is 600 wider than 16:9, and the frame moves left by half of that:
    // -440 - 300 = -740. Narrower and upright screens keep -440, and so does a height of 0, for
    // which no aspect ratio exists.
    float width, height, x;
  } cases[] = {{1920, 1080, -440.0f}, {2520, 1080, -740.0f}, {1440, 1080, -440.0f}, {720, 1280, -440.0f}, {1920, 0, -440.0f}};
  for (const Case& c : cases) EXPECT_NEAR(CBR_FullImageView::FramePosition(c.width, c.height), c.x, 0.01f) << c.width << "x" << c.height;
}

}  // namespace
