#pragma once
// A flat ring in the ground plane (local y = 0) around the object's origin: the band between
// radius − thickness and radius (a negative thickness puts the band outside the radius, a
// thickness equal to the radius fills a disc), over a fraction of a full turn starting at local +z
// and turning toward +x, with one vertex colour. The first N + 1 vertices are the inner edge, the
// next N + 1 the outer one; u runs along the built arc, v from the outer (0) to the inner edge (1).
// HP bars and selection circles change it every frame, so its arrays are kept while the segment
// count holds, and a ring of fixed sides only moves its vertices when it grows or thins.
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D.h"

class CGeo2D_Cricle : public engine::Cloneable<CGeo2D_Cricle, CGeo2D> {
 public:
  bool mirrorMesh180Degrees = false;
  float _radius = 1.0f, _radiusOld = 1.0f;
  float _thickness = 0.2f, _thicknessOld = 0.2f;
  float _fraction = 0.5f, _fractionOld = 0.5f;
  engine::Color _color = engine::Color::white();
  engine::Color _colorOld = engine::Color::clear();
  int32_t _sidesGenerated = 8;
  int32_t _sidesOfCircle = 8;
  // Smaller radius and thickness changes keep the mesh.
  float threshold = 0.02f;
  // Segments of the full circle; 0 derives them from the radius.
  int32_t sides = 8;
  engine::Ref<engine::Renderer> _meshRenderer;

  int32_t _sidesGeneratedCache = -1;
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<engine::Color> colors;
  std::vector<int32_t> tri;

  void Init(float radius, float thickness, float fraction, engine::Color color);
  float m_radius() const { return _radius; }
  void m_radius(float value);
  float m_thickness() const { return _thickness; }
  void m_thickness(float value);
  float m_fraction() const { return _fraction; }
  // Clamped to 0..1; 0 hides the renderer.
  void m_fraction(float value);
  engine::Color m_color() const override { return _color; }
  void m_color(engine::Color value) override;
  // The object's mesh renderer, looked up again once the remembered one is gone.
  engine::Renderer* MeshRenderer();
  // The 2N + 2 ring positions for the current sides and fraction.
  void setRadius(std::vector<engine::Vector3>& positions) const;

  void OnEnable() override;
  void Start() override;

  // Segments of a full circle of this radius: the given count when it is positive, else as many
  // as keep each chord near 0.1 long (at least 3, made odd when asked).
  static int32_t SidesFor(int32_t sides, float radius, bool odd);
  // Inner and outer ring positions from angle start turning by `step` (the arc's last segment cut
  // short along its chord when the fraction ends inside it).
  static void RingPositions(std::vector<engine::Vector3>& positions, int32_t built, int32_t ofCircle, float radius,
                            float thickness, float fraction, bool mirrored);
  // Two triangles per segment between the inner and the outer edge.
  static void RingTriangles(std::vector<int32_t>& triangles, int32_t built);
  // What the size setters of both ring kinds share, once the new value is stored: a change under
  // the threshold builds nothing (and is measured later from the last value that built); a ring of
  // fixed sides moves the vertices of the mesh it has; any other is built again.
  template <typename Ring>
  static void ResizeRing(Ring& ring, float& old, float value) {
    if (std::fabs(old - value) < ring.threshold) return;
    old = value;
    engine::MeshFilter* filter = ring.meshFilter.Get();
    const size_t count = static_cast<size_t>(2 * ring._sidesGenerated + 2);
    if (ring.sides != 0 && filter && filter->mesh && filter->mesh->vertices().size() == count) {
      std::vector<engine::Vector3> positions = filter->mesh->vertices();
      ring.setRadius(positions);
      filter->mesh->SetVertices(positions);
      return;
    }
    ring.Init(ring._radius, ring._thickness, ring._fraction, ring._color);
  }

  static constexpr auto Fields() {
    using C = CGeo2D_Cricle;
    return record::Concat(
        CGeo2D::Fields(),
        record::FieldList{CLIENT_FIELD(C, mirrorMesh180Degrees), CLIENT_FIELD(C, _radius).Key("radius"),
                          CLIENT_FIELD(C, _thickness).Key("thickness"), CLIENT_FIELD(C, _fraction).Key("fraction"),
                          CLIENT_FIELD(C, _color).Key("color"), CLIENT_FIELD(C, threshold), CLIENT_FIELD(C, sides),
                          CLIENT_FIELD(C, _meshRenderer).Key("meshRenderer")});
  }
};
