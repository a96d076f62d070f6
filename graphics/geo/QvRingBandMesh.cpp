/*
 * Builds a closed flat band with gradient colours and hands it to a renderer at start.
 * SegmentCount turns the radius and density into a number of segments, BuildMesh lays a pair of
 * inner and outer vertices at each step, and Start assigns the result.
 */
#include "graphics/geo/QvRingBandMesh.h"

#include <cmath>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "graphics/scene/Qv_RendererExtension.h"

CLIENT_REGISTER_COMPONENT(QvRingBandMesh);

namespace {
constexpr float kRingBandTwoPi = 6.28318530717958647692f;
}  // namespace

int32_t QvRingBandMesh::SegmentCount() const {
  // Quads per unit times the circumference, rounded up: 4 at radius 1 gives ceil(25.13) = 26. The
  // range is checked before the cast, as converting a value that does not fit an int is undefined.
  const double segments = std::ceil(static_cast<double>(quadCountPerUnit) * kRingBandTwoPi * static_cast<double>(radius));
  // NaN fails both comparisons and gives no band.
  if (!(segments >= 1.0 && segments <= kMaxSegments)) return 0;
  return static_cast<int32_t>(segments);
}

std::shared_ptr<engine::Mesh> QvRingBandMesh::BuildMesh() const {
  const int32_t s = SegmentCount();
  if (s == 0) {
    engine::Debug::LogWarning(gameObject()->name() + ": a ring band of radius " + std::to_string(radius) + " and " +
                              std::to_string(quadCountPerUnit) + " quads per unit has no segment; nothing is built");
    return nullptr;
  }
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<engine::Color> colors;
  vertices.reserve(2 * static_cast<size_t>(s + 1));
  uv.reserve(vertices.capacity());
  colors.reserve(vertices.capacity());
  // One pair more than there are segments: the last lies on the first, so u can run on to s and
  // the gradients reach their end instead of jumping back within a segment.
  for (int32_t i = 0; i <= s; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(s);
    const float theta = kRingBandTwoPi * t;
    const engine::Vector3 inner{std::sin(theta) * radius, 0.0f, std::cos(theta) * radius};
    vertices.push_back(inner);
    // The same angle as theta, in degrees.
    vertices.push_back(inner + engine::Quaternion::Euler(0.0f, t * 360.0f, 0.0f) * outerRingExtendVector);
    uv.emplace_back(static_cast<float>(i), 0.0f);
    uv.emplace_back(static_cast<float>(i), 1.0f);
    colors.push_back(innerRingColor.Evaluate(t));
    colors.push_back(outerRingColor.Evaluate(t));
  }
  std::vector<int32_t> triangles;
  triangles.reserve(6 * static_cast<size_t>(s));
  for (int32_t j = 0; j < s; ++j) {
    const int32_t v = 2 * j;
    // Even indices are inner and odd ones outer, so segment 0 uses 0, 1, 2 and 2, 1, 3.
    triangles.insert(triangles.end(), {v, v + 1, v + 2, v + 2, v + 1, v + 3});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name("ring");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  mesh->SetUVs(uv);
  mesh->SetColors(colors);
  // Comes after the vertices and triangles, from which normals are computed.
  mesh->RecalculateNormals();
  return mesh;
}

void QvRingBandMesh::Start() {
  std::shared_ptr<engine::Mesh> mesh = BuildMesh();
  // Without a mesh the renderer keeps what it had, its material included.
  if (!mesh) return;
  engine::Renderer* renderer = meshRen.Get();
  Qv_RendererExtension::AssignSharedMesh(renderer, mesh);
  if (renderer && material) renderer->sharedMaterial(material);
}
