#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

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

}  // namespace
