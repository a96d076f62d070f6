#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

class PhysicsTest : public engine::testing::EngineFixture {
 protected:
  Rigidbody* Body(Vector3 at, float mass = 1.0f) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->position(at);
    go->AddComponent<engine::SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    return body;
  }
};

TEST_F(PhysicsTest, TheSphereQueryFindsCollidersThatReachIntoItOnActiveObjectsOnly) {
  Rigidbody* inside = Body({1, 0, 0});
  Rigidbody* touching = Body({2.4f, 0, 0});  // its 0.5 radius reaches 1.9
  Rigidbody* scaled = Body({0, 0, 3});
  scaled->transform()->localScale({4, 1, 1});  // the largest scale grows the radius to 2
  Rigidbody* beyond = Body({0, 3, 0});
  Rigidbody* hidden = Body({0.5f, 0, 0});
  hidden->gameObject()->SetActive(false);
  Rigidbody* off = Body({-0.5f, 0, 0});
  off->GetComponent<engine::SphereCollider>()->enabled(false);
  const auto found = engine::Physics::OverlapSphere({0, 0, 0}, 2.0f);
  auto has = [&](Rigidbody* b) {
    for (auto* c : found)
      if (c->gameObject() == b->gameObject()) return true;
    return false;
  };
  EXPECT_TRUE(has(inside));
  EXPECT_TRUE(has(touching));
  EXPECT_TRUE(has(scaled));
  EXPECT_FALSE(has(beyond));
  EXPECT_FALSE(has(hidden));
  EXPECT_FALSE(has(off));
}

TEST_F(PhysicsTest, AnExplosionPushesAwayWeakeningToNothingAtItsRadiusByItsMode) {
  struct Case {
    Vector3 at;
    float mass;
    ForceMode mode;
    float upwards;
    Vector3 velocity;
  } cases[] = {
      {{1, 0, 0}, 2.0f, ForceMode::Impulse, 0.0f, {2, 0, 0}},          // half strength over mass 2
      {{1, 0, 0}, 2.0f, ForceMode::VelocityChange, 0.0f, {4, 0, 0}},   // mass ignored
      {{3, 0, 0}, 1.0f, ForceMode::Impulse, 0.0f, {0, 0, 0}},          // beyond the radius
      {{0, 0, 0}, 1.0f, ForceMode::Impulse, 0.0f, {0, 8, 0}},          // at the centre: straight up
      {{1, 0, 0}, 1.0f, ForceMode::Impulse, 1.0f, {2.828f, 2.828f, 0}}, // the origin moved down
  };
  for (const Case& c : cases) {
    Rigidbody* body = Body(c.at, c.mass);
    body->AddExplosionForce(8.0f, {0, 0, 0}, 2.0f, c.upwards, c.mode);
    EXPECT_NEAR(body->velocity.x, c.velocity.x, 1e-3f) << c.at.x << " " << static_cast<int>(c.mode);
    EXPECT_NEAR(body->velocity.y, c.velocity.y, 1e-3f) << c.at.x << " " << static_cast<int>(c.mode);
    EXPECT_NEAR(body->velocity.z, c.velocity.z, 1e-3f);
    GameObject::DestroyImmediate(body->gameObject());
  }
}

TEST_F(PhysicsTest, ABodyMovesByItsVelocitySlowedByItsDragUnlessKinematic) {
  Rigidbody* body = Body({0, 0, 0});
  body->velocity = {2, 0, 0};
  Step(0.5f);
  EXPECT_NEAR(body->transform()->position().x, 1.0f, 1e-4f);
  body->drag = 1.0f;
  Step(0.5f);
  EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(body->velocity.x, 1.0f, 1e-4f) << "half the velocity lost in half a second";
  body->isKinematic = true;
  body->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  Step(0.5f);
  EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
}

}  // namespace
