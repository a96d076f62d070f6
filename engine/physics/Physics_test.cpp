#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  std::vector<std::string>* log = nullptr;
  bool destroyOnCollision = false;
  // The parameter is the other object's collider.
  void Write(const char* what, Object* other) {
    auto* collider = dynamic_cast<Collider*>(other);
    if (log) log->push_back(gameObject()->name() + " " + what + " " + (collider ? collider->gameObject()->name() : "-"));
  }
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
  auto sphere = [](Vector3 c, float r) { return Collider::WorldShape{true, c, r, {}}; };
  auto box = [](Vector3 c, Vector3 half) { return Collider::WorldShape{false, c, 0.0f, half}; };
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
    EXPECT_EQ(Collider::Overlap(c.b, c.a), c.touch) << c.what << " (swapped)";
  }
}

TEST_F(PhysicsTest, ShapesFollowTheirObjectsPlaceAndScale) {
  auto* ball = Make<SphereCollider>("Ball", {1, 2, 3}, false);
  ball->center = {1, 0, 0};
  ball->transform()->localScale({2, -3, 1});
  const Collider::WorldShape s = ball->worldShape();
  EXPECT_FLOAT_EQ(s.center.x, 3.0f);
  EXPECT_FLOAT_EQ(s.radius, 1.5f) << "half a unit at the largest scale";
  auto* crate = Make<BoxCollider>("Crate", {0, 0, 0}, false);
  crate->size = {1, 2, 4};
  crate->transform()->localScale({2, 2, 0.5f});
  const Collider::WorldShape b = crate->worldShape();
  EXPECT_FLOAT_EQ(b.halfExtents.x, 1.0f);
  EXPECT_FLOAT_EQ(b.halfExtents.y, 2.0f);
  EXPECT_FLOAT_EQ(b.halfExtents.z, 1.0f);
}

TEST_F(PhysicsTest, AMovingBodyReportsEachEntryOnceToBothObjects) {
  auto* shot = Make<SphereCollider>("Shot", {-3, 0, 0}, true);
  Make<SphereCollider>("Wall", {0, 0, 0}, false);
  auto* gate = Make<BoxCollider>("Gate", {-1.5f, 0, 0}, false);
  gate->isTrigger = true;
  gate->size = {0.2f, 4, 4};
  // Still scenery does not meet still scenery, even in touch.
  Make<SphereCollider>("Rock", {0, 0.5f, 0}, false);
  Step();
  EXPECT_TRUE(log.empty());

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
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(PhysicsTest, AReceiverThatDestroysAnObjectEndsItsContactsSafely) {
  auto* first = Make<SphereCollider>("First", {0, 0, 0}, true);
  first->GetComponent<ContactLog>()->destroyOnCollision = true;
  Make<SphereCollider>("Second", {0.5f, 0, 0}, false);
  Make<SphereCollider>("Third", {-0.5f, 0, 0}, false);
  const Ref<GameObject> alive(first->gameObject());
  Step();
  EXPECT_FALSE(alive.Get());
  // The first contact destroyed the body: the other side of it and the second contact are not told.
  EXPECT_EQ(log, std::vector<std::string>{"First Collision Second"});
  log.clear();
  Step();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
