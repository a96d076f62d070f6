#include "graphics/callers/QvMobileShockWaveRemoteController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(QvMobileShockWaveRemoteController);

void QvMobileShockWaveRemoteController::OnEnable() {
  Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance();
  if (!manager) return;
  auto [slot, apply] = manager->materialScript.CreateShockWaveControlledByCaller();
  id = slot;
  remoteCallApply = std::move(apply);
}

void QvMobileShockWaveRemoteController::Update() {
  if (remoteCallApply) remoteCallApply(transform()->position(), intensity, size, width);
}

void QvMobileShockWaveRemoteController::OnDisable() {
  if (remoteCallApply)
    if (Qv_PostProcessManager* manager = Qv_PostProcessManager::Instance()) manager->materialScript.RemoveShockWaveControlledByCaller(id);
  remoteCallApply = nullptr;
}
