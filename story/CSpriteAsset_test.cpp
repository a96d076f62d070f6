/*
 * Feeds stored points to the asset loader as text and checks both outcomes: a usable asset whose
 * missing keys are logged once, and no asset when the text cannot be read. Captured logs serve as
 * evidence beside the returned values.
 */
#include "story/CSpriteAsset.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

using SpriteAssetTest = engine::testing::EngineFixture;

// Wraps the text in the one part the loader looks at; the asset's name is what the sprite and the
// log messages carry.
engine::DataAsset Stored(const std::string& points) {
  engine::DataAsset data{"full_Unit_Aria", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"points", points}));
  return data;
}

TEST_F(SpriteAssetTest, PointsAreReadAndAMissingKeyIsLoggedAndKept) {
  engine::LogCapture capture;
  auto asset = CSpriteAsset::FromDataAsset(
      Stored("Points:\n  - Key: UnitDetailTransform\n    Position: [10, -20, 0]\n    Scale: [1.5, 1.5, 1]\n"));
  ASSERT_NE(asset, nullptr);
  ASSERT_NE(asset->Image, nullptr);
  EXPECT_EQ(asset->Image->name, "full_Unit_Aria");
  const auto& p = asset->GetPointTransform("UnitDetailTransform");
  EXPECT_FLOAT_EQ(p.Position.y, -20.0f);
  EXPECT_FLOAT_EQ(p.Scale.x, 1.5f);
  // Checked before the missing key is asked for, so that the later counts come from that key
  // alone.
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);

  auto& missing = asset->GetPointTransform("LotteryTransform");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "full_Unit_Aria: key is invalid -> LotteryTransform"), 1u);
  EXPECT_FLOAT_EQ(missing.Scale.x, 0.0f) << "a new empty point";
  // The second request finds the point added by the first, so the error count stays at 1.
  asset->GetPointTransform("LotteryTransform");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "key is invalid"), 1u) << "the new point is kept";
}

TEST_F(SpriteAssetTest, UnreadablePointsGiveNoAsset) {
  engine::LogCapture capture;
  EXPECT_EQ(CSpriteAsset::FromDataAsset(Stored("Points: [ {Key: a, Position: nope} ]")), nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "full_Unit_Aria: unreadable points"), 1u);
}

}  // namespace
