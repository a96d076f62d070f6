// The stamina chapter played on the lobby with the sample content's tutorial layer, stage page,
// stage detail, team page and texts: the stage button, the start button and the first unit's
// stamina bar each highlighted and passed on, the five lines placed against their small box, and
// the way into the stage.
#include "tutorial/QvTutorial_Stamina.h"

#include <gtest/gtest.h>

#include <string>

#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "tutorial/TutorialChapterTestSupport.h"

namespace stamina_chapter_test {

class StaminaChapterTest : public tutorial_testing::ChapterFixture {};

TEST_F(StaminaChapterTest, ThePlayerIsWalkedFromTheStageToTheStaminaBarAndIntoTheStage) {
  // The first team's first place holds a unit of the player's own: its stamina bar shows.
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  CPlayerInfo::CUnitInventory::SavedUnit own;
  own.InvId = "aria";
  own.UnitId = "_Unit_Aria";
  info->UnitInventory()->CacheUnit(own);
  auto team = info->TeamFormation()->GetTeam(0);
  ASSERT_NE(team, nullptr);
  ASSERT_FALSE(team->Units.empty());
  team->Units[0]->UnitInvId = "aria";
  info->TeamFormation()->SetTeam(*team);

  Start("Stamina");
  tutorial_testing::ChapterPlayer player = Player("Stamina");
  // The sample's chapter 1 names its stages apart, and a new player has only its first stage open:
  // that stage's button is given the id the chapter points at, as a page listing it would carry.
  QvTutorialCUIUGUIButtonRef* stage = nullptr;
  ASSERT_TRUE(StepFramesUntil(
      [&] { return (stage = QvTutorialChapterLogic::getButton<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_C1S1")) != nullptr; }));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/Stage");
  stage->ID = "StageSelectButtons-_Stage_c01s02n";
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("StageSelectButtons-_Stage_c01s02n", ""));
  ASSERT_TRUE(StepFramesUntil([&] { return History().CurrentUrl().url == "Lobby/StageSelect/Main/StageDetail"; }));
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleStartButton", ""));
  EXPECT_EQ(History().CurrentUrl().url, "Lobby/StageSelect/Main/StageDetail/TeamFormation");
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIUGUIButtonRef>("TeamSelect_Unit0_BronzeStamina", "Dialog_00050"));
  QvTutorialBounds box;
  box.center = {200.0f, 200.0f, 0.0f};
  const engine::Vector3 placed = QvTutorialDialogController::PositionFor(box);
  ASSERT_LT(placed.y, 0.0f);
  for (const char* id : {"Dialog_00100", "Dialog_00200", "Dialog_00300", "Dialog_00400", "Dialog_00500"}) {
    engine::Vector3 at{};
    EXPECT_EQ(player.ReadLine(&at), player.Line(id)) << id;
    // Placed against the small box above and right of the centre, below the middle.
    EXPECT_NEAR(at.x, placed.x, 1e-3f) << id;
    EXPECT_NEAR(at.y, placed.y, 1e-3f) << id;
  }
  auto* go = QvTutorialChapterLogic::getButton<QvTutorialCUIButtonRef>("BattleRealGOButton");
  ASSERT_NE(go, nullptr);
  go->shouldSimulateClick = false;  // the stage itself is not entered here
  ASSERT_TRUE(player.PressHighlighted<QvTutorialCUIButtonRef>("BattleRealGOButton", "Dialog_00600"));
  ASSERT_TRUE(StepFramesUntil([&] { return finishes == 1; }, 10));
  EXPECT_EQ(tutorials->PlayingChapter(), std::nullopt);
  EXPECT_FALSE(tutorials->containerRoot->activeSelf());
}

}  // namespace stamina_chapter_test
