#include "lobby/stages/CL_StageSelect_StageDetail.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/ui/CanvasGroup.h"

#include "core/app/CGlobalManager.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUserList.h"

#include "data/CDatabase.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/CanvasLayout.h"
#include "lobby/stages/StageSelectTestSupport.h"
#include "lobby/team/CTeamSelectPage.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Tooltip.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "assets/loading/CLoadHelper.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"

namespace {

// The battle entry of a server that refuses the stage.
engine::IEnumerator RefuseEntry(std::shared_ptr<COperationResult> result) {
  result->err = "ERROR_STAMINA";
  co_return;
}

TEST(StageDetailLayout, BannerCoversItsBoxAndWavesCountUnlessPerScene) {
  struct Size {
    float w, h, expectW, expectH;
  };
  for (const Size& c : {Size{1000, 200, 1060, 212}, Size{740, 370, 740, 370}, Size{740, 212, 740, 212}}) {
    const engine::Vector2 s = CL_StageSelect_StageDetail::BannerSize(c.w, c.h);
    EXPECT_NEAR(s.x, c.expectW, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.y, c.expectH, 0.01f) << c.w << "x" << c.h;
  }
  struct Wave {
    const char* json;
    const char* text;
  };
  for (const Wave& c : {Wave{R"({})", "?"}, Wave{R"({"Wave": {"WaveAnimationMode": "PER_SCENE", "Wave": [{}, {}]}})", "?"},
                        Wave{R"({"Wave": {"Wave": [{}, {}, {}]}})", "3"}, Wave{R"({"Wave": {}})", "0"}}) {
    auto cson = CSON::FromJSON(c.json);
    ASSERT_TRUE(cson) << c.json;
    EXPECT_EQ(CL_StageSelect_StageDetail::WaveCountText(cson.get()), c.text) << c.json;
  }
  EXPECT_EQ(CL_StageSelect_StageDetail::WaveCountText(nullptr), "?");
}

class StageDetailTest : public stage_testing::StageSelectFixture {
 protected:
  CL_StageSelect_StageDetail* OpenDetail(const std::string& stageId) {
    GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", stageId}}));
    return Page() ? dynamic_cast<CL_StageSelect_StageDetail*>(Page()->StageDetail.Get()) : nullptr;
  }
};

TEST_F(StageDetailTest, ShowsTheStageFromTheAddressOrTheLastOne) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->IsShow());
  EXPECT_EQ(detail->ParentUrl(), "Lobby/StageSelect/Main/StageDetail");
  EXPECT_EQ(detail->stageNumber->text(), "1-1");
  EXPECT_TRUE(detail->difficulties[0]->activeSelf());
  EXPECT_FALSE(detail->difficulties[1]->activeSelf());
  EXPECT_EQ(detail->wave->text(), "3");
  // The win and lose rows name their conditions in the player's language.
  EXPECT_EQ(detail->winWay[0]->text(), "1. Defeat every enemy");
  EXPECT_EQ(detail->winWay[1]->text(), "");
  EXPECT_EQ(detail->loseWay[0]->text(), "1. Every unit of the team falls");
  EXPECT_TRUE(detail->goStaminBtn->gameObject()->activeSelf());
  EXPECT_FALSE(detail->goCountBtn->gameObject()->activeSelf());
  // Tutorials point at the stamina go button by its fixed id.
  auto* start = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("BattleStartButton");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Button(), detail->goStaminBtn.Get());

  // A stage with a daily limit offers the count button.
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C3S5"}}));
  EXPECT_TRUE(detail->goCountBtn->gameObject()->activeSelf());
  EXPECT_FALSE(detail->goStaminBtn->gameObject()->activeSelf());
  EXPECT_EQ(detail->GoCountTexts[0]->text(), "Start  (3 left today)");

  // Without a stage in the address, the last one shows again.
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({}));
  EXPECT_EQ(detail->ChapterStageData()->m_id, "_Stage_C3S5");
  EXPECT_EQ(CL_StageSelect_StageDetail::CachedChapterStageId(), "_Stage_C3S5");
}

TEST_F(StageDetailTest, TheTitleAsksForTheChaptersBannerInThePlayersLanguageAndClearsItForAChapterWithout) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->bannerImage, nullptr) << "the template gives the title its banner";
  // The sample's first chapter names its banner by the language.
  EXPECT_EQ(detail->BannerId(), "StageBanner_Chapter1_en");
  EXPECT_NE(detail->bannerLoader, nullptr);

  // The tables are loaded afresh for every test, so the chapter's parameters may be changed here.
  auto stage = CDatabase::Chapter().GetChapterStageData("_Stage_C1S2");
  ASSERT_TRUE(stage && stage->ChapterData());
  stage->ChapterData()->m_param()->SetString("Banner", "banner_chapter_{0}");
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C1S2"}}));
  EXPECT_EQ(detail->BannerId(), "banner_chapter_en");
  EXPECT_FLOAT_EQ(detail->bannerImage->color().a, 0.0f) << "hidden until the picture comes";
  ASSERT_NE(detail->bannerLoader, nullptr);

  // A stage of a chapter without a banner shows none.
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C3S5"}}));
  EXPECT_EQ(detail->BannerId(), "");
  EXPECT_EQ(detail->bannerImage->sprite(), nullptr);
}

// Every visit opens the detail on its third tab, the drops, whichever tab the player left it on;
// the tabs show one of the targets, the enemies and the drops at a time.
TEST_F(StageDetailTest, AVisitOpensOnTheDropsTabAndEachTabShowsItsOwnPart) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->tab) << "the template gives the page its tabs";
  CUI_Tab* tabs = detail->tab.Get();
  ASSERT_EQ(tabs->GetTabCount(), 3);
  engine::Transform* root = detail->transform();
  auto shown = [root](const char* part) { return root->Find(part)->gameObject()->activeSelf(); };
  EXPECT_EQ(tabs->GetCurrentIndex(), CL_StageSelect_StageDetail::kOpeningTab);
  EXPECT_TRUE(shown("Drops"));
  EXPECT_FALSE(shown("Targets"));
  EXPECT_FALSE(shown("Enemies"));
  // The player turns to the targets with the tab's own button.
  IUI_Button* targets = tabs->Tabs[0]->OffStateButton.Get();
  ASSERT_NE(targets, nullptr);
  targets->SimulateClickOnce();
  StepFrames(2);
  EXPECT_EQ(tabs->GetCurrentIndex(), 0);
  EXPECT_TRUE(shown("Targets"));
  EXPECT_FALSE(shown("Drops"));
  EXPECT_EQ(detail->winWay[0]->text(), "1. Defeat every enemy");
  // Another visit opens on the drops again.
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C1S2"}}));
  EXPECT_EQ(tabs->GetCurrentIndex(), CL_StageSelect_StageDetail::kOpeningTab);
  EXPECT_TRUE(shown("Drops"));
  EXPECT_FALSE(shown("Targets"));
}

// The targets read as groups: the ways to win, the ways to lose and the crown targets, each under
// its heading; the stage's name stands on the banner, clear of the stage's number.
TEST_F(StageDetailTest, TheTargetsStandUnderTheirHeadingsAndTheNameOnItsBanner) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->tab && detail->tab->Tabs[0]->OffStateButton);
  detail->tab->Tabs[0]->OffStateButton->SimulateClickOnce();
  StepFrames(2);
  engine::Transform* root = detail->transform();
  const struct {
    const char* heading;
    const char* textKey;
    const std::vector<engine::Ref<engine::Text>>* rows;
  } groups[] = {{"Targets/WinHeading", "WinHeading", &detail->winWay},
                {"Targets/LoseHeading", "LoseHeading", &detail->loseWay},
                {"Targets/ExtraHeading", "ExtraHeading", &detail->extraTarget}};
  float above = std::numeric_limits<float>::max();
  for (const auto& group : groups) {
    SCOPED_TRACE(group.heading);
    engine::Transform* t = root->Find(group.heading);
    ASSERT_NE(t, nullptr) << "the template gives the group its heading";
    auto* heading = t->gameObject()->GetComponent<engine::Text>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), CLocalizationManager::GetString(std::vector<std::string>{"StageDetail", group.textKey}));
    const engine::Rect head = stage_testing::GlyphBox(heading);
    ASSERT_GT(head.width, 0.0f) << "the heading is shown";
    EXPECT_LE(head.y + head.height, above) << "each group stands below the one before";
    ASSERT_FALSE(group.rows->empty());
    const engine::Text* first = (*group.rows)[0].Get();
    ASSERT_TRUE(first && !first->text().empty()) << "the sample stage has a row of each group";
    const engine::Rect row = stage_testing::GlyphBox(first);
    ASSERT_GT(row.width, 0.0f);
    EXPECT_GE(head.y, row.y + row.height - 1.0f) << "the heading stands above its first row";
    for (const auto& r : *group.rows)
      if (r && !r->text().empty()) above = std::min(above, stage_testing::GlyphBox(r.Get()).y);
  }
  ASSERT_TRUE(detail->stageName && detail->stageNumber && detail->bannerImage);
  const engine::Rect name = stage_testing::GlyphBox(detail->stageName.Get());
  const engine::Rect number = stage_testing::GlyphBox(detail->stageNumber.Get());
  const engine::Rect banner = stage_testing::ElementRect(detail->bannerImage->gameObject());
  ASSERT_GT(name.width, 0.0f);
  ASSERT_GT(banner.width, 0.0f);
  EXPECT_GE(name.x, banner.x);
  EXPECT_LE(name.x + name.width, banner.x + banner.width) << "the name does not run off its banner";
  EXPECT_NEAR(name.x + name.width / 2.0f, banner.x + banner.width / 2.0f, 0.05f * banner.width);
  EXPECT_LE(number.x + number.width, banner.x) << "the number stands left of the banner";
}

// The detail fades in and out through its transition, and is switched off only once its hide has
// played; the start fades the detail's own view out and the team formation's frame in.
TEST_F(StageDetailTest, TheDetailPlaysItsFadeOutBeforeItGoesOffAndTheFormationsFrameFadesIn) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->Transition && detail->TransitionForSubPage) << "the template gives the page its transitions";
  auto* own = detail->gameObject()->GetComponent<engine::CanvasGroup>();
  auto* frame = detail->transform()->Find("TeamFormation")->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(own && frame);
  Settle(30);
  EXPECT_FLOAT_EQ(own->alpha(), 1.0f);

  detail->Show(false, true);
  StepFrames(4, 1.0f / 60.0f);
  EXPECT_TRUE(detail->gameObject()->activeSelf()) << "switched off before its hide played";
  EXPECT_GT(own->alpha(), 0.0f);
  EXPECT_LT(own->alpha(), 1.0f);
  EXPECT_FALSE(own->blocksRaycasts()) << "a page on its way out takes no press";
  Settle(30);
  EXPECT_FALSE(detail->gameObject()->activeSelf());

  // Shown again before its hide ends, it stays.
  detail->Show(true, true);
  StepFrames(2, 1.0f / 60.0f);
  detail->Show(false, true);
  StepFrames(2, 1.0f / 60.0f);
  detail->Show(true, true);
  Settle(30);
  EXPECT_TRUE(detail->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(own->alpha(), 1.0f);

  // The start: the detail's view fades away, the formation's frame stays seen over it.
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  detail->GoButton();
  Settle(40);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  EXPECT_TRUE(detail->gameObject()->activeSelf()) << "the formation lives inside the page";
  EXPECT_FLOAT_EQ(own->alpha(), 0.0f);
  EXPECT_FALSE(own->blocksRaycasts());
  EXPECT_FLOAT_EQ(frame->alpha(), 1.0f);
  EXPECT_TRUE(frame->ignoreParentGroups());
}

TEST_F(StageDetailTest, StartGoesThroughTeamFormationAndAnAcceptedEntryLeavesTheStageListInTheHistory) {
  GoAndSettle("Lobby/StageSelect/Main/Stage", Param({{"Chapter", "_Chapter_1"}}));
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  detail->GoButton();
  Settle(10);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("LevelId", ""), "_Level_C1S1");
  EXPECT_FALSE(History().CurrentUrl().cson->ContainsKey("ShowFriendButton"));

  // The formation page has uploaded the team: the battle entry hears who plays.
  std::vector<CL_StageSelect_StageEntry::EnterWithUIParam> asked;
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam p, std::function<void(bool)> done) {
    asked.push_back(p);
    done(true);
  });
  std::optional<bool> answer;
  detail->OnSelectTeamToStage(2, "friend-7", 1, 0, [&](bool ok) { answer = ok; });
  Settle(5);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].TeamIndex, 2);
  EXPECT_EQ(asked[0].FriendUserId, "friend-7");
  EXPECT_EQ(asked[0].FriendReplaceIndex, 1);
  EXPECT_EQ(asked[0].ChapterStageId, "_Stage_C1S1");
  EXPECT_EQ(answer, std::optional<bool>(true));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
  EXPECT_EQ(History().CurrentUrl().cson->GetString("LastChapterStageId", ""), "_Stage_C1S1");
}

// The team view steps aside while the entry asks its questions, and comes back when the entry is
// refused.
TEST_F(StageDetailTest, TheTeamViewStepsAsideDuringTheEntryAndComesBackOnARefusal) {
  lobby_testing::WriteContentTemplate(resources_.path(), CTeamSelectPage::kTemplateId);
  auto made = manager->StartCoroutine(CTeamSelectPage::CreateInstance());
  ASSERT_TRUE(StepUntil([&] { return made.IsDone(); }));
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  ASSERT_NE(view, nullptr);
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S1");
  ASSERT_NE(detail, nullptr);
  view->Show(true, false);
  Settle(2);
  ASSERT_TRUE(view->IsShowing());
  std::function<void(bool)> answerEntry;
  CL_StageSelect_StageEntry::SetOpenerWithUI([&](CL_StageSelect_StageEntry::EnterWithUIParam, std::function<void(bool)> done) {
    answerEntry = std::move(done);
  });
  std::optional<bool> answer;
  detail->OnSelectTeamToStage(0, "", -1, 0, [&](bool ok) { answer = ok; });
  Settle(5);
  ASSERT_TRUE(answerEntry) << "the entry is asking";
  EXPECT_FALSE(view->IsShowing()) << "the team view stepped aside";
  answerEntry(false);
  Settle(5);
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_TRUE(view->IsShowing()) << "back after the refusal";
  CL_StageSelect_StageEntry::SetOpenerWithUI(nullptr);
}

TEST_F(StageDetailTest, ARefusedEntryKeepsTheHistoryAndWithoutAnEntryTheStartFails) {
  CL_StageSelect_StageDetail* detail = OpenDetail("_Stage_C1S2");
  ASSERT_NE(detail, nullptr);
  const size_t before = History().Urls.size();
  std::optional<bool> answer;
  // No battle entry installed: the start is refused at once, nothing waits.
  detail->OnSelectTeamToStage(0, "", -1, 0, [&](bool ok) { answer = ok; });
  Settle(3);
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_EQ(History().Urls.size(), before);

  // The direct start hands the stage, level and team to the entry; a server error shows its box.
  std::vector<CL_StageSelect_StageEntry::EnterParam> entered;
  CL_StageSelect_StageEntry::SetOpener([&](CL_StageSelect_StageEntry::EnterParam p, std::shared_ptr<COperationResult> r) {
    entered.push_back(p);
    return RefuseEntry(std::move(r));
  });
  answer.reset();
  manager->StartCoroutine(detail->loadBattle("_Stage_C1S2", "_Level_C1S2", 0, "", -1, [&](bool ok) { answer = ok; }));
  Settle(5);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].ChapterStageId, "_Stage_C1S2");
  EXPECT_EQ(entered[0].LevelId, "_Level_C1S2");
  EXPECT_EQ(answer, std::optional<bool>(false));
  EXPECT_EQ(History().Urls.size(), before);
  EXPECT_FALSE(entered[0].FriendUnitData) << "no friend, no lent unit";

  // A friend the user cache holds lends the unit of the page's support class, its levels copied
  // into the request; a friend the cache does not hold lends nothing.
  CGameServer::CUser::CAPI_GetUser::User lender;
  lender.id = "friend-1";
  lender.unit = CGameServer::CUser::CAPI_GetUser::UnitWrapper{};
  lender.unit->unit.unitId = "_Unit_Aria";
  lender.unit->unit.totalExp = 1234;
  lender.unit->unit.skillLevel = 3;
  lender.unit->unit.passive1Level = 2;
  lender.unit->unit.passive2Level = 4;
  lender.unit->unit.defenseLevel = 5;
  lender.unit->unit.breakLevel = 2;
  lender.unit->unit.extraStarLevel = 1;
  lender.unit->unit.accessoryIds = {"acc-1"};
  ASSERT_TRUE(CGlobalManager::PlayerInfo()->UserList()->CacheUser(lender));
  for (const char* friendId : {"friend-1", "stranger"}) {
    SCOPED_TRACE(friendId);
    entered.clear();
    manager->StartCoroutine(detail->loadBattle("_Stage_C1S2", "_Level_C1S2", 0, friendId, 2, [](bool) {}));
    Settle(5);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].FriendUserId, friendId);
    EXPECT_EQ(entered[0].FriendReplaceUnitIndex, 2);
    if (std::string(friendId) == "stranger") {
      EXPECT_FALSE(entered[0].FriendUnitData);
      continue;
    }
    ASSERT_TRUE(entered[0].FriendUnitData);
    const auto& lent = *entered[0].FriendUnitData;
    EXPECT_EQ(lent.unitId, "_Unit_Aria");
    EXPECT_EQ(lent.totalExp, 1234);
    EXPECT_EQ(std::vector<int32_t>({lent.skillLevel, lent.passive1Level, lent.passive2Level, lent.defenseLevel, lent.breakLevel,
                                    lent.extraStarLevel}),
              std::vector<int32_t>({3, 2, 4, 5, 2, 1}));
    EXPECT_EQ(lent.accessoryIds, std::vector<std::string>{"acc-1"});
  }
  CL_StageSelect_StageEntry::SetOpener(nullptr);
}

// The team formation opened by its own address, with no stage shown before, edits the teams: no
// stage is its normal road, not missing data; an address that names a stage the tables lack is.
TEST_F(StageDetailTest, TheTeamFormationOpenedWithoutAStageIsNoFaultButAnUnknownStageIs) {
  const struct {
    const char* stage;
    bool fault;
  } ways[] = {{"", false}, {"_Stage_NoSuch", true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.stage);
    engine::LogCapture log(false);
    GoAndSettle("Lobby/StageSelect/Main/StageDetail/TeamFormation",
                *way.stage ? Param({{"ChapterStageId", way.stage}}) : Param({}));
    bool said = false;
    for (const engine::LogEntry& e : log.Entries()) said = said || e.message.find("_chapterStageData == null") != std::string::npos;
    EXPECT_EQ(said, way.fault);
    EXPECT_EQ(CGlobalManager::UIUtility()->OpenBoxes().empty(), !way.fault) << "the missing data's box";
  }
}
}  // namespace

namespace {

class StageDetailListsTest : public stage_testing::StageSelectFixture {};

TEST_F(StageDetailListsTest, EnemiesPageByFiveAndDropsListFirstClearRewardsFirst) {
  CDatabase::Chapter().GetAllData();
  // An enemy of two waves is listed once, in the order the waves name them.
  EXPECT_EQ(CL_StageSelect_StageDetail_MonsterList::EnemyUnits("_Level_C1S1"),
            (std::vector<std::string>{"_Enemy_Golem", "_Enemy_Wolf"}));
  auto entries = CL_StageSelect_StageDetail_ItemDropList::Entries("_Stage_C1S1");
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(entries.front().firstTime);
  EXPECT_EQ(entries.front().item->m_id, "_Item_Gold");
  EXPECT_FALSE(entries.front().firstTimeCleared);
  std::vector<std::string> regular;
  for (const auto& e : entries)
    if (!e.firstTime) regular.push_back(e.item ? e.item->m_id : e.unit->Text);
  // The hidden crystal stays out; the rest are listed sorted.
  EXPECT_EQ(regular, (std::vector<std::string>{"_Item_Coin", "_Item_Herb", "_Item_Iron"}));

  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C1S1"}}));
  auto* detail = dynamic_cast<CL_StageSelect_StageDetail*>(Page()->StageDetail.Get());
  ASSERT_NE(detail, nullptr);
  ASSERT_NE(detail->monsterList.Get(), nullptr);
  EXPECT_EQ(detail->monsterList->MonsterList().size(), 2u);
  EXPECT_TRUE(detail->monsterList->monsterItems[1]->gameObject()->activeSelf());
  EXPECT_FALSE(detail->monsterList->monsterItems[2]->gameObject()->activeSelf());
  EXPECT_FALSE(detail->monsterList->nextBtn->gameObject()->activeSelf());
  // Each enemy shows its circular thumbnail, on both faces of its button, and a press names it.
  CL_StageSelect_StageDetail_MonsterItem* golem = detail->monsterList->monsterItems[0].Get();
  ASSERT_TRUE(golem->iconOn && golem->iconOff) << "the template's slot carries both faces";
  ASSERT_TRUE(golem->loader);
  EXPECT_EQ(golem->loader->assetId(), "circle_Enemy_Golem");
  ASSERT_TRUE(golem->button && golem->tooltipHolder);
  // The tooltip panels come with the interface's set-up.
  CUI_Utility* ui = CGlobalManager::UIUtility();
  ASSERT_NE(ui, nullptr);
  if (!ui->TooltipSmall) {
    auto setUp = ui->StartCoroutine(ui->Setup());
    ASSERT_TRUE(StepUntil([&] { return setUp.IsDone(); }));
  }
  golem->button->CallOnPressed();
  CUI_Tooltip* tip = golem->tooltipHolder->tooltipSmall();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->Name);
  EXPECT_EQ(tip->Name->text(), "Stone Golem") << "the sample names its enemies";
  ASSERT_TRUE(tip->Desc);
  EXPECT_EQ(tip->Desc->text(), CDatabase::Unit().GetData("_Enemy_Golem")->m_desc());
  EXPECT_FALSE(tip->Desc->text().empty());
  // The slots stand apart, clear of the paging arrows.
  std::vector<engine::Rect> slots;
  for (const auto& slot : detail->monsterList->monsterItems)
    slots.push_back(engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(slot->transform())));
  for (size_t i = 1; i < slots.size(); ++i) EXPECT_LE(slots[i - 1].xMax(), slots[i].xMin()) << i;
  EXPECT_LE(engine::CanvasLayout::CanvasRectOf(dynamic_cast<engine::RectTransform*>(detail->monsterList->prevBtn->transform())).xMax(),
            slots[0].xMin());
  ASSERT_NE(detail->itemDropList.Get(), nullptr);
  EXPECT_EQ(detail->itemDropList->ItemCount(), static_cast<int32_t>(entries.size()));
  // Each item's tile is captioned with its name and the count the stage's record gives; a drop
  // whose record names no count shows its name alone.
  const struct {
    const char* item;
    bool firstTime;
    int32_t amount;
    const char* countText;
  } captions[] = {{"_Item_Gold", true, 10, " x10"}, {"_Item_Coin", false, 100, " x100"}, {"_Item_Herb", false, 0, ""}};
  for (const auto& c : captions) {
    SCOPED_TRACE(c.item);
    CL_StageSelect_StageDetail_ItemDropList_Item* tile = nullptr;
    for (int32_t i = 0; i < detail->itemDropList->ItemCount(); ++i)
      if (auto* e = detail->itemDropList->items[static_cast<size_t>(i)].Get();
          e && e->Data().item && e->Data().item->m_id == c.item && e->Data().firstTime == c.firstTime)
        tile = e;
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Data().amount, c.amount);
    ASSERT_TRUE(tile->Name);
    EXPECT_TRUE(tile->Name->gameObject()->activeInHierarchy());
    EXPECT_EQ(tile->Name->text(), tile->Data().item->m_name() + c.countText);
  }

  // The hard stage's first clear brings a unit: its entry is the unit's thumbnail at its default
  // star, and a press on it names the unit, without a description.
  GoAndSettle("Lobby/StageSelect/Main/StageDetail", Param({{"ChapterStageId", "_Stage_C1S1H"}}));
  const auto& listed = detail->itemDropList->ListItemDatas();
  auto unitAt = std::find_if(listed.begin(), listed.end(), [](const auto& e) { return e.unit.has_value(); });
  ASSERT_NE(unitAt, listed.end()) << "a unit among the drops";
  auto dara = CDatabase::Unit().GetData("_Unit_Dara");
  ASSERT_NE(dara, nullptr);
  EXPECT_FALSE(unitAt->item);
  EXPECT_TRUE(unitAt->firstTime);
  EXPECT_EQ(unitAt->unit->Text, dara->m_name());
  EXPECT_EQ(unitAt->unit->Rarity, 5);
  EXPECT_EQ(unitAt->unit->Star, dara->DefualtStar());
  EXPECT_EQ(unitAt->unit->QuadThumbId, "quad_Unit_Dara");
  EXPECT_EQ(unitAt->unit->FrameSize, CUnitThumbView::EFrameSize::SMALL);
  ASSERT_TRUE(unitAt->unit->SpriteCache);
  CL_StageSelect_StageDetail_ItemDropList_Item* entry = nullptr;
  for (int32_t i = 0; i < detail->itemDropList->ItemCount(); ++i)
    if (auto* e = detail->itemDropList->items[static_cast<size_t>(i)].Get(); e && e->Data().unit) entry = e;
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(entry->UnitThumbView && entry->UnitThumbViewBtn && entry->UnitThumbViewBtnRect)
      << "the template's entry carries the unit's thumbnail and its button";
  EXPECT_TRUE(entry->UnitGO->activeSelf());
  EXPECT_FALSE(entry->ItemGO->activeSelf());
  EXPECT_EQ(entry->UnitThumbView->FrameSize(), CUnitThumbView::EFrameSize::SMALL);
  ASSERT_TRUE(entry->Name);
  EXPECT_EQ(entry->Name->text(), "") << "the thumbnail stands for the unit";
  tip->Name->text("");
  entry->UnitThumbViewBtn->CallOnPressed();
  EXPECT_EQ(tip->Name->text(), dara->m_name());
  ASSERT_TRUE(tip->Desc);
  EXPECT_EQ(tip->Desc->text(), "");
}

}  // namespace
