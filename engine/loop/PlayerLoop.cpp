/*
 * Builds the engine's default frame as a tree of named systems and runs the current tree depth
 * first, a system's own delegate before its children. The current tree is an immutable shared
 * object: reading it gives a copy, and setting it swaps in a new object. To change the loop,
 * callers therefore edit a copy and hand it back.
 */
#include "engine/loop/PlayerLoop.h"

#include <exception>
#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/base/Debug.h"
#include "engine/base/Guarded.h"
#include "engine/ui/GUI.h"
#include "engine/ui/MouseEvents.h"
#include "engine/tween/TweenManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/RectTransformDimensions.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenCapture.h"
#include "engine/net/WebRequest.h"
#include "engine/assets/AssetBundle.h"
#include "engine/object/World.h"
#include "engine/base/ResetRegistry.h"

namespace engine {

namespace {

// Built from the default loop on first use. The function returns a reference to the pointer
// itself, so SetPlayerLoop can replace what it points to.
std::shared_ptr<const PlayerLoopSystem>& Current() {
  static std::shared_ptr<const PlayerLoopSystem> current =
      std::make_shared<const PlayerLoopSystem>(PlayerLoop::GetDefaultPlayerLoop());
  return current;
}

void RunSystem(const PlayerLoopSystem& system) {
  if (system.updateDelegate) {
    // The system's name is only put into words when it fails: a frame runs a dozen systems.
    try {
      system.updateDelegate();
    } catch (...) {
      // Throws the exception in flight again inside Guarded, which is valid only because this runs
      // within the catch block. Afterwards the children and the following systems still run.
      Guarded([] { throw; }, "frame system " + system.name);
    }
  }
  for (const auto& sub : system.subSystemList) RunSystem(sub);
}

PlayerLoopSystem Phase(const char* name, std::vector<PlayerLoopSystem> systems) {
  return PlayerLoopSystem{name, nullptr, std::move(systems)};
}

}  // namespace

PlayerLoopSystem PlayerLoop::GetDefaultPlayerLoop() {
  // The world is looked up each time a system runs, not when the tree is built, so a stored loop
  // holds no pointer to it.
  auto w = [] { return &detail::World::Get(); };
  PlayerLoopSystem root{"PlayerLoop", nullptr, {}};
  // The order carries meaning. Waiting tasks resume after the behaviours' updates, tasks waiting
  // for the end of the frame resume after the cameras have rendered, and deferred destroys come
  // last, after the other systems of the frame have run.
  root.subSystemList = {
      Phase(kInitialization, {}),
      Phase(kEarlyUpdate, {{"InputSystemUpdate", [] { InputSystem::Update(); }, {}},
                           {"UpdateSceneLoads", [w] { w()->scenes().UpdateSceneLoads(); }, {}},
                           {"WebRequestUpdate", [] { WebRequest::Update(); }, {}},
                           {"AssetBundleLoads", [] { AssetBundle::UpdateLoads(); }, {}}}),
      Phase(kFixedUpdate, {{"PhysicsFixedUpdate", [] { Physics::Simulate(); }, {}}}),
      Phase(kPreUpdate, {{"SendMouseEvents", [] { MouseEvents::Send(); }, {}}}),
      Phase(kUpdate,
            {{"ScriptRunBehaviourUpdate", [w] { w()->objects().RunStartsAndUpdates(); }, {}},
             {"ScriptRunDelayedTasks", [w] { w()->tasks().ResumeWaiting(); }, {}},
             {"TweenUpdate", [] { TweenManager::Update(); }, {}}}),
      Phase(kPreLateUpdate, {{"RectTransformDimensionsCheck", [] { RectTransformDimensions::CheckAll(); }, {}},
                             {"ScriptRunBehaviourLateUpdate", [w] { w()->objects().RunLateUpdates(); }, {}},
                             {"ParticleSystemUpdate", [] { ParticleSystem::UpdateAll(); }, {}}}),
      Phase(kPostLateUpdate, {{"UpdateCanvases", [] { Canvas::SendWillRenderCanvases(); }, {}},
                              {"GUIPass", [] { GUI::RunPass(); }, {}}}),
      Phase(kEndOfFrame,
            {{"CameraRender", [] { RenderPipeline::RenderFrame(); }, {}},
             {"ScriptRunEndOfFrame", [w] { w()->tasks().ResumeEndOfFrame(); }, {}},
             {"ScreenCaptureWrite", [] { ScreenCapture::ProcessEndOfFrame(); }, {}},
             {"DestroyDeferred", [w] { w()->objects().RunDeferredDestroys(); }, {}}}),
  };
  return root;
}

PlayerLoopSystem PlayerLoop::GetCurrentPlayerLoop() { return *Current(); }

void PlayerLoop::SetPlayerLoop(const PlayerLoopSystem& loop) {
  // Stores a copy, so later edits to the caller's tree have no effect until it is set again.
  Current() = std::make_shared<const PlayerLoopSystem>(loop);
}

void PlayerLoop::Run() {
  // Holding the loop keeps it intact when a system replaces it during the frame.
  std::shared_ptr<const PlayerLoopSystem> loop = Current();
  RunSystem(*loop);
}

namespace {
// Brings the default loop back when the registry runs its resets, so a replaced loop does not
// outlast them.
const ResetRegistry::Registration kReset_PlayerLoop{"engine.PlayerLoop", [] { PlayerLoop::SetPlayerLoop(PlayerLoop::GetDefaultPlayerLoop()); }};
}  // namespace

}  // namespace engine
