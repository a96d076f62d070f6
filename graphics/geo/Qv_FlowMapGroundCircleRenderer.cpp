/*
 * Builds a flat grid mesh around the local origin and hands it to a renderer with two materials.
 * Start drives the work: BuildMesh checks the settings, lays out the vertices, sorts the triangles
 * into two lists and reads the flow map through SampleBilinear. The settings are read at that
 * moment only, so a later change shows only if a new mesh is built and assigned.
 */
#include "graphics/geo/Qv_FlowMapGroundCircleRenderer.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "graphics/scene/Qv_RendererExtension.h"

CLIENT_REGISTER_COMPONENT(Qv_FlowMapGroundCircleRenderer);

namespace {
// The % operator keeps the sign of i, so -1 with n = 4 gives -1, then 3 after adding n and
// reducing again. n must be positive.
int32_t FlowCircleWrap(int32_t i, int32_t n) { return ((i % n) + n) % n; }
}  // namespace

engine::Color Qv_FlowMapGroundCircleRenderer::SampleBilinear(const engine::Texture2D& texture, float u, float v) {
  const int32_t w = texture.width(), h = texture.height();
  // Without this check a zero size would reach the modulo, and a NaN or infinite coordinate would
  // reach the integer casts.
  if (w <= 0 || h <= 0 || !std::isfinite(u) || !std::isfinite(v)) return engine::Color();
  // Pixel centres lie at half steps: u = 0.5 on a width of 2 gives x = 0.5, halfway between pixels
  // 0 and 1.
  const double x = static_cast<double>(u) * w - 0.5, y = static_cast<double>(v) * h - 0.5;
  const double fx = std::floor(x), fy = std::floor(y);
  const auto tx = static_cast<float>(x - fx), ty = static_cast<float>(y - fy);
  // Reduced before the cast, since a far coordinate could exceed int32_t. The result may still be
  // negative, which FlowCircleWrap corrects.
  const auto x0 = static_cast<int32_t>(std::fmod(fx, static_cast<double>(w)));
  const auto y0 = static_cast<int32_t>(std::fmod(fy, static_cast<double>(h)));
  auto px = [&](int32_t i, int32_t j) { return texture.GetPixel(FlowCircleWrap(i, w), FlowCircleWrap(j, h)); };
  auto lerp = [](engine::Color a, engine::Color b, float t) {
    return engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  };
  return lerp(lerp(px(x0, y0), px(x0 + 1, y0), tx), lerp(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx), ty);
}

std::shared_ptr<engine::Mesh> Qv_FlowMapGroundCircleRenderer::BuildMesh() const {
  const float R = initRadius;
  // The negated comparisons also reject NaN, which fails every ordered comparison.
  if (!(R > 0.0f) || !(rectCountPerOnceUnit > 0.0f) || !std::isfinite(R) || !std::isfinite(rectCountPerOnceUnit)) {
    engine::Debug::LogError("Qv_FlowMapGroundCircleRenderer: no grid for radius " + std::to_string(R));
    return nullptr;
  }
  const float a = 1.0f / rectCountPerOnceUnit;
  // For R = 1 and a = 0.25, (1 - 0.125) / 0.25 = 3.5 rounds up to 4, giving 9 cells from -1.125 to
  // 1.125.
  const double cells = 2.0 * std::ceil((R - a / 2.0f) / a) + 1.0;
  // Tested while still a double: a radius of 1e9 gives about 8e9 cells, too many for the int32_t
  // below.
  if (cells < 1.0 || cells > kMaxCellsPerSide) {
    engine::Debug::LogError("Qv_FlowMapGroundCircleRenderer: too many cells for radius " + std::to_string(R));
    return nullptr;
  }
  const auto c = static_cast<int32_t>(cells);
  const int32_t n = c + 1;
  std::vector<engine::Vector3> vertices;
  vertices.reserve(static_cast<size_t>(n) * static_cast<size_t>(n));
  // Rows run along z and columns along x, so vertex (i, j) has index i * n + j, which the
  // triangles rely on.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      vertices.emplace_back(-R - a / 2.0f + a * static_cast<float>(j), 0.0f, -R - a / 2.0f + a * static_cast<float>(i));
  auto inside = [&](int32_t index) { return vertices[static_cast<size_t>(index)].magnitude() <= R; };
  std::vector<int32_t> centre, edge;
  for (int32_t i = 0; i < c; ++i)
    for (int32_t j = 0; j < c; ++j) {
      const int32_t v = i * n + j;
      const ThreeIndicesOfTriangle tris[] = {{{v, v + n, v + n + 1}}, {{v, v + n + 1, v + 1}}};
      for (const ThreeIndicesOfTriangle& t : tris) {
        const int32_t in = int32_t{inside(t.indices[0])} + inside(t.indices[1]) + inside(t.indices[2]);
        // Only corners count, and one exactly on the radius is inside. Dropped triangles leave
        // their vertices in place, so the indices stay regular.
        if (in == 0) continue;
        std::vector<int32_t>& list = in == 3 ? centre : edge;
        list.insert(list.end(), t.indices.begin(), t.indices.end());
      }
    }
  std::vector<engine::Vector2> flow(vertices.size()), distance(vertices.size());
  for (size_t k = 0; k < vertices.size(); ++k) {
    const engine::Vector3& p = vertices[k];
    if (flowMap) {
      const engine::Color f = SampleBilinear(*flowMap, flowMap_tiling.x * p.x + flowMap_Offset.x, flowMap_tiling.y * p.z + flowMap_Offset.y);
      flow[k] = engine::Vector2(f.r, f.g);
    }
    // Corners beyond the circle get values above 1.
    distance[k] = engine::Vector2(p.magnitude() / R, 0.0f);
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name("circle");
  mesh->SetVertices(vertices);
  mesh->SetUVs(0, flow);
  mesh->SetUVs(1, distance);
  mesh->subMeshCount(2);
  mesh->SetTriangles(centre, 0);
  mesh->SetTriangles(edge, 1);
  return mesh;
}

void Qv_FlowMapGroundCircleRenderer::Start() {
  std::shared_ptr<engine::Mesh> mesh = BuildMesh();
  if (!mesh) return;
  engine::Renderer* renderer = meshRen.Get();
  Qv_RendererExtension::AssignSharedMesh(renderer, mesh);
  // The centre's triangles (submesh 0) draw with the centre's material, the edge's with the edge's.
  for (const auto& m : {gridCircleCenterMaterial, gridCircleEdgeMaterial})
    if (m) m->SetFloat("_Radius", initRadius);
  // A missing material still takes its slot, so the edge's material stays at index 1, matching
  // submesh 1.
  if (renderer) renderer->sharedMaterials({gridCircleCenterMaterial, gridCircleEdgeMaterial});
}
