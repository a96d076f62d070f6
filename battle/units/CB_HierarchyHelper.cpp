/*
 * Turns a part or a name into a transform of the model, trying the cheapest and most specific
 * source first and keeping the answer. The lookup by name hands part names to the lookup by Part,
 * then treats the text as a path below the rig root. Both need Root() for anything but the model
 * root and cached or overridden parts, and a missing rig is not remembered, so a rig that arrives
 * later is still found.
 */
#include "battle/units/CB_HierarchyHelper.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CB_HierarchyHelper);

namespace {

// The first descendant of that name, depth first; the parent itself is not tested.
engine::Transform* FindDepthFirst(engine::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  // A whole branch is searched before the next sibling: with children A and X, where A also holds
  // an X, the one inside A is returned.
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child->gameObject()->name() == name) return child;
    if (engine::Transform* found = FindDepthFirst(child, name)) return found;
  }
  return nullptr;
}

std::string LastPiece(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The order must follow the numbers of Part, because getParts uses them as the index. The
// Mesh_Root entry is not read there, but it keeps the accessory entries at 8 to 12.
const std::array<std::string, CB_HierarchyHelper::kPartCount>& CB_HierarchyHelper::PartPaths() {
  static const std::array<std::string, kPartCount> paths = {
      "Spine1_M/Chest_M/Scapula_L/Shoulder_L/Elbow_L/Wrist_L",
      "Spine1_M/Chest_M/Scapula_R/Shoulder_R/Elbow_R/Wrist_R",
      "Spine1_M/Chest_M/Neck_M/Head_M",
      "Hip_L/Knee_L/Ankle_L",
      "Hip_R/Knee_R/Ankle_R",
      "Spine1_M/Chest_M/Scapula_L/Shoulder_L/Elbow_L/Wrist_L/Weapon_L",
      "Spine1_M/Chest_M/Scapula_R/Shoulder_R/Elbow_R/Wrist_R/Weapon_R",
      "",
      "Spine1_M/Chest_M/Neck_M/Head_M/HeadAccessory",
      "Spine1_M/Chest_M/Neck_M/Head_M/FaceAccessory",
      "OtherAccessory",
      "Spine1_M/WaistAccessory",
      "Spine1_M/Chest_M/BackAccessory"};
  return paths;
}

engine::Transform* CB_HierarchyHelper::Root() {
  if (!root_)
    if (engine::Transform* self = transform()) root_ = engine::Ref<engine::Transform>(self->Find(rootPath));
  return root_.Get();
}

engine::Transform* CB_HierarchyHelper::getParts(Part part) {
  if (part == Part::Mesh_Root) return transform();
  const auto index = static_cast<size_t>(part);
  // The cast turns a negative value into a huge index, so this one test rejects both ends.
  if (index >= kPartCount) return nullptr;
  // A kept null is returned as well, so a bone or override added after a miss with the rig present
  // is not seen.
  if (auto it = cache_.find(static_cast<int32_t>(part)); it != cache_.end()) return it->second.Get();
  engine::Transform* found = index < parts.size() ? parts[index].Get() : nullptr;
  if (!found) {
    engine::Transform* rig = Root();
    if (!rig) return nullptr;
    const std::string& path = PartPaths()[index];
    found = rig->Find(path);
    // The search starts at the model, not the rig root, so a bone moved outside the rig is found.
    if (!found) found = FindDepthFirst(transform(), LastPiece(path));
    if (!found && (part == Part::Weapon_L || part == Part::Weapon_R)) {
      // The weapon socket the rig lacks is made under the hand, once.
      const bool left = part == Part::Weapon_L;
      // The hand goes through the full lookup, its override included.
      engine::Transform* hand = getParts(left ? Part::Hand_Left : Part::Hand_Right);
      if (!hand) return nullptr;
      engine::GameObject* socket = engine::GameObject::Create(left ? "Weapon_L" : "Weapon_R");
      engine::Transform* t = socket->transform();
      t->SetParent(hand, false);
      // The right socket mirrors the left: x and z change sign, and the y and z angles are half a
      // turn apart (91.836 - 180 = -88.164).
      t->localPosition(left ? engine::Vector3{0.0416f, -0.0033f, 0.0153f} : engine::Vector3{-0.0416f, -0.0033f, -0.0153f});
      t->localEulerAngles(left ? engine::Vector3{16.107f, 91.836f, -194.81f} : engine::Vector3{16.107f, -88.164f, -14.81f});
      t->localScale({1.0f, 1.0f, 1.0f});
      found = t;
    }
  }
  cache_[static_cast<int32_t>(part)] = engine::Ref<engine::Transform>(found);
  return found;
}

engine::Transform* CB_HierarchyHelper::getParts(const std::string& name) {
  if (auto part = enumnames::Parse<Part>(name))
    if (engine::Transform* t = getParts(*part)) return t;
  engine::Transform* rig = Root();
  if (!rig) return nullptr;
  if (auto it = extraCache_.find(name); it != extraCache_.end()) return it->second.Get();
  engine::Transform* found = rig->Find(name);
  if (!found) found = FindDepthFirst(transform(), LastPiece(name));
  extraCache_[name] = engine::Ref<engine::Transform>(found);
  return found;
}
