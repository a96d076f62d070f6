/*
 * Places a beam's head, end and middle from its length and position each late frame, then passes
 * the clip values to the middle's renderers. A piece left unset is skipped, and without a middle
 * the work ends after the end piece.
 */
#include "graphics/vfx/QvDynamicLengthClipEffectPrefab.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "core/math/CTransformExtension.h"

CLIENT_REGISTER_COMPONENT(QvDynamicLengthClipEffectPrefab);

void QvDynamicLengthClipEffectPrefab::LateUpdate() {
  if (engine::Transform* head = allHeadEffectGos.Get()) CTransformExtension::Reset(head);
  if (engine::Transform* end = allEndEffectGOs.Get()) {
    CTransformExtension::Reset(end);
    // Set after the reset, which would otherwise put the end back at the origin: length 4 and
    // offset 0.5 give z 4.5.
    end->localPosition(engine::Vector3(0.0f, 0.0f, effectLength + endPosOffset));
  }
  engine::Transform* middle = allMiddleDynamicLengthEffectGos.Get();
  if (!middle) return;
  CTransformExtension::Reset(middle);
  // Static, so the names are looked up once for all beams.
  static const int32_t radiusId = engine::Material::PropertyToID("_EffectClipRadius");
  static const int32_t centerId = engine::Material::PropertyToID("_EffectClipCenterPosWS");
  const engine::Vector3 at = transform()->position();
  // Written into each renderer's own material, as a per-renderer block would be.
  for (engine::Renderer* r : middle->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
    const auto& material = r->material();
    if (!material) continue;
    // A length of 4 writes -996.
    material->SetFloat(radiusId, effectLength - 1000.0f);
    material->SetVector(centerId, engine::Vector4(at.x, at.y, at.z, 0.0f));
  }
}
