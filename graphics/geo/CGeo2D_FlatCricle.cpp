/*
 * Builds a partial ring in the ground plane and takes its texture coordinates from the vertex
 * positions. Init does the whole build; the fraction and colour setters go through it, while the
 * size setters use the resize helper shared with the other ring, which calls back into setRadius
 * or Init. The remembered old values decide whether a setter has anything to do.
 */
#include "graphics/geo/CGeo2D_FlatCricle.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "graphics/geo/CGeo2D_Cricle.h"

CLIENT_REGISTER_COMPONENT(CGeo2D_FlatCricle);

void CGeo2D_FlatCricle::setRadius(std::vector<engine::Vector3>& positions) const {
  CGeo2D_Cricle::RingPositions(positions, _sidesGenerated, _sidesOfCircle, _radius, _thickness, _fraction, false);
}

void CGeo2D_FlatCricle::Init(float radius, float thickness, float fraction, engine::Color color) {
  // Size and fraction setters measure from this build from now on. _colorOld is left alone, so
  // m_color still compares with the colour it last set itself.
  _radius = _radiusOld = radius;
  _thickness = _thicknessOld = thickness;
  _fraction = _fractionOld = fraction;
  _color = color;
  _sidesOfCircle = CGeo2D_Cricle::SidesFor(sides, radius, false);
  // A started segment counts as one: 8 sides at 0.3 give ceil(2.4) = 3. A zero, negative or NaN
  // fraction fails the comparison and gives no segment.
  const float built = fraction > 0.0f ? std::ceil(static_cast<float>(_sidesOfCircle) * std::min(fraction, 1.0f)) : 0.0f;
  _sidesGenerated = std::clamp(static_cast<int32_t>(built), 0, _sidesOfCircle);
  // The filter is looked up each time: the object's own, not one named elsewhere.
  meshFilter = engine::Ref<engine::MeshFilter>();
  engine::Mesh* mesh = FreshMesh();
  if (!mesh) return;
  const int32_t n = _sidesGenerated;
  if (n != _sidesGeneratedCache) {
    _sidesGeneratedCache = n;
    const size_t count = static_cast<size_t>(2 * n + 2);
    vertices.assign(count, {});
    uv.assign(count, {});
    colors.assign(count, {});
    tri.assign(static_cast<size_t>(6 * n), 0);
  }
  setRadius(vertices);
  std::fill(colors.begin(), colors.end(), color);
  // Maps -radius..radius onto 0..1: at radius 2 the factor is 0.25, so x = 2 gives 1 and x = 0
  // gives 0.5.
  const float half = 0.5f / radius;
  for (size_t i = 0; i < vertices.size(); ++i) uv[i] = {vertices[i].x * half + 0.5f, vertices[i].z * half + 0.5f};
  overrideDefaultUVToAtlaUVIfNeeded(uv);
  CGeo2D_Cricle::RingTriangles(tri, n);
  mesh->SetVertices(vertices);
  mesh->SetUVs(uv);
  mesh->SetTriangles(tri);
  mesh->SetColors(colors);
}

void CGeo2D_FlatCricle::m_radius(float value) {
  // Stored before the call, because setRadius and Init both work from the field.
  _radius = value;
  CGeo2D_Cricle::ResizeRing(*this, _radiusOld, value);
}

void CGeo2D_FlatCricle::m_thickness(float value) {
  _thickness = value;
  CGeo2D_Cricle::ResizeRing(*this, _thicknessOld, value);
}

void CGeo2D_FlatCricle::m_fraction(float value) {
  value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  if (value == _fractionOld) return;
  _fraction = _fractionOld = value;
  if (engine::Renderer* renderer = MeshRendererCache()) {
    // Hiding skips the rebuild, so the mesh keeps its former arc until a larger fraction arrives.
    if (value <= 0.01f) {
      renderer->enabled(false);
      return;
    }
    renderer->enabled(true);
  }
  Init(_radius, _thickness, _fraction, _color);
}

void CGeo2D_FlatCricle::m_color(engine::Color value) {
  if (SameColor(value, _colorOld)) return;
  _color = _colorOld = value;
  Init(_radius, _thickness, _fraction, value);
}

engine::Renderer* CGeo2D_FlatCricle::MeshRendererCache() {
  if (!_meshRendererCache && gameObject())
    _meshRendererCache = engine::Ref<engine::Renderer>(gameObject()->GetComponent<engine::Renderer>());
  return _meshRendererCache.Get();
}

void CGeo2D_FlatCricle::OnEnable() {
  if (meshFilter) return;
  Filter();
  Init(_radius, _thickness, _fraction, _color);
}

void CGeo2D_FlatCricle::Start() { Init(_radius, _thickness, _fraction, _color); }
