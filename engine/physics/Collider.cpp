/*
 * Puts colliders into the physics step while they are enabled, and does the geometry for it. Each
 * collider turns its local centre and size into a WorldShape, a plain value in world space;
 * Overlap and RayDistance work on such values alone, so a caller can build a shape once and test
 * it many times. Both tests count on radii and half extents that are not negative, which is why
 * the shapes are built from absolute values.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/physics/Physics.h"

CLIENT_REGISTER_COMPONENT_AS(engine::SphereCollider, "SphereCollider");
CLIENT_REGISTER_COMPONENT_AS(engine::BoxCollider, "BoxCollider");

namespace engine {

namespace {
// A mirrored object has a negative scale, which would otherwise give a box whose low side lies
// above its high side.
Vector3 AbsScale(const Transform* t) {
  const Vector3 s = t->lossyScale();
  return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}
}  // namespace

void Collider::OnEnable() { Physics::Add(this); }
void Collider::OnDisable() { Physics::Remove(this); }

bool Collider::Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.sphere && b.sphere) {
    // Squared lengths are compared, which saves the root. Shapes that just touch count: radii 1
    // and 2 with centres 3 apart give 9 <= 9.
    const float reach = a.radius + b.radius;
    const Vector3 gap = a.center - b.center;
    return gap.x * gap.x + gap.y * gap.y + gap.z * gap.z <= reach * reach;
  }
  if (!a.sphere && !b.sphere) {
    return std::fabs(a.center.x - b.center.x) <= a.halfExtents.x + b.halfExtents.x &&
           std::fabs(a.center.y - b.center.y) <= a.halfExtents.y + b.halfExtents.y &&
           std::fabs(a.center.z - b.center.z) <= a.halfExtents.z + b.halfExtents.z;
  }
  // A sphere and a box: the box's point nearest the sphere's centre lies within the radius.
  const WorldShape& s = a.sphere ? a : b;
  const WorldShape& box = a.sphere ? b : a;
  const Vector3 lo = box.center - box.halfExtents;
  const Vector3 hi = box.center + box.halfExtents;
  // A sphere's centre inside the box clamps to itself, so the gap is 0 and the two overlap.
  const Vector3 nearest(std::clamp(s.center.x, lo.x, hi.x), std::clamp(s.center.y, lo.y, hi.y),
                        std::clamp(s.center.z, lo.z, hi.z));
  const Vector3 gap = s.center - nearest;
  return gap.x * gap.x + gap.y * gap.y + gap.z * gap.z <= s.radius * s.radius;
}

float Collider::RayDistance(const WorldShape& shape, Vector3 origin, Vector3 direction) {
  if (shape.sphere) {
    const Vector3 m = origin - shape.center;
    // With a unit direction the distance t solves t*t + 2*b*t + c = 0. From the origin along +x to
    // a sphere of radius 1 at x = 5: b = -5, c = 24, disc = 1, and the nearer root is 5 - 1 = 4.
    const float b = m.x * direction.x + m.y * direction.y + m.z * direction.z;
    const float c = m.x * m.x + m.y * m.y + m.z * m.z - shape.radius * shape.radius;
    if (c <= 0.0f) return 0.0f;
    if (b > 0.0f) return -1.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    return -b - std::sqrt(disc);
  }
  // The slabs of the box's three axes: the ray is inside the box between the latest entry and the
  // earliest exit.
  float enter = 0.0f, leave = std::numeric_limits<float>::max();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {shape.center.x - shape.halfExtents.x, shape.center.y - shape.halfExtents.y,
                       shape.center.z - shape.halfExtents.z};
  const float hi[3] = {shape.center.x + shape.halfExtents.x, shape.center.y + shape.halfExtents.y,
                       shape.center.z + shape.halfExtents.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of sides never crosses them, and dividing by its direction could
    // give 0/0; it misses unless it starts between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // As enter starts at 0, an origin inside the box returns 0, and a box behind the origin has a
    // negative exit and so misses.
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return -1.0f;
  }
  return enter;
}

Collider::WorldShape SphereCollider::worldShape() const {
  const Transform* t = transform();
  const Vector3 s = AbsScale(t);
  WorldShape shape;
  shape.sphere = true;
  shape.center = t->TransformPoint(center);
  // A radius of 0.5 under scales (1, 3, 2) becomes 1.5.
  shape.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return shape;
}

Collider::WorldShape BoxCollider::worldShape() const {
  const Transform* t = transform();
  const Vector3 s = AbsScale(t);
  WorldShape shape;
  shape.sphere = false;
  shape.center = t->TransformPoint(center);
  // The size is the full edge, hence the half: an edge of 2 at scale 3 reaches 3 each way.
  shape.halfExtents = Vector3(std::fabs(size.x) * s.x * 0.5f, std::fabs(size.y) * s.y * 0.5f, std::fabs(size.z) * s.z * 0.5f);
  return shape;
}

}  // namespace engine
