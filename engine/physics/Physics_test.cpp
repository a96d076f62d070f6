/*
 * Checks the collider geometry on plain shape values and the physics step on real objects. The
 * step tests place objects, call Step and compare the lines that each ContactLog appended to the
 * fixture's shared log, so both the messages and their order count. The body tests read a body's
 * velocity and position directly, after a force or after a Step of known length.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Writes down the contacts its object is told of, as "Message Other".
struct ContactLog : MonoBehaviour {
  // Points at the fixture's vector, so all the objects of a test write into one ordered list;
  // while it is null nothing is written.
  std::vector<std::string>* log = nullptr;
  bool destroyOnCollision = false;
  // The parameter is the other object's collider.
  void Write(const char* what, Object* other) {
    // A parameter that is null or no collider is logged as "-", so a wrong argument shows up as a
    // failed comparison and not as a crash.
    auto* collider = dynamic_cast<Collider*>(other);
    if (log) log->push_back(gameObject()->name() + " " + what + " " + (collider ? collider->gameObject()->name() : "-"));
  }
  // The line is written before the object is destroyed, because Write reads the name from that
  // object. Nothing may touch this component after DestroyImmediate, which takes it away along
  // with its object.
  void OnCollisionEnter(Object* other) {
    Write("Collision", other);
    if (destroyOnCollision) Object::DestroyImmediate(gameObject());
  }
  void OnTriggerEnter(Object* other) { Write("Trigger", other); }
};
CLIENT_REGISTER_MESSAGE(ContactLog, OnCollisionEnter);
CLIENT_REGISTER_MESSAGE(ContactLog, OnTriggerEnter);

class PhysicsTest : public testing::EngineFixture {
 protected:
  std::vector<std::string> log;
  // Builds an object with an optional body, a log and a collider of the given shape. The place is
  // set before the collider is added, so the collider never exists at a wrong position.
  template <class Shape>
  Shape* Make(const char* name, Vector3 at, bool body) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(at);
    if (body) go->AddComponent<Rigidbody>();
    go->AddComponent<ContactLog>()->log = &log;
    return go->AddComponent<Shape>();
  }
};

TEST(ColliderOverlap, SpheresAndWorldAlignedBoxesTouchAtTheirSurfaces) {
  // The leading flag tells a sphere from a box; a sphere leaves the half extents at zero and a box
  // leaves the radius at zero.
  auto sphere = [](Vector3 c, float r) { return Collider::WorldShape{true, c, r, {}}; };
  auto box = [](Vector3 c, Vector3 half) { return Collider::WorldShape{false, c, 0.0f, half}; };
  // Touching surfaces count as overlap: unit spheres 2 apart touch, at 2.5 they do not. In the
  // corner case the nearest box point is (1, 1, 0), which is about 1.13 from the centre (1.8, 1.8,
  // 0) and so out of reach of radius 1.
  struct Case {
    const char* what;
    Collider::WorldShape a, b;
    bool touch;
  } cases[] = {
      {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.5f, 0, 0}, 1), false},
      {"spheres touching", sphere({0, 0, 0}, 1), sphere({2, 0, 0}, 1), true},
      {"sphere inside sphere", sphere({0, 0, 0}, 3), sphere({0.5f, 0, 0}, 0.1f), true},
      {"boxes apart on one axis only", box({0, 0, 0}, {1, 1, 1}), box({0, 0, 2.5f}, {1, 1, 1}), false},
      {"boxes overlapping", box({0, 0, 0}, {1, 1, 1}), box({1.5f, 1.5f, 0}, {1, 1, 1}), true},
      {"sphere off a box's face", sphere({2.2f, 0, 0}, 1), box({0, 0, 0}, {1, 1, 1}), false},
      {"sphere on a box's face", box({0, 0, 0}, {1, 1, 1}), sphere({1.9f, 0, 0}, 1), true},
      // Within reach of each face's plane but not of the corner between them.
      {"sphere off a box's corner", sphere({1.8f, 1.8f, 0}, 1), box({0, 0, 0}, {1, 1, 1}), false},
      {"sphere in a box", sphere({0.2f, 0, 0}, 0.1f), box({0, 0, 0}, {1, 1, 1}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Collider::Overlap(c.a, c.b), c.touch) << c.what;
    // The answer must not depend on the order of the arguments, which matters most for the pairs
    // of a sphere and a box.
    EXPECT_EQ(Collider::Overlap(c.b, c.a), c.touch) << c.what << " (swapped)";
  }
}

TEST_F(PhysicsTest, ShapesFollowTheirObjectsPlaceAndScale) {
  auto* ball = Make<SphereCollider>("Ball", {1, 2, 3}, false);
  ball->center = {1, 0, 0};
  ball->transform()->localScale({2, -3, 1});
  const Collider::WorldShape s = ball->worldShape();
  // The local centre is scaled before the position is added: 1 + 1 * 2 = 3.
  EXPECT_FLOAT_EQ(s.center.x, 3.0f);
  // The scale's sign is dropped: of 2, -3 and 1 the largest size is 3, so 0.5 * 3 = 1.5.
  EXPECT_FLOAT_EQ(s.radius, 1.5f) << "half a unit at the largest scale";
  auto* crate = Make<BoxCollider>("Crate", {0, 0, 0}, false);
  crate->size = {1, 2, 4};
  crate->transform()->localScale({2, 2, 0.5f});
  const Collider::WorldShape b = crate->worldShape();
  // Each axis of a box takes its own scale, then is halved: 1 * 2 / 2 = 1, 2 * 2 / 2 = 2 and 4 *
  // 0.5 / 2 = 1.
  EXPECT_FLOAT_EQ(b.halfExtents.x, 1.0f);
  EXPECT_FLOAT_EQ(b.halfExtents.y, 2.0f);
  EXPECT_FLOAT_EQ(b.halfExtents.z, 1.0f);
}

TEST_F(PhysicsTest, AMovingBodyReportsEachEntryOnceToBothObjects) {
  auto* shot = Make<SphereCollider>("Shot", {-3, 0, 0}, true);
  Make<SphereCollider>("Wall", {0, 0, 0}, false);
  auto* gate = Make<BoxCollider>("Gate", {-1.5f, 0, 0}, false);
  gate->isTrigger = true;
  // The gate spans x from -1.6 to -1.4, so the shot with its radius of 0.5 touches it while its
  // centre lies between -2.1 and -0.9.
  gate->size = {0.2f, 4, 4};
  // Still scenery does not meet still scenery, even in touch.
  Make<SphereCollider>("Rock", {0, 0.5f, 0}, false);
  Step();
  EXPECT_TRUE(log.empty());

  // The shot meets the wall within 1 of its centre: not at -1.05, but at -0.8, where the rock is
  // about 0.94 away. Only the places at each step count, not the path between them: the jump from
  // -3 to -0.5 passes over the gate without a report.
  struct Frame {
    float x;
    std::vector<std::string> reported;
  } frames[] = {
      {-1.2f, {"Shot Trigger Gate", "Gate Trigger Shot"}},
      {-1.05f, {}},  // still in the gate: nothing more
      {-0.8f, {"Shot Collision Wall", "Wall Collision Shot", "Shot Collision Rock", "Rock Collision Shot"}},
      {-0.5f, {}},
      {-3.0f, {}},  // out of everything
      {-0.5f, {"Shot Collision Wall", "Wall Collision Shot", "Shot Collision Rock", "Rock Collision Shot"}},
  };
  for (const Frame& f : frames) {
    log.clear();
    // The body's velocity stays zero, so Step leaves the shot exactly where it is put here.
    shot->transform()->position({f.x, 0, 0});
    Step();
    EXPECT_EQ(log, f.reported) << "at " << f.x;
  }

  // A disabled collider leaves the step; enabled again, a touching pair enters anew.
  log.clear();
  shot->enabled(false);
  Step();
  shot->enabled(true);
  Step();
  // At -0.5 the shot touches the wall and the rock but not the gate: two pairs, each told to both
  // objects, make four lines.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(PhysicsTest, AReceiverThatDestroysAnObjectEndsItsContactsSafely) {
  auto* first = Make<SphereCollider>("First", {0, 0, 0}, true);
  first->GetComponent<ContactLog>()->destroyOnCollision = true;
  Make<SphereCollider>("Second", {0.5f, 0, 0}, false);
  Make<SphereCollider>("Third", {-0.5f, 0, 0}, false);
  // The raw pointer must not be used once the step has destroyed the object, so the test asks this
  // reference instead.
  const Ref<GameObject> alive(first->gameObject());
  Step();
  EXPECT_FALSE(alive.Get());
  // The first contact destroyed the body: the other side of it and the second contact are not told.
  EXPECT_EQ(log, std::vector<std::string>{"First Collision Second"});
  log.clear();
  // Second and Third still touch, their centres being 1 apart, but no body is left among them, so
  // the pair is not tested.
  Step();
  EXPECT_TRUE(log.empty());
}

class BodyTest : public testing::EngineFixture {
 protected:
  // Makes a body with a sphere collider of the default radius 0.5, the size that the distances in
  // these tests rely on.
  Rigidbody* Body(Vector3 at, float mass = 1.0f) {
    GameObject* go = GameObject::Create("Body");
    go->transform()->position(at);
    go->AddComponent<engine::SphereCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    return body;
  }
};

TEST_F(BodyTest, TheSphereQueryFindsCollidersThatReachIntoItOnActiveObjectsOnly) {
  Rigidbody* inside = Body({1, 0, 0});
  Rigidbody* touching = Body({2.4f, 0, 0});  // its 0.5 radius reaches 1.9
  Rigidbody* scaled = Body({0, 0, 3});
  scaled->transform()->localScale({4, 1, 1});  // the largest scale grows the radius to 2
  // Its nearest point is 3 - 0.5 = 2.5 away, outside the radius of 2. The next two lie well inside
  // it, so only their inactive object or disabled collider can keep them out.
  Rigidbody* beyond = Body({0, 3, 0});
  Rigidbody* hidden = Body({0.5f, 0, 0});
  hidden->gameObject()->SetActive(false);
  Rigidbody* off = Body({-0.5f, 0, 0});
  off->GetComponent<engine::SphereCollider>()->enabled(false);
  const std::vector<Collider*> found = engine::Physics::OverlapSphere({0, 0, 0}, 2.0f);
  // The query returns colliders, so a body is recognised by the object they share.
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

TEST_F(BodyTest, AnExplosionPushesAwayWeakeningToNothingAtItsRadiusByItsMode) {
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
    // At distance 1 of radius 2 half of the 8 is left, 4. In the last case the lowered origin (0,
    // -1, 0) turns the push to 45 degrees, while the strength still follows the distance to the
    // real centre: 4 * 0.7071 = 2.828 on both axes. These modes ignore the frame time, so no Step
    // is needed.
    body->AddExplosionForce(8.0f, {0, 0, 0}, 2.0f, c.upwards, c.mode);
    EXPECT_NEAR(body->velocity.x, c.velocity.x, 1e-3f) << c.at.x << " " << static_cast<int>(c.mode);
    EXPECT_NEAR(body->velocity.y, c.velocity.y, 1e-3f) << c.at.x << " " << static_cast<int>(c.mode);
    EXPECT_NEAR(body->velocity.z, c.velocity.z, 1e-3f);
    GameObject::DestroyImmediate(body->gameObject());
  }
}

TEST_F(BodyTest, ABodyMovesByItsVelocitySlowedByItsDragUnlessKinematic) {
  Rigidbody* body = Body({0, 0, 0});
  body->velocity = {2, 0, 0};
  Step(0.5f);
  EXPECT_NEAR(body->transform()->position().x, 1.0f, 1e-4f);
  body->drag = 1.0f;
  Step(0.5f);
  // The move uses the velocity from before the drag: 1 + 2 * 0.5 = 2. Only then does the velocity
  // fall to 2 * (1 - 1 * 0.5) = 1.
  EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(body->velocity.x, 1.0f, 1e-4f) << "half the velocity lost in half a second";
  // The body still has a velocity of 1, so staying at 2 shows that the movement is skipped as well
  // as the added force.
  body->isKinematic = true;
  body->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  Step(0.5f);
  EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A ray meets a shape at its near surface, at once from inside it, and never behind its origin or
// beside it; the physics query takes the nearest collider it meets.
TEST(ColliderRay, MeetsShapesAtTheirNearSurfaceAndNeverBehindOrBeside) {
  auto sphere = [](Vector3 c, float r) { return Collider::WorldShape{true, c, r, {}}; };
  auto box = [](Vector3 c, Vector3 half) { return Collider::WorldShape{false, c, 0.0f, half}; };
  // With x and y at zero the ray runs parallel to a box's side faces, which the case alongside a
  // face depends on.
  const Vector3 forward{0.0f, 0.0f, 1.0f};
  struct Case {
    const char* what;
    Collider::WorldShape shape;
    Vector3 origin;
    float distance;  // negative: a miss
  } cases[] = {
      {"sphere ahead", sphere({0, 0, 5}, 1), {0, 0, 0}, 4.0f},
      {"from inside a sphere", sphere({0, 0, 0}, 2), {0, 0, 1}, 0.0f},
      {"sphere behind", sphere({0, 0, -5}, 1), {0, 0, 0}, -1.0f},
      {"sphere beside", sphere({3, 0, 5}, 1), {0, 0, 0}, -1.0f},
      {"box ahead", box({0, 0, 5}, {1, 1, 1}), {0, 0, 0}, 4.0f},
      {"from inside a box", box({0, 0, 0}, {1, 1, 1}), {0.5f, 0, 0}, 0.0f},
      {"box behind", box({0, 0, -5}, {1, 1, 1}), {0, 0, 0}, -1.0f},
      {"alongside a box's face", box({0, 0, 5}, {1, 1, 1}), {1.5f, 0, 0}, -1.0f},
  };
  for (const Case& c : cases) {
    const float d = Collider::RayDistance(c.shape, c.origin, forward);
    // A miss may be any negative number, so only its sign is checked; zero is a hit from inside.
    if (c.distance < 0.0f)
      EXPECT_LT(d, 0.0f) << c.what;
    else
      EXPECT_NEAR(d, c.distance, 1e-5f) << c.what;
  }
}

}  // namespace
}  // namespace engine
