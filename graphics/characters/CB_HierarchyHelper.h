#pragma once
// The named body parts of a unit model (hands, head, feet, the weapon sockets, the accessory
// slots, the model root), so weapons, accessories, effects and bubbles can be placed on a model
// without knowing its rig. A part is found through an authored override, its path in the standard
// rig, a depth-first search of the model for the path's last name, a socket of the content's socket
// definitions made as a new object under its parent bone (parent sockets first; a chain of parents
// that comes back to itself is refused), and for the weapon sockets a socket made under the hand.
// Results are kept per model, empty ones too.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/characters/CB_UnitViewAsset.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CB_HierarchyHelper : public engine::MonoBehaviour {
 public:
  enum class Part : int32_t {
    Hand_Left = 0,
    Hand_Right = 1,
    Head = 2,
    Foot_Left = 3,
    Foot_Right = 4,
    Weapon_L = 5,
    Weapon_R = 6,
    Mesh_Root = 7,
    HeadAccessory = 8,
    FaceAccessory = 9,
    OtherAccessory = 10,
    WaistAccessory = 11,
    BackAccessory = 12
  };
  static constexpr size_t kPartCount = 13;
  static constexpr const char* rootPath = "Group/Main/DeformationSystem/Root_M";
  // The path of each part under the rig root, by Part.
  static const std::array<std::string, kPartCount>& PartPaths();

  // Authored overrides, indexed by Part: the object that stands for that part on this model.
  std::vector<engine::Ref<engine::Transform>> parts;

  // The part's transform, or null.
  engine::Transform* getParts(Part part);
  // The transform for a part name, a path below the rig root or a bone name, or null.
  engine::Transform* getParts(const std::string& name);
  // The rig root, looked up again while it is missing.
  engine::Transform* Root();

  // A socket definition: its name, the part or bone it hangs under and its place there.
  using SocketData = CB_UnitViewAsset::SocketOffset;
  // The content's socket definitions by socket name (the accessory feature's socket records); the
  // program that holds them sets it. Unset, no socket is defined.
  static std::function<std::optional<SocketData>(const std::string& socketName)>& SocketLookup();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_HierarchyHelper, parts)}; }

 private:
  enum class SocketResult { NotDefined, NoParent, Made };
  // Makes the socket of that name under its parent, with the model's own offset for it.
  SocketResult MakeSocket(const std::string& name, engine::Transform*& made);

  engine::Ref<engine::Transform> root_;
  // The sockets being made, parent chain first: a name met again is a loop.
  std::unordered_set<std::string> making_;
  std::unordered_map<int32_t, engine::Ref<engine::Transform>> cache_;
  std::unordered_map<std::string, engine::Ref<engine::Transform>> extraCache_;
};

CLIENT_ENUM(CB_HierarchyHelper::Part, Hand_Left, Hand_Right, Head, Foot_Left, Foot_Right, Weapon_L, Weapon_R, Mesh_Root,
            HeadAccessory, FaceAccessory, OtherAccessory, WaistAccessory, BackAccessory);
