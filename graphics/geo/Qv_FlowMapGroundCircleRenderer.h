#pragma once
// A ground circle whose mesh carries a flow field: a square grid over the circle, its triangles
// split into the centre (all three corners within the radius) and the edge (some within), with
// each vertex's flow vector sampled from the flow map (first coordinates) and its distance from the
// centre over the radius (second coordinates). Built once, when the component starts.
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

class Qv_FlowMapGroundCircleRenderer : public engine::MonoBehaviour {
 public:
  struct ThreeIndicesOfTriangle {
    std::array<int32_t, 3> indices{};
  };
  float rectCountPerOnceUnit = 4.0f;
  float initRadius = 0.8f;
  std::shared_ptr<engine::Texture2D> flowMap;
  engine::Vector2 flowMap_tiling{1.0f, 1.0f};
  engine::Vector2 flowMap_Offset;
  std::shared_ptr<engine::Material> gridCircleCenterMaterial;
  std::shared_ptr<engine::Material> gridCircleEdgeMaterial;
  engine::Ref<engine::Renderer> meshRen;
  // Grids finer than this many cells a side are refused (the mesh would outgrow its indices).
  static constexpr int32_t kMaxCellsPerSide = 1024;

  // The circle's mesh for the current settings (the start builds and assigns it); none, logged,
  // for a radius or cell count that gives no grid.
  std::shared_ptr<engine::Mesh> BuildMesh() const;
  // The flow map's colour at (u, v), filtered between its four nearest pixels, repeating.
  static engine::Color SampleBilinear(const engine::Texture2D& texture, float u, float v);

  static constexpr auto Fields() {
    using F = Qv_FlowMapGroundCircleRenderer;
    return record::FieldList{CLIENT_FIELD(F, rectCountPerOnceUnit), CLIENT_FIELD(F, initRadius),
                             CLIENT_FIELD(F, flowMap_tiling), CLIENT_FIELD(F, flowMap_Offset), CLIENT_FIELD(F, meshRen)};
  }

 protected:
  void Start() override;
};
