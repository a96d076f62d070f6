/*
 * Maps a pair of component type and operation name to a plain function and calls components
 * through that map. Register fills it, Find looks up one component, and Send gathers the matching
 * handlers first and runs them afterwards, so a receiver may change the component list while it
 * runs.
 */
#include "engine/object/ComponentMessages.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace engine {

namespace {
// Filled by registration lines while the program starts; read only afterwards.
std::map<std::pair<std::type_index, std::string>, ComponentMessages::Handler, std::less<>>& Table() {
  // Built on the first call, so registrations run by static initializers of other source files
  // find it ready in whatever order they run.
  static std::map<std::pair<std::type_index, std::string>, ComponentMessages::Handler, std::less<>> table;
  return table;
}
}  // namespace

bool ComponentMessages::Register(std::type_index type, std::string name, Handler handler) {
  return Table().emplace(std::make_pair(type, std::move(name)), handler).second;
}

ComponentMessages::Handler ComponentMessages::Find(const Component& component, std::string_view name) {
  // typeid of a reference gives the dynamic type, so a name registered for a base class is not
  // found for a derived one.
  const auto found = Table().find(std::make_pair(std::type_index(typeid(component)), std::string(name)));
  return found == Table().end() ? nullptr : found->second;
}

int ComponentMessages::Send(GameObject* target, std::string_view name, Object* parameter) {
  if (!target || name.empty()) return 0;
  // Handles, not pointers: a receiver may destroy its object or its neighbours.
  std::vector<std::pair<Ref<Component>, Handler>> receivers;
  for (const auto& c : target->components())
    if (Handler h = Find(*c, name)) receivers.emplace_back(Ref<Component>(c.get()), h);
  int answered = 0;
  for (auto& [ref, handler] : receivers) {
    Component* c = ref.Get();
    if (!c) continue;
    handler(*c, parameter);
    ++answered;
  }
  return answered;
}

}  // namespace engine
