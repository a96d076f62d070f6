#pragma once
// A ground circle assembled from its parts: a flow-map circle and a ring band copied from their
// templates under this object, and extra effects under an effect holder scaled to the circle. The
// settings here are handed to the parts before they build their meshes (their own start).
#include <memory>
#include <tuple>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "graphics/geo/QvRingBandMesh.h"
#include "graphics/geo/Qv_FlowMapGroundCircleRenderer.h"

class Qv_FlowMapCircleGroundCompositer : public engine::MonoBehaviour {
 public:
  float opaqueRadius = 1.0f;
  std::shared_ptr<engine::Material> centerMat;
  std::shared_ptr<engine::Material> edgeMat;
  std::shared_ptr<engine::Texture2D> flowMapOverride;
  float innerRingExtend = 0.05f;
  engine::Vector3 OuterringExtendVector{0.0f, 0.0f, 0.2f};
  std::shared_ptr<engine::Material> ringMat;
  engine::AssetRef<engine::ObjectTemplate> extraEffects;
  // Templates carrying the circle and the band (the first such component of each copy is used).
  engine::AssetRef<engine::ObjectTemplate> circleRendererTemplate;
  engine::AssetRef<engine::ObjectTemplate> ringRendererTemplate;

  // The parts made at start; null before, or when a template is missing or lacks its component.
  Qv_FlowMapGroundCircleRenderer* circleRenderer() const { return circle_.Get(); }
  QvRingBandMesh* ringRenderer() const { return ring_.Get(); }
  engine::Transform* effectHolderTransform() const { return effectHolder_.Get(); }
  // Hands the settings to the parts made so far.
  void set();

  static constexpr auto Fields() {
    using F = Qv_FlowMapCircleGroundCompositer;
    return record::FieldList{CLIENT_FIELD(F, opaqueRadius),          CLIENT_FIELD(F, innerRingExtend),
                             CLIENT_FIELD(F, OuterringExtendVector), CLIENT_FIELD(F, extraEffects),
                             CLIENT_FIELD(F, circleRendererTemplate), CLIENT_FIELD(F, ringRendererTemplate)};
  }

 protected:
  void Start() override;

 private:
  engine::Ref<Qv_FlowMapGroundCircleRenderer> circle_;
  engine::Ref<QvRingBandMesh> ring_;
  engine::Ref<engine::Transform> effectHolder_;
};
