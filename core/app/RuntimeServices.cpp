#include "core/app/RuntimeServices.h"

#include "core/tasks/CB_Coroutine.h"
#include "core/app/LoopRunner.h"
#include "engine/object/GameObject.h"

namespace RuntimeServices {

void Install() { LoopRunner::Init(); }

void InstallStandaloneScheduler() {
  if (CB_Coroutine::IsInstanceExist()) return;
  engine::GameObject* go = engine::GameObject::Create("CB_Coroutine");
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<CB_Coroutine>();
}

void Shutdown() { LoopRunner::CleanAll(); }

}  // namespace RuntimeServices
