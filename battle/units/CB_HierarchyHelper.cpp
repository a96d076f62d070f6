#include "battle/units/CB_HierarchyHelper.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CB_HierarchyHelper);

engine::Transform* CB_HierarchyHelper::getParts(Part part) const {
  const auto index = static_cast<size_t>(part);
  return index < parts.size() ? parts[index].Get() : nullptr;
}
