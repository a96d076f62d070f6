/*
 * Checks the camera override and the transform follower on small scenes built in code. The
 * override test switches overriders on and off and reads the real camera's lens and pose along
 * with the virtual cameras filled on the way; the follower test runs a table of modes. Both build
 * their component on an inactive object and activate it only when its references are set, because
 * the enable and awake hooks read them.
 */
#include "battle/animation/QvCameraTransformOverrider.h"

#include <gtest/gtest.h>

#include "battle/animation/AnimationTestSupport.h"
#include "engine/object/Transform.h"

namespace animtest {
namespace {

// Supplies a battle camera whose real camera sits on a child object, and a builder for complete
// but still inactive overriders.
class CameraOverrideTest : public AnimationFixture {
 protected:
  void SetUp() override {
    AnimationFixture::SetUp();
    auto* rig = engine::GameObject::Create("BattleCamera");
    battle = rig->AddComponent<CB_Camera>();
    auto* camObject = engine::GameObject::Create("Main");
    camObject->transform()->SetParent(rig->transform(), false);
    real = camObject->AddComponent<engine::Camera>();
    battle->mainCamera = engine::Ref<engine::Camera>(real);
    // Points at the object that carries the real camera, so a pose written by an override can be
    // read back through real.
    battle->m_cameraTransfrom = engine::Ref<engine::Transform>(camObject->transform());
    // 30 and 2 differ from the 43 and 0.1 an override leaves behind, so a lens that was never
    // restored cannot pass by chance.
    real->fieldOfView(30.0f);
    real->nearClipPlane(2.0f);
  }
  // A template camera with its own lens, an overrider that is not yet enabled and its virtual cameras.
  QvCameraTransformOverrider* Overrider(float fov, engine::Vector3 at) {
    auto* go = engine::GameObject::Create("Cutin");
    // Keeps OnEnable from running before the camera and the three virtual cameras are assigned.
    go->SetActive(false);
    auto* by = engine::GameObject::Create("By");
    by->transform()->SetParent(go->transform(), false);
    by->transform()->position(at);
    auto* cam = by->AddComponent<engine::Camera>();
    cam->fieldOfView(fov);
    auto* o = go->AddComponent<QvCameraTransformOverrider>();
    o->overridedByCam = engine::Ref<engine::Camera>(cam);
    // Goes over the addresses of the fields, so each reference is filled in place with a virtual
    // camera of its own.
    for (auto* slot : {&o->originalVirtualCamera, &o->originalVirtualCameraButLookAtTarget,
                       &o->originalCameraSnapShotVirtualCam}) {
      auto* v = engine::GameObject::Create("V");
      v->transform()->SetParent(go->transform(), false);
      *slot = engine::Ref<engine::VirtualCamera>(v->AddComponent<engine::VirtualCamera>());
    }
    return o;
  }
  CB_Camera* battle = nullptr;
  engine::Camera* real = nullptr;
};

TEST_F(CameraOverrideTest, AnOverrideTakesTheCameraAndItsEndAlwaysLeavesTheStandardLens) {
  QvCameraTransformOverrider* first = Overrider(20.0f, engine::Vector3(1, 0, 0));
  first->gameObject()->SetActive(true);
  // The snapshot has the 30 set up by the fixture, not the template camera's 20, because it is
  // taken before the override acts.
  EXPECT_FLOAT_EQ(first->originalCameraSnapShotVirtualCam->m_Lens.FieldOfView, 30.0f) << "the snapshot of the start";
  EXPECT_FALSE(first->overridedByCam->enabled()) << "the template's own camera never draws";
  // Enabled and disabled in one frame.
  first->gameObject()->SetActive(false);
  // 43 and not the earlier 30: the end of an override sets a fixed lens. No step has run, so this
  // also covers an override that never got an update.
  EXPECT_FLOAT_EQ(real->fieldOfView(), 43.0f);
  EXPECT_FLOAT_EQ(real->nearClipPlane(), 0.1f);

  // Two at once: the later one in the list wins each update.
  real->fieldOfView(30.0f);
  // Registered first, so its 20 is already on the camera when b takes its turn.
  QvCameraTransformOverrider* a = Overrider(20.0f, engine::Vector3(1, 0, 0));
  QvCameraTransformOverrider* b = Overrider(25.0f, engine::Vector3(0, 5, 0));
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  Step();
  EXPECT_FLOAT_EQ(real->fieldOfView(), 25.0f);
  EXPECT_EQ(real->transform()->position(), engine::Vector3(0, 5, 0));
  // a writes 20, then b saves that view and writes 25. The 20 is thus a's result and not the 30
  // set above.
  EXPECT_FLOAT_EQ(b->originalVirtualCamera->m_Lens.FieldOfView, 20.0f) << "what the camera had before this one";
  EXPECT_FLOAT_EQ(b->originalVirtualCameraButLookAtTarget->m_Lens.FieldOfView, 20.0f);
  // The overriding camera gone: logged each call, the camera left as placed.
  engine::Object::Destroy(b->overridedByCam->gameObject());
  Step();
  Step();
  // b now returns without writing, while a still works, so a's 20 is what remains.
  EXPECT_FLOAT_EQ(real->fieldOfView(), 20.0f);
}

TEST_F(CameraOverrideTest, TheFollowerCopiesWhatItsModesAsk) {
  auto* target = engine::GameObject::Create("T");
  target->transform()->position(engine::Vector3(1, 2, 3));
  target->transform()->localScale(engine::Vector3(2, 2, 2));
  target->transform()->rotation(engine::Quaternion::Euler(0, 90, 0));
  // The first case follows in world space without scale, so the scale stays 1. The second switches
  // both modes off and copies only scale, so the object stays at the origin with scale 2.
  struct Case {
    QvTransformFollower::FollowMode pos, rot;
    bool scale;
    engine::Vector3 wantPos;
    float wantScale;
  } cases[] = {
      {QvTransformFollower::FollowMode::World, QvTransformFollower::FollowMode::World, false, {1, 2, 3}, 1.0f},
      {QvTransformFollower::FollowMode::Disable, QvTransformFollower::FollowMode::Disable, true, {0, 0, 0}, 2.0f},
  };
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("F");
    // Awake already follows, so the target and modes have to be set before the object becomes
    // active.
    go->SetActive(false);
    auto* f = go->AddComponent<QvTransformFollower>();
    f->followTarget = engine::Ref<engine::Transform>(target->transform());
    f->positionFollowMode = c.pos;
    f->rotationFollowMode = c.rot;
    f->followLocalScale = c.scale;
    go->SetActive(true);
    Step();
    EXPECT_EQ(go->transform()->position(), c.wantPos);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.wantScale);
  }
}

}  // namespace
}  // namespace animtest
