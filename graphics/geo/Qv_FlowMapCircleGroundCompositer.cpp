/*
 * Builds a ground circle at start by copying two templates and creating a holder for extra
 * effects, then pushes its own settings into whatever was made. Start keeps a Ref to each part,
 * and set() works only through those, so it can be called again after a setting changes and passes
 * over parts that are absent.
 */
#include "graphics/geo/Qv_FlowMapCircleGroundCompositer.h"

#include "assets/CAssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(Qv_FlowMapCircleGroundCompositer);

namespace {
// A copy of the template under the parent; null (the loader logs a missing one) without one.
engine::GameObject* CompositerInstantiate(const engine::AssetRef<engine::ObjectTemplate>& ref, engine::Transform* parent) {
  if (ref.empty()) return nullptr;
  auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(ref.id);
  return tpl ? tpl->Instantiate(parent) : nullptr;
}
}  // namespace

void Qv_FlowMapCircleGroundCompositer::Start() {
  if (engine::GameObject* go = CompositerInstantiate(circleRendererTemplate, transform())) {
    circle_ = engine::Ref<Qv_FlowMapGroundCircleRenderer>(go->GetComponentInChildren<Qv_FlowMapGroundCircleRenderer>(true));
    // The copy stays in the scene without the component; the Ref is empty, so set() leaves it
    // alone.
    if (!circle_) engine::Debug::LogWarning(gameObject()->name() + ": the circle template carries no flow-map circle");
  }
  if (engine::GameObject* go = CompositerInstantiate(ringRendererTemplate, transform())) {
    ring_ = engine::Ref<QvRingBandMesh>(go->GetComponentInChildren<QvRingBandMesh>(true));
    if (!ring_) engine::Debug::LogWarning(gameObject()->name() + ": the ring template carries no ring band");
  }
  // Made even when there are no extra effects, so the scaling in set() has a target of its own and
  // this object's scale is untouched.
  engine::GameObject* holder = engine::GameObject::Create("effectHolder");
  holder->transform()->SetParent(transform(), false);
  holder->transform()->localPosition({});
  holder->transform()->localRotation(engine::Quaternion::identity());
  holder->transform()->localScale({1.0f, 1.0f, 1.0f});
  effectHolder_ = engine::Ref<engine::Transform>(holder->transform());
  CompositerInstantiate(extraEffects, holder->transform());
  set();
}

void Qv_FlowMapCircleGroundCompositer::set() {
  if (Qv_FlowMapGroundCircleRenderer* circle = circle_.Get()) {
    circle->initRadius = opaqueRadius;
    circle->gridCircleCenterMaterial = centerMat;
    circle->gridCircleEdgeMaterial = edgeMat;
    // Without an override the circle keeps the flow map it already has, whereas the two materials
    // above are overwritten even when null.
    if (flowMapOverride) circle->flowMap = flowMapOverride;
  }
  if (QvRingBandMesh* ring = ring_.Get()) {
    // With the defaults the band's radius is 1 - 0.05 = 0.95, just inside the circle's edge.
    ring->radius = opaqueRadius - innerRingExtend;
    ring->outerRingExtendVector = OuterringExtendVector;
    ring->material = ringMat;
  }
  // A radius of 3 gives (3, 1, 3): effects spread over the ground with the circle but keep their
  // height.
  if (engine::Transform* holder = effectHolder_.Get()) holder->localScale({opaqueRadius, 1.0f, opaqueRadius});
}
