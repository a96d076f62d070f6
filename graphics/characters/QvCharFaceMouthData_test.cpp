/*
 * Checks the mouth list first without a container and then with the one made from the shipped
 * template. Instantiating the template provides the instance that the static lookups use, so the
 * lookups without a list have to come first. The talking group is then built from names in that
 * same list.
 */
#include "graphics/characters/QvCharFaceMouthData.h"

#include <gtest/gtest.h>

#include "engine/app/Resources.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using MouthListTest = engine::testing::EngineFixture;

// The shipped list, read as the client reads it when it starts: shapes by 1-based id and by the
// names a unit's talking group gives.
TEST_F(MouthListTest, TheShippedShapesAreFoundByPlaceAndByName) {
  // The capture spans the whole test, so the error counts below add up.
  engine::LogCapture log;
  EXPECT_FALSE(QvCharFaceMouthDataContainer::GetMouthData(1)) << "no list yet";
  EXPECT_EQ(log.Count(engine::LogType::Error, "Error"), 1u);
  EXPECT_FALSE(QvCharFaceMouthDataContainer::FindByName("Mouth_A"));

  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
  auto tpl = engine::Resources::Load<engine::ObjectTemplate>("CharFaceMouthData");
  ASSERT_TRUE(tpl);
  ASSERT_TRUE(tpl->Instantiate());
  engine::Resources::SetRoot("");
  ASSERT_NE(QvCharFaceMouthDataContainer::Instance(), nullptr);

  // The shipped list has four shapes, so 4 is the last valid id and 5 the first one beyond it.
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {{0, nullptr}, {-1, nullptr}, {1, "Mouth_Close"}, {4, "Mouth_O"}, {5, nullptr}};
  for (const auto& c : cases) {
    const auto mouth = QvCharFaceMouthDataContainer::GetMouthData(c.id);
    EXPECT_EQ(mouth ? mouth->name : std::string("(none)"), c.name ? c.name : "(none)") << c.id;
  }
  // One error comes from the lookup before the list existed and one from id 5; 0 and -1 return
  // before anything is logged.
  EXPECT_EQ(log.Count(engine::LogType::Error, "Error"), 2u) << "only the id beyond the list logs";

  const auto group = Qv_FaceAnimation_TalkingMouthGroupData::FromNames("Mouth_Close", {"Mouth_A", "Mouth_Nowhere", "Mouth_I", "Mouth_O"});
  ASSERT_TRUE(group && group->closeMouth);
  EXPECT_EQ(group->closeMouth->generatedMouthTexture, "mouth_close");
  ASSERT_EQ(group->allOpenMouths.size(), 3u) << "an unknown name is left out";
  // The order of the names is kept: Mouth_O is fourth in the request and moves up to index 2
  // because Mouth_Nowhere is dropped.
  EXPECT_EQ(group->allOpenMouths[2]->name, "Mouth_O");
  EXPECT_EQ(group->allOpenMouths[0]->generatedMouthTextureSize, engine::Vector2(64, 64));
}

}  // namespace
