// The debug command runner lives beside the commands: the core declares it so callers find it
// with the other utilities, and only the debug tools define and call it.
#include <exception>

#include "core/app/CGlobalManager.h"
#include "core/base/CUtility.h"
#include "ui/IGameCommand.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"

namespace {

// Carries the runs when no global manager exists (a tool scene started on its own).
class CommandCommandRunnerHostObject : public engine::MonoBehaviour {};

engine::MonoBehaviour* CommandRunnerHostObject() {
  if (CGlobalManager* global = CGlobalManager::Instance()) return global;
  static engine::Ref<CommandCommandRunnerHostObject> fallback;
  if (!fallback) {
    engine::GameObject* go = engine::GameObject::Create("CommandRunner");
    engine::Object::DontDestroyOnLoad(go);
    fallback = engine::Ref<CommandCommandRunnerHostObject>(go->AddComponent<CommandCommandRunnerHostObject>());
  }
  return fallback.Get();
}

engine::IEnumerator RunGameCommand(std::shared_ptr<IGameCommand> command, std::string line) {
  engine::IEnumerator inner = command->Request(line);
  while (true) {
    bool more = false;
    try {
      more = inner.MoveNext();
    } catch (const std::exception& e) {
      engine::Debug::Log(std::string("Error: ") + e.what() + "\n");
      co_return;
    }
    if (!more) break;
    co_yield inner.Current();
  }
  const std::optional<std::string> error = command->GetErrorMessage();
  if (!error || error->empty()) engine::Debug::Log(command->GetRespondMessage() + "\n");
  else engine::Debug::Log("Error: " + *error + "\n");
}

}  // namespace

void CUtility::DoCommandRequest(std::shared_ptr<IGameCommand> command, std::string line) {
  if (!command) return;
  CommandRunnerHostObject()->StartCoroutine(RunGameCommand(std::move(command), std::move(line)));
}
