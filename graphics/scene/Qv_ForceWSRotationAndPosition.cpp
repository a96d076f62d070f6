#include "graphics/scene/Qv_ForceWSRotationAndPosition.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_ForceWSRotationAndPosition);

void Qv_ForceWSRotationAndPosition::Update() {
  // Without a reference the object keeps its place and only its rotation is pinned.
  if (const engine::Transform* ref = refPosTransform.Get()) transform()->position(ref->position() + forcePositionOffsetWS);
  transform()->rotation(engine::Quaternion::Euler(forceRotationWS));
}
