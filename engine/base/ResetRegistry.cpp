#include "engine/base/ResetRegistry.h"

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

struct Entry {
  std::string name;
  ResetRegistry::Reset reset;
  ResetRegistry::Stage stage;
};

// Registrations run during static initialisation, in any order across source files: the list is
// made on first use.
struct Registry {
  std::mutex mutex;
  std::vector<Entry> entries;  // kept in run order
};
Registry& R() {
  static Registry* registry = new Registry();
  return *registry;
}

bool RunsBefore(const Entry& a, const Entry& b) {
  if (a.stage != b.stage) return a.stage < b.stage;
  return a.name < b.name;
}

}  // namespace

bool ResetRegistry::Add(std::string_view name, Reset reset, Stage stage) {
  if (!reset) return false;
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  for (const Entry& e : r.entries)
    if (e.name == name) return false;
  Entry entry{std::string(name), reset, stage};
  r.entries.insert(std::upper_bound(r.entries.begin(), r.entries.end(), entry, RunsBefore), std::move(entry));
  return true;
}

void ResetRegistry::ResetAll() {
  std::vector<Reset> resets;
  {
    Registry& r = R();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries) resets.push_back(e.reset);
  }
  // Outside the lock: a reset may make a function-local static whose first use registers another.
  for (Reset reset : resets) reset();
}

std::vector<std::string> ResetRegistry::Names() {
  Registry& r = R();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const Entry& e : r.entries) names.push_back(e.name);
  return names;
}

}  // namespace engine
