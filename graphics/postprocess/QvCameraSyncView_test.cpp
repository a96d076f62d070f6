/*
 * Runs the camera follower and the depth offset through whole frames and checks the resulting
 * transforms. The follower is changed step by step on one pair of cameras, from plain copy to
 * mirror image to turned over to no target, so each part starts from the state the one before it
 * left.
 */
#include "graphics/postprocess/QvCameraSyncView.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"
#include "engine/base/Debug.h"
#include "graphics/postprocess/ModifyCameraPosZ.h"

namespace {

class CameraSyncTest : public engine::testing::EngineFixture {
 protected:
  engine::Camera* MakeCamera(const char* name) { return engine::GameObject::Create(name)->AddComponent<engine::Camera>(); }
};

TEST_F(CameraSyncTest, TheFollowerCopiesLensAndPlacementOrItsMirrorImage) {
  engine::Camera* main = MakeCamera("Main");
  main->fieldOfView(35);
  main->nearClipPlane(0.5f);
  main->farClipPlane(300);
  main->transform()->position({1, 5, -3});
  // A pitch of 30 makes the camera look down and the yaw of 20 gives its direction an x part, so
  // the mirror check can see y reversed while x and z stay.
  main->transform()->eulerAngles({30, 20, 0});
  engine::Camera* follower = MakeCamera("Follower");
  auto* sync = follower->gameObject()->AddComponent<QvCameraSyncView>();
  sync->cameraToFollow = main;
  Step();
  EXPECT_EQ(follower->fieldOfView(), 35.0f);
  EXPECT_EQ(follower->nearClipPlane(), 0.5f);
  EXPECT_EQ(follower->farClipPlane(), 300.0f);
  EXPECT_EQ(follower->transform()->position(), engine::Vector3(1, 5, -3));

  sync->flipAlongTargetWorldY = true;
  Step();
  const engine::Vector3 p = follower->transform()->position();
  // The mirrored height is 2 * -0.012 - 5.
  EXPECT_NEAR(p.y, -5.024f, 1e-5f) << "mirrored about y = -0.012";
  EXPECT_EQ(p.x, 1.0f);
  const engine::Vector3 f = main->transform()->rotation() * engine::Vector3{0, 0, 1};
  const engine::Vector3 g = follower->transform()->rotation() * engine::Vector3{0, 0, 1};
  EXPECT_NEAR(g.x, f.x, 1e-5f);
  EXPECT_NEAR(g.y, -f.y, 1e-5f) << "looking up where the followed camera looks down";
  EXPECT_NEAR(g.z, f.z, 1e-5f);
  // Taken before the flag is set, as the half turn is checked against the mirrored view and not
  // against the followed camera.
  const engine::Vector3 upBefore = follower->transform()->rotation() * engine::Vector3{0, 1, 0};
  sync->flipLocalRotationZ180 = true;
  Step();
  const engine::Vector3 upAfter = follower->transform()->rotation() * engine::Vector3{0, 1, 0};
  EXPECT_NEAR(upAfter.y, -upBefore.y, 1e-5f) << "turned over about its own view axis";

  engine::LogCapture capture;
  // An empty reference must give one warning for the one step and leave the transform alone.
  sync->cameraToFollow = engine::Ref<engine::Camera>();
  Step();
  EXPECT_EQ(capture.Count(engine::LogType::Warning, "camera to follow not assigned, abort sync"), 1u);
  EXPECT_NEAR(follower->transform()->position().y, -5.024f, 1e-5f) << "left where it was";
}

TEST_F(CameraSyncTest, TheDepthOffsetMovesFromTheStartingPlace) {
  engine::GameObject* go = engine::GameObject::Create("Cam");
  go->transform()->localPosition({0, 2, -4});
  auto* offset = go->AddComponent<ModifyCameraPosZ>();
  offset->setPosZ(1.5f);
  Step();
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 2, -2.5f));
  // From the start at z = -4 this gives -5; added to the last frame's -2.5 it would give -3.5.
  offset->setPosZ(-1);
  Step();
  EXPECT_EQ(go->transform()->localPosition(), engine::Vector3(0, 2, -5)) << "from the start, not from the last frame";
}

}  // namespace
