#pragma once
// A light of the scene. The cameras shade meshes by the main light: the brightest active
// directional light, shining along its object's forward axis.
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"

namespace engine {

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };

class Light : public Cloneable<Light, Behaviour> {
 public:
  LightType type() const { return type_; }
  void type(LightType value) { type_ = value; }
  Color color() const { return color_; }
  void color(Color value) { color_ = value; }
  float intensity() const { return intensity_; }
  void intensity(float value) { intensity_ = value; }
  // The direction the light shines in, in world space (unit length).
  Vector3 direction() const;

  // The brightest active and enabled directional light (the first of equals); null without one.
  static Light* MainLight();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Light, type_).Key("type"), CLIENT_FIELD(Light, color_).Key("color"),
                             CLIENT_FIELD(Light, intensity_).Key("intensity")};
  }

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::white();
  float intensity_ = 1.0f;
};

}  // namespace engine

CLIENT_ENUM(engine::LightType, Spot, Directional, Point);
