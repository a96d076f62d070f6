#include "graphics/geo/CGeo2D_Cricle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CGeo2D_Cricle);

void CGeo2D_Cricle::Init(float radius, float thickness, float fraction, engine::Color color) {
  _radius = radius;
  _thickness = thickness;
  _fraction = std::clamp(fraction, 0.0f, 1.0f);
  _color = color;
  Build();
}

void CGeo2D_Cricle::m_radius(float value) {
  if (std::fabs(value - _radius) < threshold) return;
  _radius = value;
  Build();
}

void CGeo2D_Cricle::m_thickness(float value) {
  if (std::fabs(value - _thickness) < threshold) return;
  _thickness = value;
  Build();
}

void CGeo2D_Cricle::m_fraction(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == _fraction) return;
  _fraction = value;
  Build();
}

void CGeo2D_Cricle::m_color(engine::Color value) {
  if (value == _color) return;
  _color = value;
  Build();
}

engine::Renderer* CGeo2D_Cricle::MeshRenderer() {
  if (!_meshRenderer && gameObject()) _meshRenderer = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return _meshRenderer.Get();
}

void CGeo2D_Cricle::Start() {
  const engine::MeshFilter* filter = meshFilter.Get();
  if (!filter && gameObject()) filter = gameObject()->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->mesh) Build();
}

void CGeo2D_Cricle::Build() {
  engine::Mesh* mesh = FreshMesh();
  if (!mesh || _fraction <= 0.0f) return;
  const int32_t segments = std::max(1, static_cast<int32_t>(std::ceil(kSegmentsPerTurn * _fraction)));
  const float outer = _radius;
  const float inner = _radius - _thickness;
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int32_t> triangles;
  vertices.reserve(static_cast<size_t>(segments + 1) * 2);
  uv.reserve(vertices.capacity());
  triangles.reserve(static_cast<size_t>(segments) * 6);
  const float turn = 6.2831855f * _fraction;
  for (int32_t k = 0; k <= segments; ++k) {
    const float share = static_cast<float>(k) / static_cast<float>(segments);
    const float a = turn * share;
    const float s = std::sin(a), c = std::cos(a);
    vertices.emplace_back(s * outer, 0.0f, c * outer);
    vertices.emplace_back(s * inner, 0.0f, c * inner);
    uv.emplace_back(share, 1.0f);
    uv.emplace_back(share, 0.0f);
  }
  for (int32_t k = 0; k < segments; ++k) {
    const int32_t o = 2 * k;
    triangles.insert(triangles.end(), {o, o + 2, o + 1, o + 1, o + 2, o + 3});
  }
  MapUVs(uv);
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetColors(std::vector<engine::Color>(vertices.size(), _color));
  mesh->SetTriangles(triangles);
}
