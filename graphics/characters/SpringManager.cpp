/*
 * Simulates hair and cloth as tips on bones of fixed length. At start the manager spreads its
 * stiffness and drag over the bones; each late frame it steps, in list order, those whose
 * threshold lies below dynamicRatio. A step moves the tip from its stored speed and the forces,
 * corrects it for length, colliders and cone, then turns the bone toward it. A bone reads its
 * parents' current pose, so a parent listed before its child passes on this frame's turn.
 */
#include "graphics/characters/SpringManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "graphics/characters/CSpringBoneSetting.h"

CLIENT_REGISTER_COMPONENT(SpringCollider);
CLIENT_REGISTER_COMPONENT(SpringBone);
CLIENT_REGISTER_COMPONENT(SpringManager);

// Names are put in front while climbing, and the manager's own name is left out. A bone on the
// manager's own object gives an empty path, the same as a bone outside it.
std::string SpringManager::PathOf(const SpringBone& bone) const {
  const engine::Transform* root = transform();
  std::string path;
  for (const engine::Transform* t = bone.transform(); t; t = t->parent()) {
    if (t == root) return path;
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  }
  return std::string();
}

void SpringManager::assignWith(const CSpringBoneSetting& setting) {
  dynamicRatio = setting.SpringManager.dynamicRatio;
  stiffnessForce = setting.SpringManager.stiffnessForce;
  stiffnessCurve = setting.SpringManager.stiffnessCurve;
  dragForce = setting.SpringManager.dragForce;
  dragCurve = setting.SpringManager.dragCurve;
  for (const auto& ref : springBones) {
    SpringBone* bone = ref.Get();
    if (!bone) continue;
    // The key starts at "Group", as in "Group/Hair/Tip", while the cone space below is looked up
    // from the manager's own transform, as in "Hair".
    const CSpringBoneSetting::SpringBone* entry = setting.GetSpringBone(getGameObjectPath(bone->gameObject(), "Group"));
    if (!entry) continue;
    // A later UpdateParameters, which Start also calls, replaces this stiffness and drag unless
    // the bone has isUseEachBoneForceSettings set.
    bone->stiffnessForce = entry->StiffnessForce;
    bone->dragForce = entry->DragForce;
    bone->springForce = entry->SpringForce;
    bone->threshold = entry->Threshold;
    bone->angleConstraint = entry->AngleConstraint;
    // An empty path leaves the bone's own cone space.
    if (!entry->AngleTranfromSpace_path.empty())
      if (engine::Transform* space = transform()->Find(entry->AngleTranfromSpace_path))
        bone->angleTranfromSpace = engine::Ref<engine::GameObject>(space->gameObject());
    bone->angleConstraintDirection = entry->AngleConstraintDirection;
    // The cone sizes are derived from this in SetUpAtStart; on a bone already set up they follow
    // once UpdateAngleSizes is called.
    bone->angleFactor = entry->AngleFactor;
  }
}

namespace {

// Vectors this short have no direction: they normalise to zero.
engine::Vector3 SpringNormalised(engine::Vector3 v) {
  const float m = v.magnitude();
  return m > 1e-5f ? v / m : engine::Vector3::zero();
}

// The shortest rotation that turns direction `from` onto direction `to`; the identity when
// either has no direction.
engine::Quaternion SpringFromToRotation(engine::Vector3 from, engine::Vector3 to) {
  const engine::Vector3 a = SpringNormalised(from), b = SpringNormalised(to);
  if (a == engine::Vector3::zero() || b == engine::Vector3::zero()) return engine::Quaternion::identity();
  const float d = engine::Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return engine::Quaternion::identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite directions: half a turn about any axis across them.
    engine::Vector3 axis = engine::Vector3::Cross(engine::Vector3(1.0f, 0.0f, 0.0f), a);
    // The X axis fails when a lies along it. For a = (-1, 0, 0) the first cross product is zero
    // and the Y axis gives (0, 0, 1), a half turn about Z.
    if (axis.magnitude() < 1e-3f) axis = engine::Vector3::Cross(engine::Vector3(0.0f, 1.0f, 0.0f), a);
    axis = SpringNormalised(axis);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const engine::Vector3 c = engine::Vector3::Cross(a, b);
  // Gives the half-angle quaternion without trigonometry. At a right angle d is 0, so the vector
  // part has length 1 and w is 1; dividing by the square root of 2 gives w = 0.7071, the cosine of
  // 45 degrees. Near opposite directions the sum tends to zero, hence the separate case above.
  engine::Quaternion q{c.x, c.y, c.z, 1.0f + d};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The world pose of a transform from one walk down its parents. The engine's own getters walk the
// chain again for every position, rotation and scale they need, which grows with the square of a
// bone's depth; a long chain steps every bone each frame. The sums are the engine's, in its order,
// so the results are the same to the last bit.
struct SpringWorldPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
  engine::Vector3 scale;
};

// t must not be null: the code after the climb takes the last chain entry as the root.
SpringWorldPose SpringPoseOf(const engine::Transform* t) {
  const engine::Transform* chain[64];
  size_t depth = 0;
  for (const engine::Transform* p = t; p; p = p->parent()) {
    // A chain of more than 64 transforms falls back to the engine's getters, which cost more walks
    // but need no buffer.
    if (depth == std::size(chain)) return {t->position(), t->rotation(), t->lossyScale()};
    chain[depth++] = p;
  }
  const engine::Transform* root = chain[depth - 1];
  SpringWorldPose pose{root->localPosition(), root->localRotation(), root->localScale()};
  for (size_t i = depth - 1; i-- > 0;) {
    const engine::Transform* c = chain[i];
    // The position needs the parent's rotation and scale, so it is worked out before those two are
    // overwritten with the child's.
    pose.position = pose.position + pose.rotation * engine::Vector3::Scale(pose.scale, c->localPosition());
    pose.rotation = pose.rotation * c->localRotation();
    pose.scale = engine::Vector3::Scale(pose.scale, c->localScale());
  }
  return pose;
}

}  // namespace

void SpringBone::Awake() {
  trs = engine::Ref<engine::Transform>(transform());
  // The rest rotation that every step starts from, so it has to be captured before the first step
  // turns the bone.
  localRotation = transform()->localRotation();
  managerRef = nullptr;
  // The search starts at the bone's own object and the nearest manager wins.
  for (engine::Transform* t = transform(); t; t = t->parent())
    if (auto* manager = t->gameObject()->GetComponent<SpringManager>()) {
      managerRef = engine::Ref<SpringManager>(manager);
      break;
    }
}

void SpringBone::Start() { SetUpAtStart(); }

void SpringBone::SetUpAtStart() {
  started_ = true;
  engine::Transform* tip = child.Get();
  const engine::Vector3 bonePos = transform()->position();
  // Without a child the tip sits on the bone and the length is 0; the step then finds no direction
  // and leaves the bone at rest.
  const engine::Vector3 tipPos = tip ? tip->position() : bonePos;
  springLength = (tipPos - bonePos).magnitude();
  currTipPos = tipPos;
  prevTipPos = tipPos;
  UpdateAngleSizes();
}

void SpringBone::UpdateAngleSizes() {
  angleConstraintDirection = SpringNormalised(angleConstraintDirection);
  angleLengthCos = springLength * angleFactor;
  // For length 1 and factor 0.8 the cone sizes are 0.8 along the axis and 0.6 across it. The max
  // keeps the root real for a factor above 1: factor 2 would give 1 - 4 = -3.
  angleLengthSin = springLength * std::sqrt(std::max(0.0f, 1.0f - angleFactor * angleFactor));
}

void SpringBone::UpdateSpring() {
  engine::Transform* self = trs.Get();
  if (!self || !self->gameObject()) return;
  // The manager may reach a bone before that bone's own Start; without this the tip and length
  // would still be zero.
  if (!started_) SetUpAtStart();
  org = engine::Ref<engine::Transform>(self);
  self->localRotation(localRotation);
  const engine::Transform* parent = self->parent();
  const SpringWorldPose parentPose =
      parent ? SpringPoseOf(parent) : SpringWorldPose{engine::Vector3::zero(), engine::Quaternion::identity(),
                                                      engine::Vector3::one()};
  // Built from the stored rest rotation and not from the last result, so turns do not add up from
  // frame to frame.
  const engine::Quaternion restRotation = parent ? parentPose.rotation * localRotation : localRotation;
  const engine::Vector3 bonePos =
      parent ? parentPose.position + parentPose.rotation * engine::Vector3::Scale(parentPose.scale, self->localPosition())
             : self->localPosition();

  const float h = kFixedTimeStep;
  const float h2 = h * h;
  // The division by h2 cancels against the multiplication below, so the settings are distances per
  // step: a springForce of -0.1 moves the tip by 0.1. Drag works against the last movement, so 0.4
  // leaves 60 percent of it and 1 leaves none.
  const engine::Vector3 force = (restRotation * boneAxis * stiffnessForce) / h2 +
                                (prevTipPos - currTipPos) * dragForce / h2 + springForce / h2;
  const engine::Vector3 oldTip = currTipPos;
  currTipPos = currTipPos + (currTipPos - prevTipPos) + force * h2;
  // Puts the tip back on the sphere around the bone. It runs again after a collider push, which
  // changes the length.
  auto keepLength = [&] { currTipPos = bonePos + SpringNormalised(currTipPos - bonePos) * springLength; };
  keepLength();

  // Colliders are handled in one pass in list order, so a later one acts on the tip as the earlier
  // ones left it.
  for (const auto& ref : colliders) {
    const SpringCollider* collider = ref.Get();
    if (!collider) continue;
    const engine::Vector3 centre = collider->transform()->position();
    const float reach = radius + collider->radius;
    if ((currTipPos - centre).magnitude() <= reach) {
      currTipPos = centre + SpringNormalised(currTipPos - centre) * reach;
      keepLength();
    }
  }

  if (angleConstraint)
    if (engine::GameObject* space = angleTranfromSpace.Get()) {
      const engine::Vector3 axis = SpringNormalised(space->transform()->rotation() * angleConstraintDirection);
      const engine::Vector3 d = currTipPos - bonePos;
      const float c = engine::Vector3::Dot(d, axis);
      // c is how far the tip reaches along the axis; a smaller reach means a wider angle. With
      // length 1 and factor 0.8, a tip at c = 0.447 is moved to 0.8 along and 0.6 across, which is
      // again length 1. This comes after the colliders, so the cone has the last word.
      if (c < angleLengthCos) {
        const engine::Vector3 side = SpringNormalised(d - axis * c);
        currTipPos = bonePos + axis * angleLengthCos + side * angleLengthSin;
      }
    }

  // The tip before this step. The next step's speed therefore includes the corrections made for
  // length, colliders and cone.
  prevTipPos = oldTip;

  const engine::Vector3 aim = restRotation * boneAxis;
  const engine::Quaternion turn = SpringFromToRotation(aim, currTipPos - bonePos);
  const SpringManager* manager = managerRef.Get();
  const float ratio = manager ? manager->dynamicRatio : 1.0f;
  // The ratio scales the turn but not the tip, which keeps its full simulated position for the
  // next step.
  const engine::Quaternion turned = engine::Quaternion::Lerp(restRotation, turn * restRotation, ratio);
  self->localRotation(parent ? engine::Quaternion::Inverse(parentPose.rotation) * turned : turned);
}

std::string SpringManager::getGameObjectPath(const engine::GameObject* object, const std::string& stopName) {
  if (!object) return std::string();
  std::string path = object->name();
  for (const engine::Transform* t = object->transform()->parent(); t; t = t->parent()) {
    const std::string& name = t->gameObject()->name();
    path = name + "/" + path;
    // The object's own name is not compared, so an object that itself bears stopName yields a path
    // that runs on to a parent of that name or to the root.
    if (!stopName.empty() && name == stopName) break;
  }
  return path;
}

void SpringManager::UpdateParameter(const std::string& fieldName, float baseValue,
                                    const engine::AnimationCurve& curve) {
  if (springBones.empty()) return;
  const auto& keys = curve.keys();
  const float start = keys.empty() ? 0.0f : keys.front().time;
  const float end = keys.empty() ? 0.0f : keys.back().time;
  const size_t n = springBones.size();
  for (size_t i = 0; i < n; ++i) {
    SpringBone* bone = springBones[i].Get();
    if (!bone || bone->isUseEachBoneForceSettings) continue;
    // Bones sample the curve evenly from its first key to its last: three bones over times 1 to 3
    // read it at 1, 2 and 3. Skipped bones still take their place in the spacing. A single bone
    // takes 0.5 whatever the curve says, which also avoids dividing by zero.
    const float factor =
        n < 2 ? 0.5f : curve.Evaluate(start + (end - start) * static_cast<float>(i) / static_cast<float>(n - 1));
    if (fieldName == "stiffnessForce") bone->stiffnessForce = baseValue * factor;
    else if (fieldName == "dragForce") bone->dragForce = baseValue * factor;
  }
}

void SpringManager::UpdateParameters() {
  UpdateParameter("stiffnessForce", stiffnessForce, stiffnessCurve);
  UpdateParameter("dragForce", dragForce, dragCurve);
}

void SpringManager::Start() { UpdateParameters(); }

void SpringManager::LateUpdate() {
  // Ratio 0 is tested by itself because a bone with a negative threshold would pass the comparison
  // below.
  if (!shouldUpdate || dynamicRatio == 0.0f) return;
  for (const auto& ref : springBones) {
    SpringBone* bone = ref.Get();
    // The comparison is strict: a threshold equal to the ratio holds the bone still, with the
    // rotation it last had.
    if (bone && bone->threshold < dynamicRatio) bone->UpdateSpring();
  }
}
