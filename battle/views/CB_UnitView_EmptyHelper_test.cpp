/*
 * Checks that the helper component generates a model from the asset named in a unit's design
 * parameters, and generates none when its object carries no view reference. One test sets up both
 * cases, lets a single frame pass and then compares the results.
 */
#include "battle/views/CB_UnitView_EmptyHelper.h"

#include <gtest/gtest.h>

#include "data/CB_UnitData.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "battle/views/ViewTestSupport.h"
#include "engine/object/GameObject.h"

namespace viewtest {
namespace {

class EmptyHelperTest : public ViewFixture {};

TEST_F(EmptyHelperTest, AUnitWithoutAModelOfItsOwnShowsTheVisualItsDesignDataNames) {
  auto unit = Spawn("A", EB_Team::Player1);
  ASSERT_TRUE(unit && ViewOf(unit));
  // This unit's own copy of its design parameters names the visual.
  unit->unitData->m_param = unit->unitData->m_param->Clone();
  unit->unitData->m_param->SetAsset("GeneratePrefabId", "_wp_Staff");

  engine::GameObject* holder = engine::GameObject::Create("Visual");
  auto* ref = holder->AddComponent<CB_UnitViewRef>();
  // The reference is filled before the helper is added and before the frame runs, so the helper
  // can already reach the unit's view through it.
  ref->unitView = engine::Ref<CB_UnitView>(ViewOf(unit));
  auto* helper = holder->AddComponent<CB_UnitView_EmptyHelper>();
  auto* plain = engine::GameObject::Create("Plain")->AddComponent<CB_UnitView_EmptyHelper>();
  StepFrames(1);
  ASSERT_TRUE(helper->Generated());
  EXPECT_EQ(helper->Generated()->transform()->parent(), holder->transform());
  EXPECT_EQ(helper->Generated()->name(), "Weapon_Staff");
  EXPECT_EQ(plain->Generated(), nullptr) << "without a unit view there is nothing to show";
}

}  // namespace
}  // namespace viewtest
