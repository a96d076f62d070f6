/*
 * Connects the authored levels and the frame's input to the graphics singletons. Start hands the
 * lists over once; after that LateUpdate gathers time, camera position and pointer state into one
 * record, lets the frame-rate decision work on it, and passes the outcome to the floor reflection.
 */
#include "graphics/settings/QvGraphicsSettingForPlayerPresets.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "graphics/framerate/Qv_Force60FpsWhenNeeded.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/IQvBattleView.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

void QvGraphicsSettingForPlayerPresets::Start() {
  Qv_GraphicsSettingForPlayer& settings = Qv_GraphicsSettingForPlayer::Instance();
  // The braces fill QvGraphicsPresetLists by position, so the order here has to match its members.
  settings.LoadPresetLists({masterPresetList, overallGraphicsQualityPresetList, overallResolutionPresetList,
                            overallFpsPresetList});
  // Has to follow the loading: it applies the stored choice at once, and levels not loaded yet
  // would come out as defaults.
  settings.Start();
}

void QvGraphicsSettingForPlayerPresets::LateUpdate() {
  Qv_Force60FpsWhenNeeded::FrameInputs in;
  in.deltaTime = engine::Time::deltaTime();
  if (const auto rig = IQvBattleView::CurrentCamera(); rig && rig->mainCamera) {
    in.hasCamera = true;
    in.cameraPosition = rig->mainCamera->transform()->position();
  }
  // The primary pointer: the first touch, or the mouse's left button.
  engine::Vector2 pointer;
  const auto& touches = engine::InputSystem::touchscreen().touches();
  if (!touches.empty()) {
    const engine::Touch& t = touches.front();
    pointer = t.position;
    // Began counts as a press here and as held below, so a new touch sets both flags.
    in.pointerPressedOrReleased = t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Ended ||
                                  t.phase == engine::TouchPhase::Canceled;
    in.pointerHeld = t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary ||
                     t.phase == engine::TouchPhase::Began;
  } else if (const engine::InputControl* left = engine::InputSystem::FindControl("<Mouse>/leftButton")) {
    pointer = engine::InputSystem::mouse().position();
    const bool held = left->IsPressed();
    // The release is found by comparing with the frame before: held then and not held now.
    in.pointerPressedOrReleased = left->wasPressedThisFrame() || (wasMouseHeld_ && !held);
    in.pointerHeld = held;
    wasMouseHeld_ = held;
  }
  // At least 1, so a screen without size cannot cause a division by zero below.
  const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
  const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
  in.pointerFraction = engine::Vector2(pointer.x / w, pointer.y / h);
  Qv_Force60FpsWhenNeeded& force = Qv_Force60FpsWhenNeeded::Instance();
  // Runs before the skip answer is read below, so the reflection gets this frame's decision.
  force.LateUpdate(in);
  // A still camera lets the floor reflection skip frames.
  if (QvPlanarReflectionRender* planar = QvPlanarReflectionRender::Instance()) planar->shouldSkipFrameNow = force.shouldSkipFrameNow();
}

CLIENT_REGISTER_COMPONENT(QvGraphicsSettingForPlayerPresets);
