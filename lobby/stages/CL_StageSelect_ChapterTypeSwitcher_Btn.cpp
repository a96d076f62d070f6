/*
 * Copies the rotator's local Euler angles, negated, onto this object; without a rotator it leaves
 * its own rotation alone.
 */
#include "lobby/stages/CL_StageSelect_ChapterTypeSwitcher_Btn.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_ChapterTypeSwitcher_Btn);

void CL_StageSelect_ChapterTypeSwitcher_Btn::LateUpdate() {
  engine::Transform* rotator = Rotator.Get();
  if (!rotator) return;
  const engine::Vector3 e = rotator->localEulerAngles();
  transform()->localEulerAngles({-e.x, -e.y, -e.z});
}
