/*
 * Keeps the enabled colliders and reports the pairs that start to touch. Simulate tests every
 * pair, compares the result with the pairs of the step before and sends enter messages for the new
 * ones only. OverlapSphere and Raycast read the same list but work out each shape when asked, so
 * they see objects where they are now.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/ComponentMessages.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
struct State {
  std::vector<Ref<Collider>> colliders;
  // The pairs in touch at the last step, by the colliders' instance ids (lower first).
  std::set<std::pair<int32_t, int32_t>> touching;
};
State& S() {
  static State state;
  return state;
}
const ResetRegistry::Registration kReset{"Physics", &Physics::Reset};

// At least one collider of a pair must have a Rigidbody on its own object for the pair to be
// tested.
bool Moves(const Collider* c) { return c->gameObject()->GetComponent<Rigidbody>() != nullptr; }

void Report(const Ref<Collider>& a, const Ref<Collider>& b, const char* message) {
  // Each side may destroy either object: re-read both handles before every call.
  if (Collider* ca = a.Get(); ca && b.Get()) ComponentMessages::Send(ca->gameObject(), message, b.Get());
  if (Collider* cb = b.Get(); cb && a.Get()) ComponentMessages::Send(cb->gameObject(), message, a.Get());
}
}  // namespace

void Physics::Add(Collider* collider) {
  auto& list = S().colliders;
  // Adding a collider twice must not list it twice, or it would be tested and found twice.
  if (std::find(list.begin(), list.end(), collider) == list.end()) list.emplace_back(collider);
}

void Physics::Remove(Collider* collider) {
  auto& list = S().colliders;
  list.erase(std::remove(list.begin(), list.end(), collider), list.end());
}

void Physics::Reset() { S() = State(); }

void Physics::Simulate() {
  State& s = S();
  // Handles of destroyed colliders go first, as the loops below use the rest without a null check.
  std::erase_if(s.colliders, [](const Ref<Collider>& c) { return !c.Get(); });
  if (s.colliders.empty()) {
    s.touching.clear();
    return;
  }
  struct Entered {
    Ref<Collider> a, b;
    bool trigger;
  };
  std::vector<Entered> entered;
  std::set<std::pair<int32_t, int32_t>> touching;
  std::vector<Collider::WorldShape> shapes;
  shapes.reserve(s.colliders.size());
  // Shapes share their index with the colliders, so each is worked out once and not once per pair.
  for (const auto& c : s.colliders) shapes.push_back(c->worldShape());
  for (size_t i = 0; i < s.colliders.size(); ++i) {
    Collider* a = s.colliders[i].Get();
    for (size_t j = i + 1; j < s.colliders.size(); ++j) {
      Collider* b = s.colliders[j].Get();
      if (a->gameObject() == b->gameObject() || (!Moves(a) && !Moves(b))) continue;
      if (!Collider::Overlap(shapes[i], shapes[j])) continue;
      const int32_t idA = a->GetInstanceID(), idB = b->GetInstanceID();
      // Ids 7 and 3 give (3, 7) in either order, so a change in the list's order does not make an
      // old contact look new.
      const std::pair<int32_t, int32_t> key{std::min(idA, idB), std::max(idA, idB)};
      touching.insert(key);
      // A pair that parts for one step drops out of the set and is reported again at its next
      // touch.
      if (!s.touching.count(key)) entered.push_back({s.colliders[i], s.colliders[j], a->isTrigger || b->isTrigger});
    }
  }
  s.touching = std::move(touching);
  // Receivers run once the test is done, so that what they destroy or spawn takes part next step.
  for (const Entered& e : entered) Report(e.a, e.b, e.trigger ? "OnTriggerEnter" : "OnCollisionEnter");
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius) {
  const Collider::WorldShape query{true, position, radius, {}};
  std::vector<Collider*> found;
  for (const Ref<Collider>& ref : S().colliders) {
    Collider* c = ref.Get();
    if (c && c->isActiveAndEnabled() && Collider::Overlap(query, c->worldShape())) found.push_back(c);
  }
  return found;
}

Physics::RaycastHit Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
  RaycastHit best;
  const float length = direction.magnitude();
  // A zero direction hits nothing; written this way the test turns away NaN as well.
  if (!(length > 0.0f)) return best;
  // RayDistance needs a unit direction, and distances then come out in world units, however long
  // the given one was.
  const Vector3 unit = direction / length;
  for (const Ref<Collider>& ref : S().colliders) {
    Collider* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const int32_t layer = c->gameObject()->layer();
    // Shifting by a layer outside 0 to 31 would be undefined, so the range is checked first. Layer
    // 3 tests the mask's bit of value 8.
    if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(layerMask) & (1u << layer))) continue;
    const float d = Collider::RayDistance(c->worldShape(), origin, unit);
    // A hit at exactly maxDistance counts, and of two equally near the one listed first stays.
    // Triggers are hit like any other collider.
    if (d < 0.0f || d > maxDistance || (best.collider && d >= best.distance)) continue;
    best.collider = c;
    best.distance = d;
  }
  return best;
}

}  // namespace engine
