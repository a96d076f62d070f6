// The first-series team chapters played on the lobby with the sample content's tutorial layer,
// team hub, team edit page, unit selection page, stage pages and texts: the third place of the
// first team filled from the home page through the team tab and the hub's team button, its copy
// of the unit button showing a full stamina bar while the real one keeps its own; and the unit
// just drawn taken from the lottery page through the same buttons into the fourth place.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/ui/ScrollRect.h"
#include "lobby/stages/CL_StageSelect_StageList.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialChapterLogic.h"
#include "tutorial/TutorialChapterTestSupport.h"
#include "ui/views/CUnitThumbView.h"

namespace first_series_team_chapters_test {

using tutorial_testing::LiveOne;

class FirstSeriesTeamChaptersTest : public tutorial_testing::ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    for (const char* id : {"Lobby_TeamPage", "Lobby_TeamEditPage", CUnitSelectPage::kTemplateId})
      lobby_testing::WriteContentTemplate(resources_.path(), id);
    // Six units of the player's own, the first team's first place taken.
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    int n = 0;
    for (const char* unit : {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk", "_Unit_Fenn"}) {
      CPlayerInfo::CUnitInventory::SavedUnit own;
      own.InvId = "unit-" + std::to_string(n++);
      own.UnitId = unit;
      info->UnitInventory()->CacheUnit(own);
    }
    auto team = info->TeamFormation()->GetTeam(0);
    ASSERT_NE(team, nullptr);
    ASSERT_GE(team->Units.size(), 4u);
    team->Units[0]->UnitInvId = "unit-0";
    info->TeamFormation()->SetTeam(*team);
  }
  bool At(const std::string& url) {
    return StepFramesUntil([&] { return History().CurrentUrl().url == url; });
  }
  // The sample's chapter 1 names its stages apart, and a new player has only its first stage
  // open: that stage's button is given the id the chapter points at, as a page listing it would.
  bool GiveFirstStageTheId(const std::string& id) {
    QvTutorialCUIUGUIButtonRef* stage = nullptr;
    if (!StepFramesUntil([&] {
          return (stage = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_C1S1")) != nullptr;
        }))
      return false;
    stage->ID = id;
    return true;
  }
  // Keeps the stage itself from being entered by the last press.
  bool KeepTheGoButton() {
    QvTutorialCUIButtonRef* go = nullptr;
    if (!StepFramesUntil([&] { return (go = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("BattleRealGOButton")) != nullptr; }))
      return false;
    go->shouldSimulateClick = false;
    return true;
  }
  static bool PlaceTaken(int32_t place) {
    auto team = CGlobalManager::PlayerInfo()->TeamFormation()->GetTeam(0);
    return team && place < static_cast<int32_t>(team->Units.size()) && !team->Units[place]->UnitInvId.empty();
  }
};

TEST_F(FirstSeriesTeamChaptersTest, TheThirdPlaceIsFilledFromTheHomePageThroughTheHubsTeamButton) {
  Start("Add3rdTeamMember");
  tutorial_testing::ChapterPlayer player = Player("Add3rdTeamMember");
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300", "Dialog_00400", "Dialog_00500", "Dialog_00600", "Dialog_00700"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  }
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TeamTab", "Dialog_00800"));
  ASSERT_TRUE(At("Lobby/Team"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TeamButton", "Dialog_00900"));
  ASSERT_TRUE(At("Lobby/TeamEdit"));
  for (const char* id : {"Dialog_01000", "Dialog_01100", "Dialog_01200", "Dialog_01300"}) EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;

  EXPECT_FALSE(PlaceTaken(2));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_2", "Dialog_01400"));
  ASSERT_TRUE(StepFramesUntil([] { return CUnitSelectPage::IsInstanceExist(); }));
  // The real unit button keeps the stamina it shows after its copy is made; the copy shows a full
  // bar.
  QvTutorialCUIUGUIButtonRef* real = nullptr;
  ASSERT_TRUE(StepFramesUntil([&] { return (real = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("TeamUnitItem_3")) != nullptr; }));
  auto thumbOf = [](engine::GameObject* root) -> CUnitThumbView* {
    auto thumbs = root->GetComponentsInChildren<CUnitThumbView>(true);
    return thumbs.empty() ? nullptr : thumbs.front();
  };
  CUnitThumbView* realThumb = thumbOf(real->gameObject());
  ASSERT_NE(realThumb, nullptr);
  realThumb->SetStaminaNumber(40);
  const int32_t own = realThumb->StaminaShowing();
  ASSERT_EQ(own, 40);
  QvTutorialGOFollowTargetGlobalXYPos* copy = nullptr;
  ASSERT_TRUE(StepFramesUntil([&] { return (copy = LiveOne<QvTutorialGOFollowTargetGlobalXYPos>()) != nullptr; }));
  CUnitThumbView* copiedThumb = thumbOf(copy->gameObject());
  ASSERT_NE(copiedThumb, nullptr);
  EXPECT_EQ(copiedThumb->StaminaShowing(), 100);
  EXPECT_EQ(realThumb->StaminaShowing(), own);
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitItem_3", "Dialog_01500"));
  EXPECT_TRUE(StepFramesUntil([] { return PlaceTaken(2); }));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_01600"));

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", "Dialog_01700"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", "Dialog_01800"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("StageSelectTab", "Dialog_01900"));
  ASSERT_TRUE(At("Lobby/StageSelect"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", "Dialog_02000"));
  ASSERT_TRUE(At("Lobby/StageSelect/Main/Stage"));
  ASSERT_TRUE(GiveFirstStageTheId("StageSelectButtons-_Stage_c01s01n"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", "Dialog_02100"));
  ASSERT_TRUE(At("Lobby/StageSelect/Main/StageDetail"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_02200"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", "Dialog_02300"));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  ASSERT_TRUE(KeepTheGoButton());
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

TEST_F(FirstSeriesTeamChaptersTest, TheUnitJustDrawnIsTakenFromTheLotteryThroughTheTeamTabToTheFourthPlace) {
  Start("Add4thLotteryCharToTeamV1");
  tutorial_testing::ChapterPlayer player = Player("Add4thLotteryCharToTeamV1");
  // Two seconds with input blocked and nothing said, then the lines on the lottery page.
  StepFrames(100, 1.0f / 60.0f);
  EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00100"));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Lottery");
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00200"));

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TeamTab", "Dialog_00400"));
  ASSERT_TRUE(At("Lobby/Team"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TeamButton", ""));
  ASSERT_TRUE(At("Lobby/TeamEdit"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_3", "Dialog_00500"));
  ASSERT_TRUE(StepFramesUntil([] { return CUnitSelectPage::IsInstanceExist(); }));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitItem_4", "Dialog_00600"));
  EXPECT_TRUE(StepFramesUntil([] { return PlaceTaken(3); }));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00700"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", "Dialog_00800"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", ""));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("StageSelectTab", ""));
  ASSERT_TRUE(At("Lobby/StageSelect"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", ""));
  ASSERT_TRUE(At("Lobby/StageSelect/Main/Stage"));
  ASSERT_TRUE(GiveFirstStageTheId("StageSelectButtons-_Stage_c01s03n"));
  // The list is held at the height where the third stage shows, whatever the player scrolls.
  CL_StageSelect_StageList_List* list = QvTutorialChapterLogic::GetCurrentStageList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->ScrollView.Get(), nullptr);
  // The sample's short chapter fits the view; a taller list is what there is to scroll.
  engine::RectTransform* content = list->ScrollView->content();
  ASSERT_NE(content, nullptr);
  content->sizeDelta({content->sizeDelta().x, content->sizeDelta().y + 4000.0f});
  ASSERT_TRUE(StepFramesUntil([&] { return std::abs(list->GetScrollViewCurrentNormalizedPos().y - 0.35f) < 1e-3f; }));
  list->ScrollView->normalizedPosition({0.0f, 1.0f});
  Step();
  EXPECT_NEAR(list->GetScrollViewCurrentNormalizedPos().y, 0.35f, 1e-3f);
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s03n", ""));
  ASSERT_TRUE(At("Lobby/StageSelect/Main/StageDetail"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00900"));
  ASSERT_TRUE(KeepTheGoButton());
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
}

}  // namespace first_series_team_chapters_test
