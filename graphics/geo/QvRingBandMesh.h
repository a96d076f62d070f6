#pragma once
// A flat band around a circle, built once when the component starts: an inner edge on the circle
// and an outer edge pushed out by a vector that turns with the band, coloured along the way by
// two gradients. It lives beside the ring renderer, whose shader draws a ring without a mesh of
// its own; this one gives a renderer a mesh.
#include <cstdint>
#include <memory>
#include <tuple>

#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class QvRingBandMesh : public engine::MonoBehaviour {
 public:
  float radius = 1.0f;
  engine::Vector3 outerRingExtendVector{0.0f, 0.0f, 1.0f};
  std::shared_ptr<engine::Material> material;
  float quadCountPerUnit = 4.0f;
  engine::Gradient innerRingColor = engine::Gradient::Constant(engine::Color(1, 1, 1, 1));
  engine::Gradient outerRingColor = engine::Gradient::Constant(engine::Color(1, 1, 1, 1));
  engine::Ref<engine::Renderer> meshRen;
  // Bands finer than this are refused (the mesh would outgrow its indices).
  static constexpr int32_t kMaxSegments = 1 << 16;

  // The band's segment count for the current settings; 0 when they give no band.
  int32_t SegmentCount() const;
  // The band's mesh for the current settings (the start builds and assigns it); none, logged,
  // for a radius or quad count that gives no segment.
  std::shared_ptr<engine::Mesh> BuildMesh() const;

  static constexpr auto Fields() {
    using F = QvRingBandMesh;
    return record::FieldList{CLIENT_FIELD(F, radius), CLIENT_FIELD(F, outerRingExtendVector), CLIENT_FIELD(F, quadCountPerUnit),
                             CLIENT_FIELD(F, innerRingColor), CLIENT_FIELD(F, outerRingColor), CLIENT_FIELD(F, meshRen)};
  }

 protected:
  void Start() override;
};
