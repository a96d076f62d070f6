#pragma once
// A flat ring in the ground plane (local y = 0) around the object's origin: the band between
// radius − thickness and radius (a negative thickness puts the band outside the radius, a
// thickness equal to the radius fills a disc), over a fraction of a full turn starting at local +z
// and turning toward +x, with one vertex colour. u runs along the turn, v from the inner edge (0)
// to the outer edge (1).
#include <tuple>

#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D.h"

class CGeo2D_Cricle : public engine::Cloneable<CGeo2D_Cricle, CGeo2D> {
 public:
  // Segments of a full turn; a part of a turn gets its share (at least one).
  static constexpr int32_t kSegmentsPerTurn = 64;

  float _radius = 1.0f;
  float _thickness = 0.1f;
  float _fraction = 1.0f;
  engine::Color _color = engine::Color::white();
  // Smaller radius and thickness changes keep the mesh.
  float threshold = 0.001f;
  engine::Ref<engine::Renderer> _meshRenderer;

  void Init(float radius, float thickness, float fraction, engine::Color color);
  float m_radius() const { return _radius; }
  void m_radius(float value);
  float m_thickness() const { return _thickness; }
  void m_thickness(float value);
  float m_fraction() const { return _fraction; }
  // Clamped to 0..1; 0 leaves an empty mesh.
  void m_fraction(float value);
  engine::Color m_color() const { return _color; }
  void m_color(engine::Color value);
  // The renderer named by the template, else the object's own.
  engine::Renderer* MeshRenderer();

  // Builds with the stored values when the template left the ring unbuilt.
  void Start() override;

  static constexpr auto Fields() {
    using C = CGeo2D_Cricle;
    return record::Concat(CGeo2D::Fields(),
                          record::FieldList{CLIENT_FIELD(C, _radius).Key("radius"), CLIENT_FIELD(C, _thickness).Key("thickness"),
                                     CLIENT_FIELD(C, _fraction).Key("fraction"), CLIENT_FIELD(C, _color).Key("color"),
                                     CLIENT_FIELD(C, threshold), CLIENT_FIELD(C, _meshRenderer).Key("meshRenderer")});
  }

 private:
  void Build();
};
