// The second-series chapters played on the lobby with the sample content's tutorial layer, pages
// and texts: the first visit of a player who already has a name (no name box, no role report, the
// tour's lines against their small box, the way into the first stage with the stamina lines), and
// the chapter that puts the unit just drawn into the team, passed over once its stage is cleared,
// and the way to the first lottery draw, passed over by a player who has drawn already.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lobby/shell/LobbyShellTestSupport.h"
#include "core/device/CPlayerPrefs.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/QvTutorialV2_Add4thLotteryCharToTeam.h"
#include "tutorial/QvTutorialV2_EnterStage.h"
#include "tutorial/TutorialChapterTestSupport.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_TextBox.h"

namespace second_series_chapters_test {

using tutorial_testing::LiveOne;

class SecondSeriesChaptersTest : public tutorial_testing::ChapterFixture {
 protected:
  void SetUp() override {
    ChapterFixture::SetUp();
    lobby_testing::WriteContentTemplate(resources_.path(), CUnitSelectPage::kTemplateId);
  }
  static void OwnFlag(const std::string& flag) { lobby_testing::OwnFlag(flag); }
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
  static bool NameBoxOpen() {
    CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
    return overlay && dynamic_cast<CUI_TextBox*>(overlay->GetLastItem()) != nullptr;
  }
};

TEST_F(SecondSeriesChaptersTest, ANamedPlayerIsToldAboutTheMenuAndStaminaAndWalkedIntoTheFirstStage) {
  CGlobalManager::PlayerInfo()->AccountInfo()->PlayerName("Aria");
  Start("EnterStageV2");
  tutorial_testing::ChapterPlayer player = Player("EnterStageV2");
  StepFrames(2);
  EXPECT_EQ(History().CurrentUrl().url, "Lobby");

  QvTutorialBounds box;
  box.center = {200.0f, 200.0f, 0.0f};
  const engine::Vector3 placed = QvTutorialDialogController::PositionFor(box);
  for (const char* id : {"Dialog_00100", "Dialog_00200"}) EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
  // Named already: no question, no name box, no role report; the tour stands against its box.
  for (const char* id : {"Dialog_00500", "Dialog_00600", "Dialog_00700", "Dialog_00800", "Dialog_00900"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    engine::Vector3 at{};
    EXPECT_EQ(player.ReadLine(&at), player.Line(id)) << id;
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << id;
    EXPECT_NEAR(at.y, placed.y, 1e-3f) << id;
    EXPECT_FALSE(NameBoxOpen()) << id;
  }
  EXPECT_FALSE(CPlayerPrefs::GetPlayerPrefs("Analytics", "CreatedRole", false));

  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("StageSelectTab", "Dialog_01900"));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect"; }));
  // The map's own chapter 1 button: its press opens the chapter's stage list.
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("chaptersItem-_Chapter_1", "Dialog_02000"));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/Stage"; }));
  ASSERT_TRUE(GiveFirstStageTheId("StageSelectButtons-_Stage_c01s01n"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s01n", "Dialog_02100"));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail"; }));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_02200"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  for (const char* id : {"StaminaDialog_00100", "StaminaDialog_00500"}) {
    ASSERT_FALSE(player.Line(id).empty()) << id;
    engine::Vector3 at{};
    EXPECT_EQ(player.ReadLine(&at), player.Line(id)) << id;
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << id;
    EXPECT_NEAR(at.y, placed.y, 1e-3f) << id;
  }
  ASSERT_TRUE(KeepTheGoButton());
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", "StaminaDialog_00600"));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

// Once the stage the chapter leads to is cleared, the chapter shows nothing and ends at once; the
// manager finishes it, so the runner records it.
TEST_F(SecondSeriesChaptersTest, TheLotteryUnitChapterEndsAtOnceForAPlayerPastItsStage) {
  OwnFlag("_Chapter_001_02");
  const std::string before = History().CurrentUrl().url;
  tutorials->StartPlayChapterNow("Add4thLotteryCharToTeam");
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 5));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
  EXPECT_EQ(History().CurrentUrl().url, before);
}

TEST_F(SecondSeriesChaptersTest, TheUnitJustDrawnIsTakenFromTheLotteryToTheTeamsFourthPlace) {
  // Five units of the player's own, the first team's first place taken.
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

  Start("Add4thLotteryCharToTeam");
  tutorial_testing::ChapterPlayer player = Player("Add4thLotteryCharToTeam");
  // Two seconds with input blocked and nothing said, then the lines on the lottery page.
  StepFrames(100, 1.0f / 60.0f);
  EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00100"));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/Lottery");
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00200"));

  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/Stage"; }));
  ASSERT_TRUE(GiveFirstStageTheId("StageSelectButtons-_Stage_c01s02n"));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s02n", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail"; }));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitThumb_0_3", "Dialog_00500"));
  // The unit selection page opens; the fifth unit by date obtained is pointed at.
  ASSERT_TRUE(StepFramesUntil([] { return CUnitSelectPage::IsInstanceExist(); }));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamUnitItem_4", "Dialog_00600"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00700"));
  EXPECT_EQ(player.ReadLine(), player.Line("Dialog_00900"));
  ASSERT_TRUE(KeepTheGoButton());
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
}

// Up to three units the player is walked from the stage page out through the menu to the
// lottery's unit pool; with more the player has drawn already: nothing is shown, the lottery's two
// flags are asked for (owned here, so nothing is sent) and the chapter ends.
TEST_F(SecondSeriesChaptersTest, TheLotteryChapterWalksAPlayerOfThreeUnitsToTheLotteryAndPassesOverOneOfFour) {
  struct Case {
    size_t units;
    bool walked;
  } cases[] = {{3, true}, {4, false}};
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  OwnFlag("_Flag_LotteryEntered");
  OwnFlag("Tut2_Gacha2");
  ASSERT_LE(info->UnitInventory()->GetAllUnit(true).size(), 3u);
  const char* units[] = {"_Unit_Aria", "_Unit_Bram", "_Unit_Cael", "_Unit_Dara", "_Unit_Eryk"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    while (info->UnitInventory()->GetAllUnit(true).size() < c.units) {
      CPlayerInfo::CUnitInventory::SavedUnit own;
      own.InvId = "drawn-" + std::to_string(n);
      own.UnitId = units[n++ % 5];
      info->UnitInventory()->CacheUnit(own);
    }
    ASSERT_EQ(info->UnitInventory()->GetAllUnit(true).size(), c.units);
    finishes = 0;
    tutorials->StartPlayChapterNow("LotteryChapter");
    if (!c.walked) {
      ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 5));
      EXPECT_EQ(LiveOne<QvTutorialDialogController>(), nullptr);
      continue;
    }
    ASSERT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("LotteryChapter"));
    tutorial_testing::ChapterPlayer player = Player("LotteryChapter");
    for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300"}) {
      ASSERT_FALSE(player.Line(id).empty()) << id;
      EXPECT_EQ(player.ReadLine(), player.Line(id)) << id;
      EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main") << id;
    }
    ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("TopLeftExit", ""));
    ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby"; }));
    ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("LotteryButton", "Dialog_00600"));
    ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/Lottery"; }));
    // The sample's lottery page has no single-draw button to point at: the step waits with the
    // skip question within reach.
    StepFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(tutorials->PlayingChapter(), std::optional<std::string>("LotteryChapter"));
    EXPECT_TRUE(tutorials->nowAllowEarlyExitLogic());
    tutorials->FinishChapter();
    Step();
    EXPECT_EQ(finishes, 1);
  }
}

}  // namespace second_series_chapters_test
