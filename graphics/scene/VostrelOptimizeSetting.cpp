/*
 * Watches two things each frame, the wanted build target and the time since the last input, and
 * answers a change with a warning. The one setting it still touches is the target frame rate.
 */
#include "graphics/scene/VostrelOptimizeSetting.h"

#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

CLIENT_REGISTER_COMPONENT(VostrelOptimizeSetting);

void VostrelOptimizeSetting::Start() {
  playerGraphicsSetting = &Qv_GraphicsSettingForPlayer::Instance();
  setToBuildTargetIfNeeded();
}

void VostrelOptimizeSetting::Update() {
  setToBuildTargetIfNeeded();
  powerSavingModeChecking();
  if (shouldForce60FPS) engine::Application::targetFrameRate(60);
}

void VostrelOptimizeSetting::setToBuildTargetIfNeeded() {
  // The two fields start out different, so with the defaults Start warns once and later frames
  // return here until buildTarget is changed.
  if (buildTarget == currentBuildTarget) return;
  currentBuildTarget = buildTarget;
  SetToSpecificTargetSetting(currentBuildTarget);
}

void VostrelOptimizeSetting::SetToSpecificTargetSetting(BuildTarget) { engine::Debug::LogWarning(kLegacyWarning); }

void VostrelOptimizeSetting::powerSavingModeChecking() {
  const engine::InputControl* left = engine::InputSystem::FindControl("<Mouse>/leftButton");
  const bool input = (left && left->IsPressed()) || !engine::InputSystem::touchscreen().touches().empty() ||
                     engine::Accelerometer::acceleration().magnitude() > 1.0f;
  if (input) currentIdleTime = 0.0f;
  // Added after the reset, so a frame with input leaves one frame's time here, not 0.
  currentIdleTime += engine::Time::deltaTime();
  const bool idle = currentIdleTime > powerSavingModeTriggerIdleTime;
  if (idle != isUsingPowerSavingMode) engine::Debug::LogWarning(kLegacyWarning);
}
