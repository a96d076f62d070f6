/*
 * Resolves a part or a name to a transform by trying ever wider sources and keeping the outcome.
 * The two getParts overloads and MakeSocket call each other: a name may be a part, a part may need
 * a socket, and a socket's parent is again looked up by name. Misses that may heal, such as a
 * missing rig root, parent or hand, return before the result is stored; other results are stored,
 * even empty ones.
 */
#include "graphics/characters/CB_HierarchyHelper.h"

#include "graphics/characters/CB_UnitViewRef.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CB_HierarchyHelper);

namespace {

// The first descendant of that name, depth first; the parent itself is not tested.
engine::Transform* FindDepthFirst(engine::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child->gameObject()->name() == name) return child;
    // A match deep under an earlier child wins over a direct child that comes later.
    if (engine::Transform* found = FindDepthFirst(child, name)) return found;
  }
  return nullptr;
}

// "Hip_L/Knee_L/Ankle_L" gives "Ankle_L"; a name without a slash comes back whole.
std::string LastPiece(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lookup is static and outlives the models, so a reset must drop it along with whatever its
// callable refers to.
const engine::ResetRegistry::Registration kReset_CB_HierarchyHelper{"CB_HierarchyHelper",
                                                 [] { CB_HierarchyHelper::SocketLookup() = nullptr; }};

}  // namespace

std::function<std::optional<CB_HierarchyHelper::SocketData>(const std::string&)>& CB_HierarchyHelper::SocketLookup() {
  static std::function<std::optional<SocketData>(const std::string&)> lookup;
  return lookup;
}

CB_HierarchyHelper::SocketResult CB_HierarchyHelper::MakeSocket(const std::string& name, engine::Transform*& made) {
  made = nullptr;
  auto& lookup = SocketLookup();
  std::optional<SocketData> socket = lookup ? lookup(name) : std::nullopt;
  if (!socket) return SocketResult::NotDefined;
  // The name stays in the set while its parent is resolved, so meeting it again means the chain
  // has closed; without this the recursion would not end.
  if (!making_.insert(name).second) {
    engine::Debug::LogError("The socket " + name + " of " + gameObject()->name() +
                            " hangs under itself through its parents; it is not made");
    return SocketResult::NoParent;
  }
  engine::Transform* parent = getParts(socket->ParentBone);
  // Erased on failure too, or the next request for this socket would be taken for a loop.
  making_.erase(name);
  if (!parent) return SocketResult::NoParent;
  engine::Vector3 position = socket->Position, euler = socket->EulerAngles, scale = socket->Scale;
  auto* ref = GetComponent<CB_UnitViewRef>();
  if (ref && ref->UnitViewAsset)
    if (const SocketData* offset = ref->UnitViewAsset->GetSocketOffset(name)) {
      // Position and angles add to the definition, scale multiplies: a defined scale of 2 with an
      // offset scale of 0.5 gives 1. The offset's own ParentBone is not read here.
      position = position + offset->Position;
      euler = euler + offset->EulerAngles;
      scale = {scale.x * offset->Scale.x, scale.y * offset->Scale.y, scale.z * offset->Scale.z};
    }
  engine::GameObject* object = engine::GameObject::Create(name);
  engine::Transform* t = object->transform();
  t->SetParent(parent, false);
  t->localPosition(position);
  t->localEulerAngles(euler);
  t->localScale(scale);
  made = t;
  return SocketResult::Made;
}

// The order must follow the values of Part, since getParts indexes with them. The empty entry is
// Mesh_Root, which getParts answers before using a path.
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
  // A negative value becomes a huge index, so the one comparison below refuses both ends.
  const auto index = static_cast<size_t>(part);
  if (index >= kPartCount) return nullptr;
  // A stored entry is final even when its Ref is empty: no new search follows.
  if (auto it = cache_.find(static_cast<int32_t>(part)); it != cache_.end()) return it->second.Get();
  // The list may be shorter than the parts. An override is taken before the rig is asked for, so
  // it works on a model without one.
  engine::Transform* found = index < parts.size() ? parts[index].Get() : nullptr;
  if (!found) {
    engine::Transform* rig = Root();
    if (!rig) return nullptr;
    const std::string& path = PartPaths()[index];
    found = rig->Find(path);
    // Starts at the model, not the rig root, so a bone moved outside the rig is still found.
    if (!found) found = FindDepthFirst(transform(), LastPiece(path));
    if (!found) {
      // Sockets are asked for by the part's name, not its path: "Head", not "Head_M".
      const std::string name(enumnames::NameOf(part).value_or(""));
      switch (MakeSocket(name, found)) {
        case SocketResult::NoParent: return nullptr;
        case SocketResult::Made:
        case SocketResult::NotDefined: break;
      }
    }
    if (!found && (part == Part::Weapon_L || part == Part::Weapon_R)) {
      // The weapon socket the rig lacks is made under the hand, once.
      const bool left = part == Part::Weapon_L;
      engine::Transform* hand = getParts(left ? Part::Hand_Left : Part::Hand_Right);
      if (!hand) return nullptr;
      engine::GameObject* socket = engine::GameObject::Create(left ? "Weapon_L" : "Weapon_R");
      engine::Transform* t = socket->transform();
      t->SetParent(hand, false);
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
  // A part that gives null falls through, and its name is tried as a path, bone or socket.
  if (auto part = enumnames::Parse<Part>(name))
    if (engine::Transform* t = getParts(*part)) return t;
  engine::Transform* rig = Root();
  if (!rig) return nullptr;
  // Reached only with a rig root, so even a stored name gives null while the root is missing.
  if (auto it = extraCache_.find(name); it != extraCache_.end()) return it->second.Get();
  engine::Transform* found = rig->Find(name);
  if (!found) found = FindDepthFirst(transform(), LastPiece(name));
  // NotDefined goes on to be stored as empty; NoParent is left out so that a parent added later is
  // noticed.
  if (!found && MakeSocket(name, found) == SocketResult::NoParent) return nullptr;
  extraCache_[name] = engine::Ref<engine::Transform>(found);
  return found;
}
