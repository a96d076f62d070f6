/*
 * Checks the scene markers against a small field built from text: the area handle must read and
 * write the field's own area according to its shape, and the other markers must load their stored
 * values. Both tests build the same tree through the fixture and find the markers among its
 * children. The area test is one running sequence, so later steps depend on values written
 * earlier.
 */
#include "battle/field/CBS_EditorMarkers.h"

#include <gtest/gtest.h>

#include "battle/field/FieldTestSupport.h"
#include "graphics/scene/QvPerSceneSettingManager.h"

namespace {

using Usage = CBS_FieldAreaData::EAreaUsage;

class EditorMarkerTest : public fieldtest::FieldTest {
 protected:
  // A scene of one box (area 1) and one circle (area 2), with the markers as children.
  engine::GameObject* Scene() {
    // The dot binds m_fieldMarker to the manager's own object, where the field marker sits.
    // Without that binding the handle's AreaInfo() would return null.
    return Make(fieldtest::FieldTree(
        "[{AreaId: 1, Id: Spawn, AreaUsage: PLAYER_SP, Position: [2.5, -1.5], Rotation: 30, Size: [6, 4]}]",
        "[{AreaId: 2, AreaUsage: BLOCK, Position: [0.5, 1.5], radius: 2}]",
        "  - type: CBS_Manager\n    fields:\n      m_fieldMarker: .\n"
        "children:\n"
        "  - name: Handle\n    components: [{type: CBS_AreaMarker, fields: {_areaId: 1}}]\n"
        "  - name: Fade\n    components: [{type: CBS_SceneFadeOutMarker, fields: {FadeoutDistanceMin: 3}}]\n"
        "  - name: Probes\n    components: [{type: CBS_LightProbesGenerator, fields: {DensityFactor: 2}}]\n"));
  }
};

TEST_F(EditorMarkerTest, TheAreaHandleReadsAndWritesItsBoundAreaByShape) {
  engine::GameObject* scene = Scene();
  ASSERT_NE(scene, nullptr);
  auto* handle = scene->GetComponentInChildren<CBS_AreaMarker>();
  ASSERT_NE(handle, nullptr);
  // Stops the test if nothing is bound, since the getters below would then give only their
  // defaults.
  ASSERT_TRUE(handle->AreaInfo());
  EXPECT_EQ(handle->ID(), "Spawn");
  EXPECT_EQ(handle->AreaUsage(), Usage::PLAYER_SP);
  EXPECT_FLOAT_EQ(handle->Width(), 6.0f);
  EXPECT_FLOAT_EQ(handle->Height(), 4.0f);
  EXPECT_FLOAT_EQ(handle->Rotation(), 30.0f);
  EXPECT_FLOAT_EQ(handle->Radius(), 0.0f) << "a box has no radius";
  // Dropped without effect, because a bound box leaves _areaInfo_Circle null.
  handle->Radius(9.0f);
  handle->sp3();
  EXPECT_EQ(handle->ID(), "sp_3");
  // Halves go to the even neighbour.
  handle->SetNearestIntegerPos();
  // The position began at (2.5, -1.5): 2.5 goes down to 2 and -1.5 goes to -2.
  EXPECT_FLOAT_EQ(handle->PositionX(), 2.0f);
  EXPECT_FLOAT_EQ(handle->PositionY(), -2.0f);
  // Asks the field marker directly, so a handle that edited a copy would fail here.
  auto* field = scene->GetComponent<CBS_FieldMarker>();
  EXPECT_EQ(field->GetAreaByAreaId(1)->Id, std::optional<std::string>("sp_3")) << "the handle edits the field's own area";

  // Another number binds the circle: the box's size reads 0 and its writes are ignored.
  handle->AreaId(2);
  EXPECT_EQ(handle->AreaUsage(), Usage::BLOCK);
  EXPECT_FLOAT_EQ(handle->Radius(), 2.0f);
  EXPECT_FLOAT_EQ(handle->Width(), 0.0f);
  handle->Width(5.0f);
  handle->SetNearestIntegerPos();
  // The circle began at (0.5, 1.5), so one half goes down to 0 and the other up to 2.
  EXPECT_FLOAT_EQ(handle->PositionX(), 0.0f);
  EXPECT_FLOAT_EQ(handle->PositionY(), 2.0f);
  // A number no area bears binds nothing, and every read is empty.
  handle->AreaId(7);
  EXPECT_FALSE(handle->AreaInfo());
  EXPECT_EQ(handle->ID(), "");
  // No check follows; the write just has to pass with no area to receive it.
  handle->PositionX(3.0f);
}

TEST_F(EditorMarkerTest, TheOtherMarkersLoadWithTheirSceneAndFindTheSceneSettings) {
  // Created before the scene because the fade marker asks for the settings instance in Awake.
  auto* settings = engine::GameObject::Create("Settings")->AddComponent<QvPerSceneSettingManager>();
  engine::GameObject* scene = Scene();
  ASSERT_NE(scene, nullptr);
  auto* fade = scene->GetComponentInChildren<CBS_SceneFadeOutMarker>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->FadeoutDistanceMin, 3.0f);
  // The scene text sets only FadeoutDistanceMin, so this is the component's own default, as is
  // TopLayerHeight below.
  EXPECT_FLOAT_EQ(fade->FadeoutDistanceMax, 15.0f);
  EXPECT_EQ(fade->PerSceneSettingManager(), settings);
  auto* probes = scene->GetComponentInChildren<CBS_LightProbesGenerator>();
  ASSERT_NE(probes, nullptr);
  EXPECT_FLOAT_EQ(probes->DensityFactor, 2.0f);
  EXPECT_FLOAT_EQ(probes->TopLayerHeight, 1.5f);
}

}  // namespace
