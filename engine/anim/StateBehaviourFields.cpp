/*
 * Keeps a table from behaviour type name to the function that fills its fields. Register adds
 * entries under a mutex, and Read looks one up and runs it.
 */
#include "engine/anim/StateBehaviourFields.h"

#include <map>
#include <mutex>

namespace engine {
namespace {
std::mutex& StateBehaviourFieldsMutex() {
  // Built on first call, because the registration macro runs during static initialisation, whose
  // order across source files is not fixed.
  static std::mutex m;
  return m;
}
std::map<std::string, StateBehaviourFields::Reader, std::less<>>& StateBehaviourFieldReaders() {
  static std::map<std::string, StateBehaviourFields::Reader, std::less<>> table;
  return table;
}
}  // namespace

void StateBehaviourFields::Register(std::string typeName, Reader reader) {
  std::lock_guard lock(StateBehaviourFieldsMutex());
  StateBehaviourFieldReaders()[std::move(typeName)] = reader;
}

bool StateBehaviourFields::Read(const std::string& typeName, StateMachineBehaviour& behaviour, const DataNode& fields,
                                std::string& error) {
  if (fields.IsNull() || (fields.IsMap() && fields.entries().empty())) return true;
  Reader reader = nullptr;
  {
    // The lock covers the lookup only; the copied function pointer is called after it is released.
    std::lock_guard lock(StateBehaviourFieldsMutex());
    auto it = StateBehaviourFieldReaders().find(typeName);
    if (it != StateBehaviourFieldReaders().end()) reader = it->second;
  }
  if (!reader) {
    error = "the behaviour " + typeName + " takes no fields";
    return false;
  }
  return reader(behaviour, fields, error);
}

}  // namespace engine
