// What the services learn of the graphics through the answers the global manager installs.
#include "root/GraphicsHooks.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "engine/app/Application.h"
#include "engine/loop/Time.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"
#include "services/analytics/QvCollectPlayDataFromUser.h"

namespace {

class GraphicsOfTheGameTest : public client_testing::GlobalManagerFixture {
 protected:
  void SetUp() override {
    GlobalManagerFixture::SetUp();
    Boot();
    Step();
  }
};

// The frame-rate measurement takes the presets' decision of the frame, whatever the engine's
// target says at that moment: 60 while a drag forces it.
TEST_F(GraphicsOfTheGameTest, TheFrameRateMeasurementFollowsThePresetsDecision) {
  QvCollectPlayDataFromUser* collector = QvCollectPlayDataFromUser::Instance();
  ASSERT_NE(collector, nullptr);
  auto& presets = Qv_GraphicsSettingForPlayer::Instance();
  for (bool forced : {false, true}) {
    presets.ShouldForce60Fps(forced);
    engine::Application::targetFrameRate(-1);
    EXPECT_EQ(collector->currentFramePreferredFPS(), presets.GetLatestFpsInfo().currentFramePreferredFPS) << forced;
  }
  EXPECT_EQ(collector->currentFramePreferredFPS(), 60);
  presets.ShouldForce60Fps(false);
}

// The measurement's first step keeps the abstract setting in force then; a later change of the
// player's choice does not rewrite it.
TEST_F(GraphicsOfTheGameTest, TheFrameRateMeasurementKeepsTheSettingInForceWhenItBegan) {
  QvCollectPlayDataFromUser* collector = QvCollectPlayDataFromUser::Instance();
  ASSERT_NE(collector, nullptr);
  ASSERT_NE(collector->graphicsSettingScript, nullptr) << "the collector took the presets when it started";
  auto& current = Qv_GraphicsSettingForPlayer::Instance().GetCurrent_QvMasterAbstractGraphicsSettingPreset();
  const QvMasterAbstractGraphicsSettingPreset before = current;
  collector->startRecordTime = engine::Time::realtimeSinceStartup() - collector->startWaitTime - 1;
  collector->recordAverageFps();
  ASSERT_NE(collector->abstractPresetAtStart, nullptr);
  EXPECT_EQ(*collector->abstractPresetAtStart, before);
  current.fpsPreset = before.fpsPreset == QvPresetLevel::Fastest ? QvPresetLevel::Highest : QvPresetLevel::Fastest;
  collector->recordAverageFps();
  EXPECT_EQ(*collector->abstractPresetAtStart, before);
  current = before;
}

}  // namespace
