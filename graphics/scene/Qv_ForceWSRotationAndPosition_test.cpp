/*
 * Steps a pinned label through two poses of its parent and its reference, and compares its world
 * pose after each frame. The parent and the reference move before Step, so the label's Update sees
 * their new places and has to undo what the parent did to it.
 */
#include "graphics/scene/Qv_ForceWSRotationAndPosition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace {

using ForceWorldPoseTest = engine::testing::EngineFixture;

// A label under a turning, moving parent keeps its world pose: the reference's position plus the
// offset, and its own world rotation.
TEST_F(ForceWorldPoseTest, TheObjectKeepsItsWorldPoseUnderAMovingTurningParent) {
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject* unit = engine::GameObject::Create("Unit");
  engine::GameObject* label = engine::GameObject::Create("Label");
  label->transform()->SetParent(parent->transform(), false);
  auto* pin = label->AddComponent<Qv_ForceWSRotationAndPosition>();
  pin->refPosTransform = engine::Ref<engine::Transform>(unit->transform());
  pin->forcePositionOffsetWS = {0, 2, 0};
  pin->forceRotationWS = {30, 0, 0};
  const engine::Vector3 spots[] = {{1, 0, 0}, {-3, 1, 4}};
  for (const engine::Vector3& at : spots) {
    unit->transform()->position(at);
    // The parent goes to {0, 5, 1} and then {4, 5, -3}, away from the unit, so a label that merely
    // followed its parent would miss the expected {1, 2, 0} and {-3, 3, 4}.
    parent->transform()->position({at.z, 5, at.x});
    parent->transform()->rotation(engine::Quaternion::Euler(0, 90 * at.x, 0));
    Step();
    const engine::Vector3 p = label->transform()->position();
    EXPECT_NEAR(p.x, at.x, 1e-4f);
    EXPECT_NEAR(p.y, at.y + 2, 1e-4f);
    EXPECT_NEAR(p.z, at.z, 1e-4f);
    const engine::Quaternion q = label->transform()->rotation(), want = engine::Quaternion::Euler(30, 0, 0);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1.0f, 1e-4f);
  }
  // Without a reference only the rotation is pinned.
  pin->refPosTransform = {};
  label->transform()->position({9, 9, 9});
  Step();
  const engine::Vector3 kept = label->transform()->position();
  EXPECT_NEAR(kept.x, 9, 1e-4f);
  EXPECT_NEAR(kept.y, 9, 1e-4f);
  EXPECT_NEAR(kept.z, 9, 1e-4f);
}

}  // namespace
