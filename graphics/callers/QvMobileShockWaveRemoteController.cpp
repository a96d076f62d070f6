/*
 * Takes a wave slot when enabled, writes to it every frame through the function it got, and gives
 * the slot back when disabled.
 */
#include "graphics/callers/QvMobileShockWaveRemoteController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvMobileShockWaveRemoteController);

void QvMobileShockWaveRemoteController::OnEnable() {
  QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl();
  // Without a control the call stays empty, which turns Update and the removal into no-ops.
  if (!control) return;
  auto [slot, apply] = control->CreateShockWaveControlledByCaller();
  id = slot;
  remoteCallApply = std::move(apply);
}

void QvMobileShockWaveRemoteController::Update() {
  if (remoteCallApply) remoteCallApply(transform()->position(), intensity, size, width);
}

void QvMobileShockWaveRemoteController::OnDisable() {
  if (remoteCallApply)
    if (QvTKPostProcessMaterialControl* control = Qv_PostProcessManager::CurrentMaterialControl())
      control->RemoveShockWaveControlledByCaller(id);
  remoteCallApply = nullptr;
}
