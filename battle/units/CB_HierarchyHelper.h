#pragma once
// The named body parts of a unit model, so effects and bubbles can follow a part of the body.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CB_HierarchyHelper : public engine::MonoBehaviour {
 public:
  enum class Part : int32_t { Root = 0, Body = 1, Head = 2 };

  // Indexed by Part; a missing entry is no part.
  std::vector<engine::Ref<engine::Transform>> parts;

  // The transform of that part, or null when the model has none.
  engine::Transform* getParts(Part part) const;

  static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(CB_HierarchyHelper, parts)}; }
};

CLIENT_ENUM(CB_HierarchyHelper::Part, Root, Body, Head);
