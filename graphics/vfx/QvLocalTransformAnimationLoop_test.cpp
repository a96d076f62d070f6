// The effect pieces' transform helpers: the looping move, scale and spin, the rest-pose keeper
// and the stretched beam's parts.
#include "graphics/vfx/QvLocalTransformAnimationLoop.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/testing/EngineFixture.h"
#include "graphics/vfx/QvDynamicLengthClipEffectPrefab.h"
#include "graphics/vfx/QvResetTransform.h"

namespace {

// Adds nothing to the engine fixture: the tests build their objects by hand and step frames, so
// the components run through the engine's own callbacks and not by direct calls.
class EffectTransformTest : public engine::testing::EngineFixture {};

// Uses quarter-second steps in a loop of one second, so the phases are exact binary fractions and
// the expected values can be worked out by hand.
TEST_F(EffectTransformTest, TheLoopMovesScalesAndSpinsByItsCurves) {
  auto* go = engine::GameObject::Create("Piece");
  // A rest pose away from zero and unit scale shows whether the curves are added to it and
  // multiplied with it, or simply replace it.
  go->transform()->localPosition(engine::Vector3(1.0f, 0.0f, 0.0f));
  go->transform()->localScale(engine::Vector3(2.0f, 2.0f, 2.0f));
  auto* loop = go->AddComponent<QvLocalTransformAnimationLoop>();
  loop->durationPerLoop = 1.0f;
  loop->localPosYOffset = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  loop->enableScaleAnim = true;
  loop->localScaleZMul = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
  loop->enableRotateAnim = true;
  loop->rotateSpeed = engine::Vector3(0.0f, 0.0f, 90.0f);
  Step(0.25f);  // starts, at the loop's beginning
  EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 0.0f);
  Step(0.25f);
  // The y curve runs from 0 to 1, so phase 0.25 adds 0.25 to a rest y of 0.
  EXPECT_NEAR(go->transform()->localPosition().y, 0.25f, 1e-5f) << "a quarter into the loop";
  EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f) << "from its own rest place";
  // The z curve runs from 1 to 3: at phase 0.25 it gives 1.5, which multiplies the rest scale of 2
  // to 3.
  EXPECT_NEAR(go->transform()->localScale().z, 2.0f * 1.5f, 1e-5f) << "the z curve scales z alone";
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
  // Three more quarters make one full second since the start, and the phase wraps from 1 to 0.
  StepFrames(3, 0.25f);
  EXPECT_NEAR(go->transform()->localPosition().y, 0.0f, 1e-5f) << "a whole loop later it starts over";
  // The spin doesn't start over with the loop, so the test compares two readings one step apart:
  // 90 degrees a second for 0.25 seconds is 22.5. The tolerance is wider here because the angle
  // comes back out of a quaternion.
  const float turned = go->transform()->localEulerAngles().z;
  Step(0.25f);
  EXPECT_NEAR(go->transform()->localEulerAngles().z, turned + 22.5f, 1e-2f) << "spun 90 degrees a second";
}

// Asks for three levels above a child that has a single parent: the reset must stop at the top of
// the hierarchy, with both objects at rest.
TEST_F(EffectTransformTest, TheRestPoseReachesAsManyParentsAsThereAre) {
  auto* parent = engine::GameObject::Create("Parent");
  auto* child = engine::GameObject::Create("Child");
  child->transform()->SetParent(parent->transform(), false);
  for (engine::GameObject* go : {parent, child}) {
    go->transform()->localPosition(engine::Vector3(1.0f, 2.0f, 3.0f));
    go->transform()->localScale(engine::Vector3(2.0f, 2.0f, 2.0f));
  }
  auto* keep = child->AddComponent<QvResetTransform>();
  keep->resetInParentLevel = 3;
  Step();
  for (engine::GameObject* go : {parent, child}) {
    EXPECT_EQ(go->transform()->localPosition(), engine::Vector3()) << go->name();
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f)) << go->name();
  }
  // With level 0 the parent is moved again and must stay there through a step, which shows that
  // the setting is read while running and not just at the start.
  keep->resetInParentLevel = 0;
  parent->transform()->localPosition(engine::Vector3(5.0f, 0.0f, 0.0f));
  Step();
  EXPECT_EQ(parent->transform()->localPosition(), engine::Vector3(5.0f, 0.0f, 0.0f)) << "level 0: itself only";
}

TEST_F(EffectTransformTest, TheBeamPutsItsEndAtItsLengthAndClipsItsMiddle) {
  auto* root = engine::GameObject::Create("Beam");
  // Off the world's origin, so the clip centre checked at the end can't pass by being left at
  // zero.
  root->transform()->position(engine::Vector3(1.0f, 2.0f, 3.0f));
  // Parts start at 9, 9, 9 under the root, so a local position of zero afterwards proves that the
  // beam put them there.
  auto part = [root](const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    go->transform()->localPosition(engine::Vector3(9.0f, 9.0f, 9.0f));
    return go;
  };
  auto* head = part("Head");
  auto* end = part("End");
  auto* middle = part("Middle");
  auto* glow = middle->AddComponent<engine::MeshRenderer>();
  // The material is assigned as shared, but the checks below read material(), the renderer's own,
  // because that is the one the beam writes to.
  glow->sharedMaterial(std::make_shared<engine::Material>("beam"));
  auto* beam = root->AddComponent<QvDynamicLengthClipEffectPrefab>();
  beam->allHeadEffectGos = engine::Ref<engine::Transform>(head->transform());
  beam->allEndEffectGOs = engine::Ref<engine::Transform>(end->transform());
  beam->allMiddleDynamicLengthEffectGos = engine::Ref<engine::Transform>(middle->transform());
  beam->effectLength = 4.0f;
  beam->endPosOffset = 0.5f;
  // One frame is enough, as the beam keeps no state between frames; the references and lengths
  // have to be set before it.
  Step();
  EXPECT_EQ(head->transform()->localPosition(), engine::Vector3());
  EXPECT_EQ(end->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 4.5f));
  EXPECT_EQ(middle->transform()->localPosition(), engine::Vector3());
  EXPECT_FLOAT_EQ(glow->material()->GetFloat("_EffectClipRadius"), 4.0f - 1000.0f);
  const engine::Vector4 at = glow->material()->GetVector("_EffectClipCenterPosWS");
  EXPECT_FLOAT_EQ(at.x, 1.0f);
  EXPECT_FLOAT_EQ(at.z, 3.0f);
  EXPECT_FLOAT_EQ(at.w, 0.0f);
}

}  // namespace
