#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {

using Force60Test = engine::testing::EngineFixture;

TEST_F(Force60Test, RequestsHoldSixtyFramesUntilTheLastLeavesAndMisuseIsLogged) {
  engine::LogCapture capture;
  engine::Application::targetFrameRate(30);
  auto& list = Qv_Force60FpsWhenNeeded::Instance();
  list.SetOnOffForceAlways60FPS(true, "A");
  list.SetOnOffForceAlways60FPS(true, "B");
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  list.SetOnOffForceAlways60FPS(true, "A");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "You want to turn on force 60fps, but ID (A) already exist in list"), 1u);
  list.SetOnOffForceAlways60FPS(false, "A");
  EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "B still asks";
  list.SetOnOffForceAlways60FPS(false, "A");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "You want to turn off force 60fps, but ID (A) does not exist in list"), 1u);
  list.SetOnOffForceAlways60FPS(false, "B");
  EXPECT_FALSE(list.IsForcing());
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "the rate from before comes back";
}

TEST_F(Force60Test, TouchesDragsAndCameraMovesHoldSixtyFramesThroughTheGraphicsSetting) {
  auto& force = Qv_Force60FpsWhenNeeded::Instance();
  auto& settings = Qv_GraphicsSettingForPlayer::Instance();
  force.lastClickBufferDuration = 0.5f;
  Qv_Force60FpsWhenNeeded::FrameInputs still;
  still.deltaTime = 0.1f;
  still.hasCamera = true;
  force.LateUpdate(still);
  EXPECT_FALSE(settings.ShouldForce60Fps());
  EXPECT_TRUE(force.shouldSkipFrameNow()) << "a still camera lets the reflection skip frames";

  // A tap: held for the hold time from the press, and again from the release.
  auto press = still;
  press.pointerPressedOrReleased = true;
  force.LateUpdate(press);
  EXPECT_TRUE(settings.ShouldForce60Fps());
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  for (int i = 0; i < 5; ++i) force.LateUpdate(still);
  EXPECT_TRUE(settings.ShouldForce60Fps()) << "0.5 s after the press";
  force.LateUpdate(still);
  EXPECT_FALSE(settings.ShouldForce60Fps());
  EXPECT_EQ(engine::Application::targetFrameRate(), 30) << "the preset's cap comes back";

  // A drag counts while the pointer is held and moves faster than its threshold.
  auto drag = still;
  drag.pointerHeld = true;
  force.LateUpdate(drag);
  EXPECT_FALSE(settings.ShouldForce60Fps()) << "held but still";
  drag.pointerFraction = {0.01f, 0.0f};  // 0.1 of the screen per second
  force.LateUpdate(drag);
  EXPECT_TRUE(settings.ShouldForce60Fps());
  drag.pointerHeld = false;
  force.LateUpdate(drag);
  EXPECT_FALSE(settings.ShouldForce60Fps());

  // A camera moving faster than 0.1 units per second.
  auto moving = still;
  moving.cameraPosition = {0.02f, 0.0f, 0.0f};
  force.LateUpdate(moving);
  EXPECT_TRUE(settings.ShouldForce60Fps());
  EXPECT_FALSE(force.shouldSkipFrameNow());
  force.LateUpdate(moving);
  EXPECT_FALSE(settings.ShouldForce60Fps()) << "stopped again";

  // A flag set by another writer is cleared on the next frame without a reason.
  still.cameraPosition = moving.cameraPosition;
  settings.ShouldForce60Fps(true);
  force.LateUpdate(still);
  EXPECT_FALSE(settings.ShouldForce60Fps());
  // While a requester holds a request, frames without a reason keep 60.
  force.SetOnOffForceAlways60FPS(true, "TutorialPrologueUntilSceneChange");
  force.LateUpdate(still);
  EXPECT_TRUE(settings.ShouldForce60Fps());
}

}  // namespace
