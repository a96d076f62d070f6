/*
 * Feeds short record texts through the same loading path as content and checks face lookup, face
 * replacement, default values and refusal of a bad record.
 */
#include "graphics/characters/CB_UnitViewAsset.h"

#include <gtest/gtest.h>

#include "engine/base/Debug.h"
#include "engine/testing/EngineFixture.h"

namespace {

// A view asset as content stores it: a data asset whose part "asset" holds the record as text.
std::shared_ptr<CB_UnitViewAsset> Asset(const std::string& text) {
  engine::DataAsset data{"va_Test", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"asset", text}));
  return CB_UnitViewAsset::FromDataAsset(data);
}

class UnitViewAssetTest : public engine::testing::EngineFixture {};

TEST_F(UnitViewAssetTest, FacesAreFoundByNameAndAnUnknownNameBecomesACustomFace) {
  auto asset = Asset(R"(Faces: [{FaceName: Default, Texture: face_default}, {FaceName: Custom, CustomName: Wink, Texture: wink},
                                {FaceName: Damaged, Texture: hurt1}, {FaceName: Damaged, Texture: hurt2}])");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->GetFace("Wink"), "wink");
  // The second entry has FaceName "Custom", but its name for lookups is "Wink", so nothing answers
  // to "Custom".
  EXPECT_EQ(asset->GetFace("Custom"), std::nullopt) << "a custom face answers to its own name";
  EXPECT_EQ(asset->GetFace("Damaged"), "hurt1") << "the first of two wins";
  asset->SetFaceData("Damaged", "hurt3");
  // Entries 2 and 3 are both "Damaged"; the write stops at the first and leaves the other's
  // texture alone.
  EXPECT_EQ(asset->Faces[2].Texture, "hurt3");
  EXPECT_EQ(asset->Faces[3].Texture, "hurt2");
  asset->SetFaceData("Default", "face_new");
  // Still four entries: a match is overwritten, not added to.
  EXPECT_EQ(asset->Faces.size(), 4u) << "the standard entry takes the texture";

  auto bare = Asset("Faces: []");
  ASSERT_TRUE(bare);
  engine::LogCapture logs;
  EXPECT_EQ(bare->GetFace("Default"), std::nullopt);
  EXPECT_EQ(logs.Count(engine::LogType::Error, "va_Test doesnt content face = Default"), 1u);
  bare->SetFaceData("Default", "face_default");
  ASSERT_EQ(bare->Faces.size(), 1u);
  // With no entry to overwrite, the face is stored as a custom one named "Default", and the lookup
  // below still finds it.
  EXPECT_TRUE(bare->Faces[0].IsCustomName());
  EXPECT_EQ(bare->GetFace("Default"), "face_default");
}

TEST_F(UnitViewAssetTest, ANewAssetKeepsItsDefaultsAndTheStandardFaceNamesKeepTheirOrder) {
  auto asset = Asset("Faces: []");
  ASSERT_TRUE(asset);
  // The text sets only Faces, so the other fields keep the values from the class.
  EXPECT_EQ(asset->victoryEyeOverridePerPage, (std::vector<std::string>{"", "Happy"}));
  EXPECT_FLOAT_EQ(asset->victoryWindIntensity, 0.000625f);
  EXPECT_EQ(asset->victoryWindDirection, (engine::Vector3{-1.0f, 2.0f, 1.0f}));
  const auto& names = CB_UnitViewAsset::FaceData::AllNames();
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names.front(), "Default");
  EXPECT_EQ(names[5], "UltCutin");
  EXPECT_EQ(names.back(), "Angry");
  // A number stands where a list is expected, so reading fails and the loader returns null.
  EXPECT_FALSE(Asset("Faces: 3")) << "an unreadable asset is refused";
}

}  // namespace
