#include "lobby/tutorial/CLobbyTutorial.h"

#include "engine/base/ResetRegistry.h"

namespace {
std::string& Id() {
  static std::string id;
  return id;
}
const engine::ResetRegistry::Registration kReset{"CLobbyTutorial", [] { Id().clear(); }};
}  // namespace

void CLobbyTutorial::SetTutorialId(std::string id) { Id() = std::move(id); }
const std::string& CLobbyTutorial::TutorialId() { return Id(); }
