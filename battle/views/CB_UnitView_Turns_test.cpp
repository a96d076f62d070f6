// The turn behaviours: the skipping unit, the open-ended active turn and the player's unit.
#include <gtest/gtest.h>

#include "battle/hud/CBFI_HUD.h"
#include "battle/views/CB_UnitView_ActiveTurn.h"
#include "battle/views/CB_UnitView_Manual.h"
#include "battle/views/CB_UnitView_None.h"
#include "battle/views/ViewTestSupport.h"
#include "core/device/CPlayerSetting.h"
#include "engine/loop/Time.h"

namespace viewtest {
namespace {

using EBehaviourType = IB_UnitView::EBehaviourType;

class TurnTest : public ViewFixture {};

TEST_F(TurnTest, AUnitWithoutAWillPerformsExactlyTheSkipActionOfTheGameConstants) {
  auto unit = Spawn("N", EB_Team::Enemy, EBehaviourType::AI_BASIC);
  ASSERT_TRUE(unit);
  Probe(unit);
  ASSERT_TRUE(Run(ViewOf(unit)->_Turn(nullptr)));
  int selfActions = 0;
  for (const auto& line : Trace())
    if (line.rfind("N beforeSelf", 0) == 0) {
      ++selfActions;
      EXPECT_EQ(line, "N beforeSelf _Action_Skip");
    }
  EXPECT_EQ(selfActions, 1);
}

TEST_F(TurnTest, AnActiveTurnLastsWhileTheUnitIsActive) {
  auto unit = Spawn("T", EB_Team::Enemy, EBehaviourType::ACTIVE_TURN);
  CB_UnitView* view = ViewOf(unit);

  // Not active at the start: the turn ends at once.
  unit->m_status->SetString("Active", "Inactive");
  unit->CleanAllCachedStatus();
  EXPECT_TRUE(Run(view->_Turn(nullptr), 1));

  // Active: the turn stays open frame after frame until the status changes.
  unit->m_status->SetString("Active", "Active");
  unit->CleanAllCachedStatus();
  engine::IEnumerator turn = view->_Turn(nullptr);
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_TRUE(turn.MoveNext());
    Step();
  }
  unit->m_status->SetString("Active", "Inactive");
  unit->CleanAllCachedStatus();
  EXPECT_FALSE(turn.MoveNext());
}

// A designed hold of a minute, at the battle's fastest speed, keeps the turn open; only a turn
// left open for ten minutes of real time is ended by the safety bound.
TEST_F(TurnTest, AnActiveTurnHeldLongStaysOpenAndOnlyTheSafetyBoundEndsIt) {
  auto unit = Spawn("T", EB_Team::Enemy, EBehaviourType::ACTIVE_TURN);
  engine::IEnumerator turn = ViewOf(unit)->_Turn(nullptr);
  engine::LogCapture logs;
  const float scale = engine::Time::timeScale();
  engine::Time::timeScale(4.0f);
  int frames = 0;
  while (turn.MoveNext() && frames < 10000) {
    Step(0.5f);
    ++frames;
    if (frames == 120) EXPECT_EQ(logs.Count(engine::LogType::Warning, "stayed active"), 0u) << "a minute held";
  }
  engine::Time::timeScale(scale);
  EXPECT_EQ(frames, 1200);
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "stayed active"), 1u);
}

TEST_F(TurnTest, APlayersTurnEndClearsTheCameraSetUpAndHidesTheLocator) {
  auto unit = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  auto* view = dynamic_cast<CB_UnitView_Manual*>(ViewOf(unit));
  ASSERT_TRUE(view);
  Probe(unit);
  ASSERT_TRUE(Run(view->_BaseSelfTurnStart(nullptr)));
  EXPECT_TRUE(view->cameraSet);
  view->hud()->ShowLocator(true);
  ASSERT_TRUE(Run(view->_BaseSelfTurnEnd(nullptr)));
  EXPECT_FALSE(view->cameraSet);
  EXPECT_FALSE(view->hud()->LocatorShown());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"P selfTurnStart", "P selfTurnEnd"}));
  // The camera step queued at the start finds the turn over and does nothing.
  view->hud()->ShowLocator(false);
  StepFrames(3);
  EXPECT_FALSE(view->hud()->LocatorShown());
}

// Whether the locator ends up shown by the camera set-up, for each setting.
TEST_F(TurnTest, TheCameraSetUpFollowsTheSettings) {
  using Setting = CPlayerSetting::GameSetting;
  struct Case {
    const char* name;
    bool cameraSet;
    bool autoCamera;
    int32_t speed;
    Setting::EAutoMode mode;
    bool locator;
  };
  const Case cases[] = {
      {"speed 4 with auto mode: nothing", true, true, 4, Setting::EAutoMode::AUTO, false},
      {"speed 4 without auto mode: the locator at once", true, true, 4, Setting::EAutoMode::NON_AUTO, true},
      {"slower speeds: the locator after the focus", true, true, 1, Setting::EAutoMode::AUTO, true},
      {"auto camera off: nothing", true, false, 1, Setting::EAutoMode::NON_AUTO, false},
      {"the turn already ended: nothing", false, true, 1, Setting::EAutoMode::NON_AUTO, false},
  };
  auto unit = Spawn("P", EB_Team::Player1, EBehaviourType::MANUAL);
  auto* view = dynamic_cast<CB_UnitView_Manual*>(ViewOf(unit));
  ASSERT_TRUE(view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Setting::GameSpeed(c.speed);
    Setting::GameAutoMode(c.mode);
    Setting::AutoCameraInPlayerTurn(c.autoCamera);
    view->hud()->ShowLocator(false);
    view->cameraSet = c.cameraSet;
    EXPECT_TRUE(Run(view->SetCamera()));
    EXPECT_EQ(view->hud()->LocatorShown(), c.locator);
  }
}

TEST(CameraPointTest, TheCameraLooksTowardsTheEnemiesButStaysNearTheUnit) {
  using V = engine::Vector3;
  struct Case {
    V unit, enemies, expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0.7f, 0, 0}},     // within reach: 70 % of the way
      {{0, 0, 0}, {10, 0, 0}, {1.8f, 0, 0}},    // far: clamped to 1.8 from the unit
      {{2, 0, 3}, {2, 0, 3}, {2, 0, 3}},        // on the unit: the unit itself
      {{1, 0, 1}, {1, 0, -9}, {1, 0, -0.8f}},   // clamped along the direction
  };
  for (const Case& c : cases) {
    const V p = CB_UnitView_Manual::CameraPoint(c.unit, c.enemies);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
}

}  // namespace
}  // namespace viewtest
