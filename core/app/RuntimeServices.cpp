#include "core/app/RuntimeServices.h"

#include "core/tasks/CB_Coroutine.h"
#include "core/app/LoopRunner.h"
#include "engine/loop/Task.h"
#include "engine/object/GameObject.h"

namespace RuntimeServices {

void Install() { LoopRunner::Init(); }

void InstallStandaloneScheduler() {
  if (CB_Coroutine::IsInstanceExist()) return;
  engine::GameObject* go = engine::GameObject::Create("CB_Coroutine");
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<CB_Coroutine>();
}

void Shutdown() {
  LoopRunner::CleanAll();
  // The tasks that waited on those awaiters (the bundle core's endless deferred unload among them)
  // can never be resumed now; their frames would otherwise outlive the process's teardown.
  engine::detail::DestroyAbandonedTaskFrames();
}

}  // namespace RuntimeServices
