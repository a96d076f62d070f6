#pragma once
// The ground ring of CGeo2D_Cricle with the texture laid flat on it: every vertex takes the
// point of a square texture stretched over the full disc of the radius, so a partial ring shows
// the matching slice of one round picture. Its derived segment count is not made odd, and it
// hides its renderer once the fraction falls to 0.01.
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/render/Renderer.h"
#include "graphics/geo/CGeo2D.h"

class CGeo2D_FlatCricle : public engine::Cloneable<CGeo2D_FlatCricle, CGeo2D> {
 public:
  float _radius = 1.0f, _radiusOld = 1.0f;
  float _thickness = 0.2f, _thicknessOld = 0.2f;
  float _fraction = 0.5f, _fractionOld = 0.5f;
  engine::Color _color = engine::Color::white();
  engine::Color _colorOld = engine::Color::black();
  int32_t _sidesGenerated = 8;
  int32_t _sidesOfCircle = 8;
  float threshold = 0.02f;
  int32_t sides = 8;
  engine::Ref<engine::Renderer> _meshRendererCache;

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
  void m_fraction(float value);
  engine::Color m_color() const override { return _color; }
  void m_color(engine::Color value) override;
  engine::Renderer* MeshRendererCache();
  void setRadius(std::vector<engine::Vector3>& positions) const;

  void OnEnable() override;
  void Start() override;

  static constexpr auto Fields() {
    using C = CGeo2D_FlatCricle;
    return record::Concat(
        CGeo2D::Fields(),
        record::FieldList{CLIENT_FIELD(C, _radius).Key("radius"), CLIENT_FIELD(C, _thickness).Key("thickness"),
                          CLIENT_FIELD(C, _fraction).Key("fraction"), CLIENT_FIELD(C, _color).Key("color"),
                          CLIENT_FIELD(C, threshold), CLIENT_FIELD(C, sides)});
  }
};
