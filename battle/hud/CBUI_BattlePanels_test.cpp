/*
 * Checks the clock's angles as plain arithmetic, then the clock and the enemy-moving banner on the
 * shipped HUD, by looking at whether their wrap objects are active. The panels are driven through
 * the battle's UI or the manager, after one frame has let the HUD start. The timing tests step
 * frames of real length up to just before and just past a limit.
 */
#include "battle/hud/CBUI_BattlePanels.h"

#include <gtest/gtest.h>

#include "battle/core/SampleBattleTestSupport.h"
#include "battle/hud/CBUI_BattleUI.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/HudTestSupport.h"
#include "engine/ui/Text.h"

namespace {

TEST(TimeMovingClock, HandsTurnATwelfthPerTickAndAFullTurnPer144Ticks) {
  struct Case {
    int32_t tick;
    float large, small;
  };
  // Tick 150 shows both rules: -150 % 12 is -6, half a turn or -180 for the large hand, while 150
  // / -12 is -12, which wraps to 0 for the small one.
  const Case cases[] = {
      {0, 0.0f, 0.0f}, {1, -30.0f, 0.0f}, {12, 0.0f, -30.0f}, {13, -30.0f, -30.0f}, {144, 0.0f, 0.0f}, {150, -180.0f, 0.0f},
      // Negative ticks keep the sign of the left operand, as the clock's modulo does.
      {-1, 30.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(CBUI_TimeMovingPanel::LargeHandAngle(c.tick), c.large) << c.tick;
    EXPECT_FLOAT_EQ(CBUI_TimeMovingPanel::SmallHandAngle(c.tick), c.small) << c.tick;
  }
}

class TimeMovingPanelTest : public battletest::SampleBattleFixture {};

TEST_F(TimeMovingPanelTest, TheBattlesClockShowsTheTickAndStaysAtLeastASecond) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  Step();
  ASSERT_TRUE(manager->BattleUI);
  engine::GameObject* wrap = hudtest::Part(hud, "TimeMovingPanel/Wrap");
  ASSERT_TRUE(wrap);
  EXPECT_FALSE(wrap->activeSelf());
  manager->BattleUI->ShowTimePanel();
  manager->BattleUI->SetTimePanelTick(4, 5);
  EXPECT_TRUE(wrap->activeSelf());
  EXPECT_EQ(hudtest::Part<engine::Text>(hud, "TimeMovingPanel/Wrap/Tick")->text(), "5");
  StepFrames(30);
  // The angle is read back as a positive one: tick 5 is -150 degrees, so the hand is expected at
  // 210.
  EXPECT_NEAR(hudtest::Part(hud, "TimeMovingPanel/Wrap/Pointer")->transform()->localEulerAngles().z,
              360.0f + CBUI_TimeMovingPanel::LargeHandAngle(5), 0.5f);
  // Hidden a moment after it came, it stays until a second has passed.
  manager->BattleUI->HideTimePanel();
  Step();
  EXPECT_TRUE(wrap->activeSelf());
  StepFrames(40);
  EXPECT_FALSE(wrap->activeSelf());
}

}  // namespace

namespace {

class EnemyMovingBannerTest : public battletest::SampleBattleFixture {};

TEST_F(EnemyMovingBannerTest, TheBannerStaysASecondAtLeastAndGoesByItselfAfterTen) {
  engine::GameObject* hud = hudtest::MakeShippedHud();
  ASSERT_TRUE(hud);
  Step();
  CBUI_Manager* ui = CBUI_Manager::Instance();
  ASSERT_TRUE(ui && ui->enemyMovingPanel);
  engine::GameObject* wrap = hudtest::Part(hud, "EnemyMovingPanel/Wrap");
  ASSERT_TRUE(wrap);
  EXPECT_FALSE(wrap->activeSelf());

  ui->enemyMovingPanel->Show(true, true);
  EXPECT_TRUE(wrap->activeSelf());
  // Ten frames of 0.02 s make 0.2 s, and the 0.1 s step after the hide makes 0.3 s, still inside
  // the banner's first second. The ten frames of 0.1 s that follow bring it to 1.3 s.
  StepFrames(10, 0.02f);
  ui->enemyMovingPanel->Show(false, true);
  // The flag falls at once, while the wrap stays in view until the second is over.
  EXPECT_FALSE(ui->enemyMovingPanel->IsShown());
  Step(0.1f);
  EXPECT_TRUE(wrap->activeSelf());
  StepFrames(10, 0.1f);
  EXPECT_FALSE(wrap->activeSelf());

  // Nobody takes it away: it goes by itself.
  ui->enemyMovingPanel->Show(true, true);
  // 95 frames of 0.1 s make 9.5 s, just short of the ten; the next ten frames reach 10.5 s.
  StepFrames(95, 0.1f);
  EXPECT_TRUE(wrap->activeSelf());
  StepFrames(10, 0.1f);
  EXPECT_FALSE(wrap->activeSelf());
  EXPECT_FALSE(ui->enemyMovingPanel->IsShown());
}

}  // namespace
