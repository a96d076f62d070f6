#pragma once
// A rectangular frame of four bars in the ground plane: width along x centred on the origin,
// height along z from 0, side bars `_thickness` wide and end bars `_thickness2` deep. The texture
// holds the near bar in v 0..0.24, the two side bars (left and right halves) in 0.26..0.74 and
// the far bar, turned round, in 0.76..1. While `readOnly` is set the size setters only store.
#include <cstdint>
#include <tuple>
#include <vector>

#include "graphics/geo/CGeo2D.h"

class CGeo2D_Line : public engine::Cloneable<CGeo2D_Line, CGeo2D> {
 public:
  float _width = 1.0f, _widthOld = 1.0f;
  float _height = 1.0f, _heightOld = 1.0f;
  float _thickness = 0.2f, _thicknessOld = 0.2f;
  float _thickness2 = 0.2f, _thickness2Old = 0.2f;
  engine::Color _color = engine::Color::white();
  engine::Color _colorOld{0.0f, 0.0f, 1.0f, 1.0f};
  float threshold = 0.02f;
  bool readOnly = true;

  void Init(float width, float height, float thickness, float thickness2, engine::Color color);
  float m_width() const { return _width; }
  void m_width(float value);
  float m_height() const { return _height; }
  void m_height(float value);
  float m_thickness() const { return _thickness; }
  void m_thickness(float value);
  float m_thickness2() const { return _thickness2; }
  void m_thickness2(float value);
  engine::Color m_color() const override { return _color; }
  void m_color(engine::Color value) override;
  // The 16 frame positions for the stored sizes.
  void setSize(std::vector<engine::Vector3>& positions) const;

  // Builds once, then needs no frames of its own.
  void Start() override;

  static constexpr auto Fields() {
    using C = CGeo2D_Line;
    return record::Concat(CGeo2D::Fields(),
                          record::FieldList{CLIENT_FIELD(C, _width).Key("width"), CLIENT_FIELD(C, _height).Key("height"),
                                            CLIENT_FIELD(C, _thickness).Key("thickness"),
                                            CLIENT_FIELD(C, _thickness2).Key("thickness2"),
                                            CLIENT_FIELD(C, _color).Key("color"), CLIENT_FIELD(C, threshold),
                                            CLIENT_FIELD(C, readOnly)});
  }

 private:
  void Resize(float& old, float value);
};
