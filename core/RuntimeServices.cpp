/*
 * Forwards start-up and shut-down to LoopRunner and creates the step scheduler's object on
 * request.
 */
#include "core/RuntimeServices.h"

#include "core/CB_Coroutine.h"
#include "core/LoopRunner.h"
#include "engine/GameObject.h"

namespace RuntimeServices {

void Install() { LoopRunner::Init(); }

void InstallStandaloneScheduler() {
  // A scheduler that already exists is kept.
  if (CB_Coroutine::IsInstanceExist()) return;
  engine::GameObject* go = engine::GameObject::Create("CB_Coroutine");
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<CB_Coroutine>();
}

void Shutdown() { LoopRunner::CleanAll(); }

}  // namespace RuntimeServices
