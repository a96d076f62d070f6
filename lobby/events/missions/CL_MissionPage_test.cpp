// The mission page and its rows: the texts and the bar of a row, the tabs' groups and marks, the
// claim-all button, the seen-mission memory and the new-row presentation, over the page's own
// template and the sample game's missions.
#include "lobby/events/missions/CL_MissionPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/Resources.h"
#include "engine/base/Debug.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/CUI_URL.h"
#include "lobby/pages/LobbyPageTemplates.h"
#include "lobby/shell/LobbyShellTestSupport.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "core/app/CGlobalManager.h"
#include "data/CLocalizationManager.h"
#include "core/device/CPlayerSetting.h"
#include "engine/ui/PointerEventData.h"
#include "lobby/events/missions/CL_Mission_missionList.h"
#include "ui/widgets/CUI_UGUIButton.h"

namespace {

using namespace std::chrono_literals;

// A mission whose state the test sets.
class FakeMission : public CMission {
 public:
  // By default a fake is available and not yet claimed. Its fields are public, so a test can also
  // change them after construction.
  FakeMission(std::string id, std::string category, int32_t raw, int32_t total, bool done = false, bool available = true)
      : id_(std::move(id)), category_(std::move(category)), raw_(raw), total_(total), done_(done), available_(available) {}
  const std::string& Id() const override { return id_; }
  const std::string& Category() const override { return category_; }
  // MinValue stands for no expiry, so a fake outside the daily and weekly categories gets an empty
  // time-left text.
  CTime::LocalDateTime ValidBeforeDateTime() const override { return CTime::MinValue; }
  // The raw count may exceed the total while Progress is capped: 7 of 5 gives 7 here and 5 there.
  // Row texts and the claim condition use the raw count.
  int32_t RawProgress() override { return raw_; }
  int32_t Progress() override { return std::min(raw_, total_); }
  int32_t TotalProgress() override { return total_; }
  bool isDone() override { return done_; }
  bool isAvailable() override { return available_; }
  // Empty unless a test fills it, in which case a scrolling row leaves its reward view untouched.
  const std::vector<ItemData>& GetRewards() const override { return rewards_; }
  void SetUp(CSON&) override {}
  // Ends at once without calling the callback, so a fake never reports the result of a claim.
  engine::IEnumerator Submit(bool, SubmitCallback) override { co_return; }
  void CleanCachedProgress() override {}
  void CleanCachedInfo() override {}

  std::string id_, category_;
  int32_t raw_, total_;
  bool done_, available_;
  std::vector<ItemData> rewards_;
};

std::shared_ptr<FakeMission> Fake(const char* id, const char* category, int32_t raw, int32_t total, bool done = false,
                                  bool available = true) {
  return std::make_shared<FakeMission>(id, category, raw, total, done, available);
}

TEST(MissionRowTexts, FillWidthFollowsProgressAndIsRaisedToTheDisplayMinimum) {
  struct Case {
    int32_t raw, total;
    float width;
  };
  // The cases cover each branch: 3 of 10 is plain scaling, 0 stays 0 and is not raised, 1 of 1000
  // would be 0.9 wide and is raised to 20, and 15 of 10 is clamped to the full 900.
  const Case cases[] = {{3, 10, 270.0f}, {0, 10, 0.0f}, {1, 1000, 20.0f}, {10, 10, 900.0f}, {15, 10, 900.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CL_MissionPage_MissionItem::FillWidth(c.raw, c.total, 0.0f, 20.0f, 900.0f), c.width) << c.raw << "/" << c.total;
}

TEST(MissionEquality, MissionsAreTheSameByIdAndAbsentOnlyEqualsAbsent) {
  const CL_MissionPage::MissionEqualityComparer same;
  auto a = Fake("_Mission_A", "DAILY", 0, 1);
  // Shares only the id with the first mission; category and progress differ, as they may after a
  // new fetch.
  auto refetchedA = Fake("_Mission_A", "WEEKLY", 1, 2);
  auto b = Fake("_Mission_B", "DAILY", 0, 1);
  struct Case {
    std::shared_ptr<CMission> x, y;
    bool equal;
  } cases[] = {{a, refetchedA, true}, {a, b, false}, {nullptr, nullptr, true}, {a, nullptr, false}, {nullptr, b, false}};
  for (const Case& c : cases) EXPECT_EQ(same(c.x, c.y), c.equal) << (c.x ? c.x->Id() : "none") << " / " << (c.y ? c.y->Id() : "none");
  // Equal missions must hash alike, or a hashed container using this comparer would keep both
  // copies of one mission.
  EXPECT_EQ(same(a), same(refetchedA)) << "the hash follows the id";
}

// Enters a lobby with the sample tables and texts for each test. Templates, language and tables
// are put in place before the lobby is entered, and the texts are loaded after it because their
// coroutine needs the manager to run on.
class MissionPageTest : public lobby_testing::LobbyShellFixture {
 protected:
  void SetUp() override {
    LobbyShellFixture::SetUp();
    WriteAllPageTemplates();
    lobby_testing::WriteContentTemplate(resources_.path(), "Lobby_MissionPage");
    // The expected strings in these tests are the English ones.
    CPlayerSetting::Language("en");
    lobby_testing::UseSampleTables(resources_.path());
    manager = EnterLobby();
    auto texts = manager->StartCoroutine(lobby_testing::LoadSampleTexts());
    // Tests compare localized strings, so none may begin before the texts have arrived.
    ASSERT_TRUE(StepUntil([&] { return texts.IsDone(); }));
  }
  // The mission lists are static and outlive the page, so they are emptied here; otherwise one
  // test's missions would appear in the next test's page.
  void TearDown() override {
    CL_MissionPage::AllMissions.clear();
    CL_MissionPage::AllAvaliableMissions.clear();
    CL_MissionPage::NewMissions.clear();
    CL_MissionPage::CurrentMissions.clear();
    CDatabase::UnloadAll();
    CLocalizationManager::RefreshCache(nullptr);
    LobbyShellFixture::TearDown();
  }
  // Builds the page directly under the manager, without the lobby's routing, and runs its SetUp to
  // the end. Tests that use it fill the static mission lists themselves. It returns null when the
  // template can't be loaded, so callers assert on the result.
  CL_MissionPage* MakePage() {
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>("Lobby_MissionPage");
    EXPECT_TRUE(tpl);
    // EXPECT_TRUE only records the failure, and ASSERT_TRUE can't be used in a function that
    // returns a value, hence the separate return.
    if (!tpl) return nullptr;
    engine::GameObject* made = tpl->Instantiate(manager->transform());
    auto* page = made->GetComponent<CL_MissionPage>();
    auto setUp = manager->StartCoroutine(page->SetUp());
    EXPECT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
    StepFrames(2);
    return page;
  }
  // Gives the ids in the order of the models, so a comparison checks both the grouping and the
  // sorting of a tab.
  static std::vector<std::string> Listed(const CL_MissionPage& page) {
    std::vector<std::string> out;
    for (const auto& m : page.Models()) out.push_back(m->Mission->Id());
    return out;
  }
  // One entry per tab in tab order; a tab without a mark object counts as unlit.
  static std::vector<bool> Marks(const CL_MissionPage& page) {
    std::vector<bool> out;
    for (const auto& mark : page.TabNonFinishedBubbles) out.push_back(mark && mark->activeSelf());
    return out;
  }
  CLobbyManager* manager = nullptr;
};

TEST_F(MissionPageTest, RemainingTimeTextsByCategoryAndUnit) {
  // A fixed moment is passed as now, so the results don't depend on the clock of the machine
  // running the test.
  const CTime::LocalDateTime now = CTime::DateTimeParseFromJsTime(int64_t{1'800'000'000'000});
  struct Case {
    const char* category;
    std::chrono::milliseconds untilReset;
    bool expires;
    const char* text;
  };
  // Each text follows from the largest whole unit: 2 hours 30 minutes gives 2 hours, 45 minutes
  // has no whole hour and gives minutes, and 47 hours divided by 24 gives 1 day. The text for 2
  // hours past comes from raising the negative span to zero.
  const Case cases[] = {
      {"DAILY", 2h + 30min, true, "2 hours left"},
      {"DAILY", 45min, true, "45 minutes left"},
      {"WEEKLY", 47h, true, "1 days left"},
      {"REGULAR", 3h, true, "3 hours left"},
      {"REGULAR", 0h, false, ""},           // no expiry: no text
      {"REGULAR", -2h, true, "0 minutes left"},  // already past: zero, never negative
  };
  for (const Case& c : cases) {
    // The same reset is passed as own end, next day and next week, so one table serves all
    // categories. Only a case without expiry passes MinValue as its own end.
    const CTime::LocalDateTime reset = now + c.untilReset;
    EXPECT_EQ(CL_MissionPage_MissionItem::RemainTimeText(c.category, c.expires ? reset : CTime::MinValue, reset, reset, now), c.text)
        << c.category << " " << c.untilReset.count();
  }
}

TEST_F(MissionPageTest, TabsListClaimableFirstAndMarkEveryTabWithAClaimableMission) {
  CL_MissionPage* page = MakePage();
  ASSERT_NE(page, nullptr);
  // Each fake stands for one rule: d_ok1 and d_ok2 are claimable, the latter past its total, d_run
  // is unfinished, d_locked is full but not available, d_done is already claimed, and r_run
  // belongs to another tab.
  CL_MissionPage::AllMissions = {Fake("d_run", "DAILY", 1, 3),        Fake("d_ok1", "DAILY", 3, 3),
                                 Fake("d_locked", "DAILY", 5, 5, false, false), Fake("d_ok2", "DAILY", 7, 5),
                                 Fake("r_run", "REGULAR", 0, 1),      Fake("d_done", "DAILY", 1, 1, true)};
  CL_MissionPage::CurrentMissions = CL_MissionPage::AllMissions;
  page->ResetMissionList("DAILY", false);
  // The claimable missions come first and keep their order from the source list, followed by the
  // running one. The locked and the claimed mission are both absent.
  EXPECT_EQ(Listed(*page), (std::vector<std::string>{"d_ok1", "d_ok2", "d_run"}));
  // The second mark belongs to the daily tab. The regular tab stays unlit because r_run is at 0 of
  // 1.
  EXPECT_EQ(Marks(*page), (std::vector<bool>{false, true, false, false}));

  page->ResetMissionList("REGULAR", false);
  EXPECT_EQ(Listed(*page), (std::vector<std::string>{"r_run"}));
  EXPECT_EQ(Marks(*page), (std::vector<bool>{false, true, false, false})) << "the daily mark stays lit on another tab";
  EXPECT_FALSE(page->noMission->activeSelf());
  // No weekly mission exists, so the empty-tab notice replaces the rows.
  page->ResetMissionList("WEEKLY", false);
  EXPECT_TRUE(page->noMission->activeSelf());

  // The open weekly tab lists nothing, yet the button is offered: it follows CurrentMissions,
  // which still holds the claimable daily missions.
  page->updateSubmitAllButton();
  EXPECT_TRUE(page->SubmitAll->gameObject()->activeSelf());
  EXPECT_FALSE(page->SubmitAllDisabled->activeSelf());
  // Leaves d_run at 1 of 3 and r_run at 0 of 1, neither of them claimable, so the disabled look
  // takes the button's place.
  CL_MissionPage::CurrentMissions = {CL_MissionPage::AllMissions[0], CL_MissionPage::AllMissions[4]};
  page->updateSubmitAllButton();
  EXPECT_FALSE(page->SubmitAll->gameObject()->activeSelf());
  EXPECT_TRUE(page->SubmitAllDisabled->activeSelf());
}

TEST_F(MissionPageTest, RowsShowProgressTextsBarAndTheClaimButton) {
  CL_MissionPage* page = MakePage();
  ASSERT_NE(page, nullptr);
  page->gameObject()->SetActive(true);
  auto running = Fake("_Mission_Level_3", "REGULAR", 3, 10);
  // Past its total, to show that such a mission reads as complete and not as 12 / 10.
  auto full = Fake("_Mission_Welcome", "REGULAR", 12, 10);
  auto done = Fake("_Mission_Weekly_Units", "REGULAR", 1, 1, true);
  struct Case {
    std::shared_ptr<FakeMission> mission;
    std::string name, progress;
    bool fill, fullMark, submit, finished;
  };
  // The bar and the full mark exclude each other. A claimed mission at its total keeps the full
  // mark, but shows the finished mark where the claim button would be.
  const Case cases[] = {
      {running, "Rising star", "3 / 10", true, false, false, false},
      {full, "Welcome aboard", "Complete", false, true, true, false},
      {done, "A full squad", "Complete", false, true, false, true},
  };
  for (const Case& c : cases) {
    const auto texts = CL_MissionPage_MissionItem::TextsOf(*c.mission, 0.0f, 20.0f, 900.0f);
    EXPECT_EQ(texts.name, c.name);
    EXPECT_EQ(texts.progress, c.progress);
    EXPECT_EQ(texts.showFill, c.fill);
    EXPECT_EQ(texts.showFull, c.fullMark);
    EXPECT_EQ(texts.showSubmit, c.submit) << c.name;
    EXPECT_EQ(texts.showFinished, c.finished) << c.name;
  }
  // With widths from 0 to 900, 3 of 10 gives 0.3 times 900.
  EXPECT_FLOAT_EQ(CL_MissionPage_MissionItem::TextsOf(*running, 0.0f, 20.0f, 900.0f).fillWidth, 270.0f);
  // This id has no entry in the sample texts, so the lookup comes back empty and the id itself
  // becomes the name.
  EXPECT_EQ(CL_MissionPage_MissionItem::TextsOf(*Fake("_Mission_Unnamed", "REGULAR", 0, 1), 0, 20, 900).name, "_Mission_Unnamed");
}

TEST_F(MissionPageTest, SeenMissionsAreStoredUnderThePlayersIdWithTheirPrefixShortened) {
  // The player's id is part of the key, so two accounts on one device keep separate memories.
  const std::string key = CGlobalManager::PlayerInfo()->AccountInfo()->PlayerId + "_MissionPage_OldMissions";
  EXPECT_EQ(CL_MissionPage::OldMissionPrefsKey(), key);
  EXPECT_EQ(CL_MissionPage::LoadOldMissionFromPrefs(), std::vector<std::string>{""}) << "a missing entry is one empty id";

  auto a = Fake("_Mission_A", "REGULAR", 0, 1), b = Fake("plain", "DAILY", 0, 1), c = Fake("_Mission_C", "DAILY", 0, 1);
  CL_MissionPage::AllAvaliableMissions = {a, b, c};
  // The argument lists the missions to leave out: of the three available ones, the third is held
  // back and the other two are stored.
  CL_MissionPage::SaveOldMissionsToPrefs({c});
  // Only the leading _Mission_ is replaced by the short mark, so _Mission_A becomes &@A while
  // plain is stored as it is; the ids are joined by commas.
  EXPECT_EQ(engine::PlayerPrefs::GetString(key), "&@A,plain");
  // Loading puts the full prefix back, so callers compare whole ids and don't see the short form.
  EXPECT_EQ(CL_MissionPage::LoadOldMissionFromPrefs(), (std::vector<std::string>{"_Mission_A", "plain"}));
  CL_MissionPage::AllAvaliableMissions.clear();
  CL_MissionPage::SaveOldMissionsToPrefs({});
  // The default differs from the expected value, which proves that an empty string was stored and
  // the entry is not merely missing.
  EXPECT_EQ(engine::PlayerPrefs::GetString(key, "unset"), "");
}

TEST_F(MissionPageTest, AnUnlockedRegularMissionIsFoldedThenUnfoldedAndCountsAsSeen) {
  CL_MissionPage* page = MakePage();
  ASSERT_NE(page, nullptr);
  page->gameObject()->SetActive(true);
  auto old = Fake("_Mission_Old", "REGULAR", 0, 1);
  auto unlocked = Fake("_Mission_New", "REGULAR", 0, 1);
  auto otherTab = Fake("_Mission_NewDaily", "DAILY", 0, 1);
  CL_MissionPage::AllMissions = {old};
  CL_MissionPage::AllAvaliableMissions = {old};
  // Nothing is left out, so the old mission is stored as seen and will not be presented as new.
  CL_MissionPage::SaveOldMissionsToPrefs({});
  page->ResetMissionList("REGULAR", false);

  // Plays the part of a fetch result that brings two missions the page did not know, one of them
  // for a tab that isn't open.
  CMissionManager::GetMissionClass holder;
  holder.allMission = std::make_shared<CMissionManager::MissionList>(CMissionManager::MissionList{old, unlocked, otherTab});
  page->TryDoNewMissionAnimation(holder);
  // Both unknown missions count as new, but only the regular one joins the open list, where it
  // takes index 1 behind the old one.
  ASSERT_EQ(CL_MissionPage::NewMissions.size(), 2u);
  ASSERT_EQ(Listed(*page), (std::vector<std::string>{"_Mission_Old", "_Mission_New"}));
  EXPECT_EQ(page->GetNewMissionIndexesInScrollView(), std::vector<int32_t>{1});
  // Checked before another frame is stepped: the new row must already be folded when it enters the
  // list, or it would flash at full height.
  EXPECT_FLOAT_EQ(page->Models()[1]->SizeFactor(), 0.0f);
  EXPECT_TRUE(page->Models()[1]->IsNew);
  // A few frames let the presentation begin; its delays and the unfolding take far longer, so it
  // is still running at the checks below.
  StepFrames(3);
  EXPECT_TRUE(page->IsPresenting());
  EXPECT_FALSE(page->Block->enabled()) << "the background does not close the page while rows are presented";

  // The page empties NewMissions when the presentation is over, which makes it the signal to wait
  // for.
  ASSERT_TRUE(StepUntil([&] { return CL_MissionPage::NewMissions.empty(); }));
  EXPECT_FALSE(page->IsPresenting());
  EXPECT_TRUE(page->Block->enabled());
  // The end state must match that of a row that was never folded: full height, with the page's
  // animation speed back at 1.
  EXPECT_FLOAT_EQ(page->Models()[1]->SizeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(page->AnimationInverseSpeedFactor, 1.0f);
  const auto seen = CL_MissionPage::LoadOldMissionFromPrefs();
  // The daily mission is stored as seen too, although its row was not in the open tab.
  for (const char* id : {"_Mission_Old", "_Mission_New", "_Mission_NewDaily"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
}

TEST_F(MissionPageTest, ThePresentationsLoadingBoxClosesWhenThePageGoesAwayMidWay) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  auto boxes = manager->StartCoroutine(ui->Setup());  // the loading box's template
  ASSERT_TRUE(StepUntil([&] { return boxes.IsDone(); }));
  CL_MissionPage* page = MakePage();
  ASSERT_NE(page, nullptr);
  page->gameObject()->SetActive(true);
  auto old = Fake("_Mission_Old", "REGULAR", 0, 1);
  auto unlocked = Fake("_Mission_New", "REGULAR", 0, 1);
  CL_MissionPage::AllMissions = {old};
  CL_MissionPage::AllAvaliableMissions = {old};
  // Marks the old mission as seen, so the fetch result below contains exactly one new mission.
  CL_MissionPage::SaveOldMissionsToPrefs({});
  page->ResetMissionList("REGULAR", false);
  CMissionManager::GetMissionClass holder;
  holder.allMission = std::make_shared<CMissionManager::MissionList>(CMissionManager::MissionList{old, unlocked});
  page->TryDoNewMissionAnimation(holder);
  // Stops early in the presentation, so that the page is destroyed while the loading box is still
  // held. The two assertions after it make sure of this, since the test would otherwise prove
  // nothing.
  StepFrames(3);
  ASSERT_TRUE(page->IsPresenting());
  ASSERT_FALSE(ui->LoadingBoxIdList.empty()) << "the presentation holds its silent box";

  engine::Object::Destroy(page->gameObject());
  // Gives the destruction and the closing of the box time to run; the box is not expected to be
  // gone in the same frame.
  StepFrames(120);
  EXPECT_TRUE(ui->LoadingBoxIdList.empty()) << "the box goes with the page";
  EXPECT_FALSE(ui->IsLoadingBoxShown());
}

// The lobby's road: the page's pre-set-up reads the sample's missions, and the first tab lists
// the welcome mission, claimable from the start, with the tab's mark lit.
TEST_F(MissionPageTest, TheRoutedPageListsTheSampleMissions) {
  // Must exist before the navigation, as it can only catch messages logged while it is alive.
  engine::LogCapture logs;
  GoAndSettle("Lobby/Mission");
  EXPECT_FALSE(logs.Contains("Prefab is null!")) << "the first tab lists into a bound list";
  auto* page = dynamic_cast<CL_MissionPage*>(manager->getPage("Mission"));
  ASSERT_NE(page, nullptr);
  // The page's pre-set-up must have finished, or the checks below would read lists that are not
  // filled yet.
  ASSERT_TRUE(CL_MissionPage::_donePreSetup);
  EXPECT_EQ(page->currentCategory(), "REGULAR");
  ASSERT_FALSE(page->Models().empty());
  EXPECT_EQ(page->Models()[0]->Mission->Id(), "_Mission_Welcome");
  // Index 0 is the regular tab, lit by the claimable welcome mission.
  EXPECT_EQ(Marks(*page)[0], true);
  EXPECT_TRUE(page->SubmitAll->gameObject()->activeSelf());
  for (const auto& m : page->Models()) EXPECT_NE(m->Mission->Id(), "_Mission_Level_3") << "locked until the welcome reward";
  // Goes from the model to the view on screen: the checks above prove what is listed, these prove
  // that a bound row really shows it.
  auto* row = page->missionList->TryGetViewItem(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->MissionName->text(), "Welcome aboard");
  EXPECT_TRUE(row->BaseSubmittable->gameObject()->activeSelf());
}

// The first tab lists what the page knows at once; it does not wait for the pre-set-up that a
// second opening runs beside it.
TEST_F(MissionPageTest, TheFirstTabListsTheKnownMissionsWithoutWaitingForAFreshFetch) {
  // The first opening creates the page and completes a pre-set-up, so that the Show further down
  // is a second opening.
  GoAndSettle("Lobby/Mission");
  auto* page = dynamic_cast<CL_MissionPage*>(manager->getPage("Mission"));
  ASSERT_NE(page, nullptr);
  page->Show(false, false);
  StepFrames(2);
  // Replaces the sample missions with one fake, so a listed row can only come from what the page
  // already knows.
  CL_MissionPage::AllMissions = {Fake("_Mission_Known", "REGULAR", 0, 1)};
  CL_MissionPage::_donePreSetup = false;  // a fetch still on its way
  page->Show(true, false);
  // Only two frames are given; a page that waited for the fetch flag would still have an empty
  // list here.
  StepFrames(2);
  ASSERT_FALSE(page->Models().empty());
  EXPECT_EQ(page->Models()[0]->Mission->Id(), "_Mission_Known");
}

TEST_F(MissionPageTest, ThePageFadesInWhenOpenedAnimatedAndOutWhenLeft) {
  auto cson = std::make_shared<CSON>();
  // The opening reads this flag from the data passed along with the address.
  cson->SetBoolean("Animated", true);
  CUI_URL::Go("Lobby/Mission", cson);
  CL_MissionPage* page = nullptr;
  // The page is created some frames after the navigation, so the condition looks it up again each
  // time and keeps the pointer for the rest of the test.
  ASSERT_TRUE(StepUntil([&] { return (page = dynamic_cast<CL_MissionPage*>(manager->getPage("Mission"))) != nullptr; }));
  auto* group = page->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr) << "the page's template fades the page through its group";
  // Made hidden while it loads; opened, it fades in over several frames.
  ASSERT_TRUE(StepUntil([&] { return group->alpha() > 0.0f; }));
  // Read in the first frame with any visibility: a value strictly between 0 and 1 shows a fade,
  // where an opening without animation would jump to 1.
  EXPECT_LT(group->alpha(), 1.0f) << "an animated opening fades in";
  Settle(30);
  EXPECT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->blocksRaycasts());

  // Leaving: the page stops taking input at once and fades out; its object stays.
  GoAndSettle("Lobby");
  // The page is hidden through its group alone. It must also stop blocking raycasts, or an
  // invisible page would swallow the input meant for the lobby.
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_TRUE(page->gameObject()->activeSelf());
}

// The plain list's rows: the time left until a daily or weekly reset, counted from the server time.
TEST(MissionListRowReset, DailyAndWeeklyMissionsResetAtTheNextFourOClockAndSunday) {
  using namespace std::chrono;
  // Builds a local time in January 2027 from a day and an hour: at(6, 10) is the 6th at 10:00.
  const auto at = [](int d, int h) {
    return CTime::LocalDateTime(local_days(year(2027) / January / d)) + hours(h);
  };
  // Passed as the mission's own end in every case but expected only for the regular one, so a
  // daily or weekly row that used it would fail.
  const CTime::LocalDateTime ownEnd = at(20, 12);
  struct Case {
    const char* category;
    CTime::LocalDateTime now, reset;
  };
  // 2027-01-03 and 2027-01-10 are Sundays.
  const Case cases[] = {
      {"DAILY", at(6, 10), at(7, 4)},    // past today's reset: tomorrow's
      {"DAILY", at(6, 3), at(6, 4)},     // before it: today's
      {"DAILY", at(6, 4), at(6, 4)},     // at it: still today's
      {"WEEKLY", at(6, 10), at(10, 4)},  // midweek: the coming Sunday
      {"WEEKLY", at(3, 3), at(3, 4)},    // early Sunday: the same day
      {"WEEKLY", at(3, 5), at(10, 4)},   // late Sunday: a week on
      {"REGULAR", at(6, 10), ownEnd},    // other kinds end with the mission
  };
  for (const Case& c : cases)
    EXPECT_EQ(CL_Mission_missionListItem::ResetTimeOf(c.category, ownEnd, c.now), c.reset) << c.category << " "
                                                                                         << c.now.time_since_epoch().count();
}

// Row is the single entry in items and serves as the pattern that the list copies for each
// mission. Its fill starts at width 0, so the width checked in the test has to come from the row's
// own update.
constexpr const char* kPlainMissionList = R"(name: PlainList
rect: {sizeDelta: [900, 600]}
components:
  - {type: CL_Mission_missionList, fields: {items: [Row], PositioningMode: ListDefine, RowDirection: Horizontal, ItemSize: [0, -170]}}
children:
  - name: Row
    rect: {sizeDelta: [900, 160]}
    components:
      - type: CL_Mission_missionListItem
        fields: {MissionName: Row/Name, ProgressText: Row/Progress, BaseSubmittable: Row/Submit, BaseFinished: Row/Finished,
                 ProgressFull: Row/Full, ProgressFill: Row/Fill}
    children:
      - {name: Name, components: [{type: Text, fields: {text: ""}}]}
      - {name: Progress, components: [{type: Text, fields: {text: ""}}]}
      - {name: Fill, rect: {sizeDelta: [0, 20]}}
      - {name: Full}
      - {name: Finished}
      - {name: Submit, rect: {sizeDelta: [120, 60]}, components: [{type: Image}, {type: CUI_UGUIButton}]}
)";

// The plain list shows one row per mission, filled as the scrolling rows are, and a row's claim
// button claims through the page, and the row shows the claim at once.
TEST_F(MissionPageTest, ThePlainListShowsEveryMissionAndItsRowsClaimThroughThePage) {
  GoAndSettle("Lobby/Mission");
  auto* page = dynamic_cast<CL_MissionPage*>(manager->getPage("Mission"));
  ASSERT_NE(page, nullptr);
  std::string error;
  // Parsed straight from the text above; a mistake in it is reported through error and shown by
  // the assertion.
  auto tpl = engine::ObjectTemplate::Parse("PlainList", kPlainMissionList, "plain.yaml", error);
  ASSERT_TRUE(tpl) << error;
  engine::GameObject* made = tpl->Instantiate(page->transform());
  auto* list = made->GetComponent<CL_Mission_missionList>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->items.size(), 1u);
  // Set on the pattern before any mission is given to the list, because the copies take their page
  // from it.
  list->items[0]->missionPage = engine::Ref<CL_MissionPage>(page);

  std::shared_ptr<CMission> welcome;
  CMissionManager::MissionList regular;
  // Takes the sample's regular missions that the routed page has already loaded, so the welcome
  // mission is a real one that can be claimed.
  for (const auto& m : CL_MissionPage::AllMissions)
    if (m->Category() == "REGULAR") regular.push_back(m);
  for (const auto& m : regular)
    if (m->Id() == "_Mission_Welcome") welcome = m;
  ASSERT_NE(welcome, nullptr);
  ASSERT_GE(regular.size(), 2u);
  auto running = Fake("_Mission_Plain_Running", "REGULAR", 3, 10);
  // Appended last, so its row is found at the last index.
  regular.push_back(running);
  list->SetMissionList(regular);
  StepFrames(2);

  ASSERT_EQ(list->ItemCount(), static_cast<int32_t>(regular.size()));
  for (size_t i = 0; i < regular.size(); ++i) {
    CL_Mission_missionListItem* row = list->GetElement(static_cast<int32_t>(i));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->gameObject()->activeSelf());
    // Compares pointers, not ids: each row must hold the very mission it was given, in the order
    // of the list.
    EXPECT_EQ(row->Mission, regular[i]);
    EXPECT_EQ(row->missionPage.Get(), page) << "a copied row claims through the same page";
  }
  CL_Mission_missionListItem* last = list->GetElement(static_cast<int32_t>(regular.size() - 1));
  EXPECT_EQ(last->ProgressText->text(), "3 / 10");
  // At 3 of 10 the mission can't be claimed, and the bar is 0.3 of 900 wide.
  EXPECT_FALSE(last->BaseSubmittable->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(last->ProgressFill->sizeDelta().x, 270.0f);

  CL_Mission_missionListItem* first = nullptr;
  for (size_t i = 0; i < regular.size(); ++i)
    if (regular[i] == welcome) first = list->GetElement(static_cast<int32_t>(i));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MissionName->text(), "Welcome aboard");
  ASSERT_TRUE(first->BaseSubmittable->gameObject()->activeSelf());
  // The row knows its button only by the interface, while the pointer events belong to the
  // concrete button class.
  auto* button = dynamic_cast<CUI_UGUIButton*>(first->BaseSubmittable.Get());
  ASSERT_NE(button, nullptr);
  engine::PointerEventData press;
  // Sends the full sequence of a real press, so the claim runs through the button's own handling
  // and not through a direct call.
  button->OnPointerDown(press);
  button->OnPointerUp(press);
  button->OnPointerClick(press);
  // No frame is stepped after the click, so the row has to change within the press itself, before
  // any answer could arrive in a later frame.
  EXPECT_FALSE(first->BaseSubmittable->gameObject()->activeSelf()) << "the claim shows at once";
  EXPECT_TRUE(first->BaseFinished->activeSelf());
  // Shows that the claim went through this page, which keeps the id among those newly submitted.
  EXPECT_EQ(page->newlySubmittedMissionList(), std::vector<std::string>{"_Mission_Welcome"});
}

}  // namespace
