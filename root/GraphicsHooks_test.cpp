// What the services learn of the graphics through the answers the global manager installs.
#include "root/GraphicsHooks.h"

#include <gtest/gtest.h>

#include "core/app/GlobalTestSupport.h"
#include "engine/app/Application.h"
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

}  // namespace
