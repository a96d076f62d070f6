/*
 * Keeps one table of component types for the whole process, guarded by a mutex and searched by
 * name or by C++ class, and reads the fixed-length number lists their fields use.
 */
#include "engine/assets/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  // Built on the first call, so registrations run by static initialisers find it ready in whatever
  // order they run.
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Add(Type type) {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(type.name);
  // A repeated name succeeds only for the same class, and the first entry stays.
  if (it != byName_.end()) return it->second->type == type.type;
  auto owned = std::make_unique<Type>(std::move(type));
  // Must precede the move below, which empties owned; a class added under a second name keeps its
  // first entry here.
  byType_.emplace(owned->type, owned.get());
  byName_.emplace(owned->name, std::move(owned));
  return true;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentRegistry::Type* ComponentRegistry::FindByType(std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

namespace componentfields {

bool ReadFloats(const DataNode& n, float* out, size_t count, std::string& error) {
  if (!n.IsList() || n.items().size() != count) {
    error = ": expected a list of " + std::to_string(count) + " numbers";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    double v = 0;
    // 1e39 fits a double but not a float, so it is refused before the cast.
    if (!n.items()[i].AsDouble(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
      error = "[" + std::to_string(i) + "]: expected a number";
      return false;
    }
    out[i] = static_cast<float>(v);
  }
  return true;
}

}  // namespace componentfields

}  // namespace engine
