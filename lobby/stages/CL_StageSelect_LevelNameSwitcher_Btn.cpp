/*
 * Turns a label against its rotator in LateUpdate, once the frame's other updates have set the
 * rotation.
 */
#include "lobby/stages/CL_StageSelect_LevelNameSwitcher_Btn.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_LevelNameSwitcher_Btn);

void CL_StageSelect_LevelNameSwitcher_Btn::LateUpdate() {
  // Retried each frame until a grandparent is found.
  if (!Rotator)
    if (engine::Transform* parent = transform()->parent()) Rotator = engine::Ref<engine::Transform>(parent->parent());
  engine::Transform* rotator = Rotator.Get();
  if (!rotator) return;
  const engine::Vector3 e = rotator->localEulerAngles();
  // A rotator at z = 30 gives the label z = -30.
  transform()->localEulerAngles({-e.x, -e.y, -e.z});
}
