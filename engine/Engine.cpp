/*
 * Runs single frames over the shared world and resets the engine's global parts between tests.
 */
#include "engine/Engine.h"

#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GUI.h"
#include "engine/InputSystem.h"
#include "engine/ScreenCapture.h"
#include "engine/PlayerLoop.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void Engine::Step(float deltaTime) {
  auto& world = detail::World::Get();
  // A callback inside the player loop could call Step again; the flag makes that a logged no-op
  // instead of a nested frame.
  if (world.inFrame) {
    Debug::LogError("Engine::Step cannot run inside a frame.");
    return;
  }
  world.inFrame = true;
  // Time moves first, so the loop's callbacks read this frame's delta.
  Time::BeginFrame(deltaTime);
  PlayerLoop::Run();
  world.inFrame = false;
}

bool Engine::InFrame() { return detail::World::Get().inFrame; }

void Engine::ResetForTests() {
  detail::World::Get().Reset();
  PlayerLoop::SetPlayerLoop(PlayerLoop::GetDefaultPlayerLoop());
  Time::Reset();
  InputSystem::ResetForTests();
  GUI::ResetForTests();
  ScreenCapture::ResetForTests();
  Canvas::willRenderCanvases(Canvas::DefaultRebuild());
}

}  // namespace engine
