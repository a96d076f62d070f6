#pragma once
// The named body parts of a unit model (hands, head, feet, the weapon sockets, the accessory
// slots, the model root), so weapons, accessories, effects and bubbles can be placed on a model
// without knowing its rig. A part is found through an authored override, its path in the standard
// rig, a depth-first search of the model for the path's last name, and for the weapon sockets a
// socket made under the hand. Results are kept per model, empty ones too.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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

  static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(CB_HierarchyHelper, parts)}; }

 private:
  engine::Ref<engine::Transform> root_;
  std::unordered_map<int32_t, engine::Ref<engine::Transform>> cache_;
  std::unordered_map<std::string, engine::Ref<engine::Transform>> extraCache_;
};

CLIENT_ENUM(CB_HierarchyHelper::Part, Hand_Left, Hand_Right, Head, Foot_Left, Foot_Right, Weapon_L, Weapon_R, Mesh_Root,
            HeadAccessory, FaceAccessory, OtherAccessory, WaistAccessory, BackAccessory);
