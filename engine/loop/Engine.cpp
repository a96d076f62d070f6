#include "engine/loop/Engine.h"

#include "engine/base/Debug.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/object/World.h"

namespace engine {

void Engine::Step(float deltaTime) {
  auto& world = detail::World::Get();
  if (world.inFrame()) {
    Debug::LogError("Engine::Step cannot run inside a frame.");
    return;
  }
  world.inFrame(true);
  Time::BeginFrame(deltaTime);
  PlayerLoop::Run();
  world.inFrame(false);
}

bool Engine::InFrame() { return detail::World::Get().inFrame(); }

}  // namespace engine
