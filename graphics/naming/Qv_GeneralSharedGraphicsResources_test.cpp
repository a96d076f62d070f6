/*
 * Tests the shared graphics record through both of its entries, the built-in resources and a data
 * asset built in memory, and then the inverse atlas place of a static scene object. The resource
 * tests capture the log as well as the result, since a failed load must give null and exactly one
 * error line. The resources root is shared state that the first test changes and sets again at its
 * end.
 */
#include "graphics/naming/Qv_GeneralSharedGraphicsResources.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/assets/Asset.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TempDir.h"

namespace {

// Wraps the text in a part named "resources", the only part name FromDataAsset reads.
engine::DataAsset SharedGraphicsRecord(const std::string& text) {
  engine::DataAsset data{"Qv_GeneralSharedGraphicsResources", {}};
  data.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"resources", text}));
  return data;
}

// The shipped record, as the client reads it from its built-in resources, and the one error line
// of resources that lack it.
TEST(SharedGraphicsResources, TheBuiltInRecordLoadsAndItsAbsenceIsOneErrorLine) {
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  auto shipped = Qv_GeneralSharedGraphicsResources::ResorucesLoadSelf();
  // Asserts instead of expecting, because the checks below dereference the record.
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->SwordDefaultAnimationController, "_ac_Unit");
  EXPECT_EQ(shipped->spawnWeaponParticleEffect, "fx_WeaponSwitch");

  engine::TempDir empty;
  engine::Resources::SetRoot(empty.path());
  // Capturing starts after the successful load, so the count covers only the load from the empty
  // directory.
  engine::LogCapture log;
  EXPECT_FALSE(Qv_GeneralSharedGraphicsResources::ResorucesLoadSelf());
  EXPECT_EQ(log.Count(engine::LogType::Error, "Qv_GeneralSharedGraphicsResources Resoruces load number not equals 1"), 1u);
  // Moves the root off the temporary directory, whose object ends with this test.
  engine::Resources::SetRoot("");
}

TEST(SharedGraphicsResources, MaterialListsAreFoundByTheirCaseAndABadRecordIsRefused) {
  auto record = Qv_GeneralSharedGraphicsResources::FromDataAsset(SharedGraphicsRecord(
      "AllMaterialListDefineByCaseID:\n"
      "  - {caseID: Illusion, arrayOfMaterialList: [{materialList: [mat_a]}]}\n"
      "  - {caseID: Silhouette, arrayOfMaterialList: [{materialList: [mat_b, mat_c]}, {materialList: []}]}\n"
      "mustExistInScenePrefabList: {mustExistInScenePrefabs_HavePerSceneSetting: [SceneGraphics]}\n"));
  ASSERT_TRUE(record);
  const auto* silhouette = record->MaterialListOfCase("Silhouette");
  ASSERT_NE(silhouette, nullptr);
  // The second list is empty in the text, so a size of 2 shows that empty lists are kept in their
  // position.
  ASSERT_EQ(silhouette->arrayOfMaterialList.size(), 2u);
  EXPECT_EQ(silhouette->arrayOfMaterialList[0].materialList, (std::vector<std::string>{"mat_b", "mat_c"}));
  EXPECT_EQ(record->MaterialListOfCase("Nowhere"), nullptr);
  EXPECT_EQ(record->mustExistInScenePrefabList.mustExistInScenePrefabs_HavePerSceneSetting,
            std::vector<std::string>{"SceneGraphics"});

  engine::LogCapture log;
  // A number stands where a list is expected, so reading fails and no partly filled record comes
  // back.
  EXPECT_FALSE(Qv_GeneralSharedGraphicsResources::FromDataAsset(SharedGraphicsRecord("AllMaterialListDefineByCaseID: 3\n")));
  // The logged message also carries the asset name and the reader's own error; only the fixed
  // middle part is looked for.
  EXPECT_EQ(log.Count(engine::LogType::Error, "unreadable shared graphics resources"), 1u);
}

// A static scene object's texture drawn alone is sampled with the inverse of its atlas place.
using StaticSceneObjAtlas = engine::testing::EngineFixture;

TEST_F(StaticSceneObjAtlas, TheTextureIsSampledWithTheInversePlace) {
  auto& place = *engine::GameObject::Create("Rock")->AddComponent<Qv_StaticSceneObjAtlaScaleOffset>();
  // Second row: scales 0.5 and 0.25 invert to 2 and 4, and the offset only changes sign. Third
  // row: the x scale of 0 stays at 1 instead of dividing by zero, while y gives 1 / 0.5 = 2. The
  // nonzero scales are powers of two, so their inverses are exact floats.
  const struct {
    engine::Vector2 scale, offset, texScale, texOffset;
  } cases[] = {{{1, 1}, {0, 0}, {1, 1}, {0, 0}},
               {{0.5f, 0.25f}, {0.5f, 0.75f}, {2, 4}, {-0.5f, -0.75f}},
               {{0, 0.5f}, {0.25f, 0}, {1, 2}, {-0.25f, 0}}};
  for (const auto& c : cases) {
    place.scaleInAtla = c.scale;
    place.offsetInAtla = c.offset;
    // The streamed input values tell which row failed, since all rows share these lines.
    EXPECT_EQ(place.TextureScale(), c.texScale) << c.scale.x << "," << c.scale.y;
    EXPECT_EQ(place.TextureOffset(), c.texOffset) << c.offset.x << "," << c.offset.y;
  }
}

}  // namespace
