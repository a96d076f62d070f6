/*
 * Loads sprite assets from record text built in memory and checks points, picture, face patches
 * and failures. The helper makes a data asset with only a points part, and the picture test
 * appends its own PNG part. Log captures count the errors, since a failed lookup or a bad part
 * shows up there as well as in the result.
 */
#include "assets/loading/CSpriteAsset.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/render/ImageConversion.h"
#include "engine/testing/EngineFixture.h"

namespace {

using SpriteAssetTest = engine::testing::EngineFixture;

// The fixed name full_Unit_Aria matters: the tests look for it at the front of logged errors and
// as the sprite's name.
engine::DataAsset Stored(const std::string& points) {
  engine::DataAsset data{"full_Unit_Aria", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"points", points}));
  return data;
}

TEST_F(SpriteAssetTest, PointsAreReadAndAMissingKeyIsLoggedAndKept) {
  engine::LogCapture capture;
  // The text has no Rotation and no picture part, yet the asset loads and Image is set, because
  // the sprite is created before the parts are read.
  auto asset = CSpriteAsset::FromDataAsset(
      Stored("Points:\n  - Key: UnitDetailTransform\n    Position: [10, -20, 0]\n    Scale: [1.5, 1.5, 1]\n"));
  ASSERT_NE(asset, nullptr);
  ASSERT_NE(asset->Image, nullptr);
  EXPECT_EQ(asset->Image->name, "full_Unit_Aria");
  const auto& p = asset->GetPointTransform("UnitDetailTransform");
  EXPECT_FLOAT_EQ(p.Position.y, -20.0f);
  EXPECT_FLOAT_EQ(p.Scale.x, 1.5f);
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);

  // This key is in neither the stored points nor AllKeys, which the lookup does not consult.
  // Adding it may move the vector's contents, so p must not be used from here on.
  auto& missing = asset->GetPointTransform("LotteryTransform");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "full_Unit_Aria: key is invalid -> LotteryTransform"), 1u);
  EXPECT_FLOAT_EQ(missing.Scale.x, 1.0f) << "a neutral point: scale one";
  EXPECT_FLOAT_EQ(missing.Position.x, 0.0f);
  EXPECT_FLOAT_EQ(missing.Rotation.z, 0.0f);
  EXPECT_TRUE(asset->HasKey("LotteryTransform")) << "kept from then on";
  // The second lookup matches the point added above, so the error count stays at one.
  asset->GetPointTransform("LotteryTransform");
  EXPECT_EQ(capture.Count(engine::LogType::Error, "key is invalid"), 1u) << "the new point is kept";
}

// A picture carries its pixels as a PNG part: the sprite becomes the image at its own size. A
// damaged image is logged with the picture's name and leaves the picture blank, points intact.
TEST_F(SpriteAssetTest, ThePicturesPngPartGivesTheSpriteItsPixels) {
  // Unequal sides would reveal swapped width and height, and two different colours in opposite
  // corners would reveal a flipped image.
  auto texture = std::make_shared<engine::Texture2D>(3, 5, engine::TextureFormat::RGBA32, false);
  texture->SetPixel(0, 0, engine::Color(1, 0, 0, 1));
  texture->SetPixel(2, 4, engine::Color(0, 0, 1, 1));
  const std::vector<uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
  ASSERT_FALSE(png.empty());
  // The damaged case keeps 40 bytes: the PNG signature and header chunk take 33, so the size is
  // still readable but no pixel data is left.
  struct Case {
    const char* what;
    std::string bytes;
    bool pixels;
  } cases[] = {
      {"an image", std::string(png.begin(), png.end()), true},
      {"a damaged image", std::string(png.begin(), png.begin() + 40), false},
      {"no image at all", "not a picture", false},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the error of one case out of the count of the next.
    engine::LogCapture capture;
    engine::DataAsset data = Stored("Points:\n  - {Key: UnitDetailTransform, Position: [0, -20, 0]}\n");
    data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{CSpriteAsset::PICTURE_PART, c.bytes}));
    auto asset = CSpriteAsset::FromDataAsset(data);
    ASSERT_NE(asset, nullptr) << c.what;
    ASSERT_NE(asset->Image, nullptr) << c.what;
    EXPECT_TRUE(asset->HasKey("UnitDetailTransform")) << c.what;
    EXPECT_EQ(asset->Image->texture != nullptr, c.pixels) << c.what;
    EXPECT_EQ(capture.Count(engine::LogType::Error, "full_Unit_Aria: unreadable picture"), c.pixels ? 0u : 1u) << c.what;
    // A blank picture has no texture, so the pixel checks below would dereference null.
    if (!c.pixels) continue;
    EXPECT_FLOAT_EQ(asset->Image->rect.width, 3.0f);
    EXPECT_FLOAT_EQ(asset->Image->rect.height, 5.0f);
    EXPECT_EQ(asset->Image->texture->GetPixel(0, 0), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(asset->Image->texture->GetPixel(2, 4), engine::Color(0, 0, 1, 1));
  }
}

TEST_F(SpriteAssetTest, UnreadablePointsGiveNoAsset) {
  engine::LogCapture capture;
  // The word nope stands where a list of three numbers belongs, so reading the record fails and
  // the asset is given up.
  EXPECT_EQ(CSpriteAsset::FromDataAsset(Stored("Points: [ {Key: a, Position: nope} ]")), nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "full_Unit_Aria: unreadable points"), 1u);
}

// The story's face patches and point lookups: HasKey never adds nor logs; a face id without a
// patch is logged and answers none.
TEST_F(SpriteAssetTest, PatchesRotationAndKeyQueries) {
  engine::LogCapture capture;
  auto asset = CSpriteAsset::FromDataAsset(Stored(
      "Points:\n  - {Key: StoryTransform, Position: [0, -100, 0], Rotation: [0, 0, 15], Scale: [0.8, 0.8, 1]}\n"
      "  - {Key: StoryFaceCenter, Position: [4, 210, 0], Scale: [1, 1, 1]}\n"
      "AllPatchImages:\n  - {Key: smile, pivotPosKey: StoryFaceCenter, imageIDToLoad: story_aria_smile}\n"));
  ASSERT_NE(asset, nullptr);
  EXPECT_FLOAT_EQ(asset->GetPointTransform("StoryTransform").Rotation.z, 15.0f);
  // The lower-case key shows that the comparison is exact. UnitDetailTransform is one of the
  // standard keys but is not stored here, so HasKey says no.
  struct Case {
    const char* key;
    bool has;
  } keys[] = {{"StoryTransform", true}, {"StoryFaceCenter", true}, {"storytransform", false}, {"UnitDetailTransform", false}};
  for (const auto& c : keys) EXPECT_EQ(asset->HasKey(c.key), c.has) << c.key;
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0u) << "HasKey logs nothing";
  // This runs before any missing point is asked for through GetPointTransform, which would have
  // raised the size to 3.
  EXPECT_EQ(asset->Points.size(), 2u) << "and adds nothing";

  const auto* smile = asset->GetPatchImageData("smile");
  ASSERT_NE(smile, nullptr);
  EXPECT_EQ(smile->imageIDToLoad, "story_aria_smile");
  EXPECT_EQ(asset->GetPatchImageData("angry"), nullptr);
  EXPECT_EQ(capture.Count(engine::LogType::Error, "key is invalid -> angry"), 1u);
  // A failed patch lookup adds no entry, unlike a failed point lookup.
  EXPECT_EQ(asset->AllPatchImages.size(), 1u);
  ASSERT_EQ(CSpriteAsset::AllKeys().size(), 12u);
  // Pins the order of the list as well as its length: index 2 is the third key.
  EXPECT_EQ(CSpriteAsset::AllKeys()[2], "StoryTransform");
}

}  // namespace
