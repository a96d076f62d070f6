#pragma once
// A local placement (position, Euler angles in degrees, scale) as content stores it, with the
// arithmetic that puts a correction on a default: positions and angles add, scales multiply, and
// subtraction takes a correction off again.
#include <tuple>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

namespace engine {
class Transform;
}

struct TransformData {
  engine::Vector3 Position;
  engine::Vector3 Rotation;
  engine::Vector3 Scale = engine::Vector3::one();

  TransformData() = default;
  TransformData(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale = engine::Vector3::one())
      : Position(position), Rotation(rotation), Scale(scale) {}
  TransformData(float px, float py, float pz, float rx, float ry, float rz)
      : Position(px, py, pz), Rotation(rx, ry, rz) {}

  TransformData operator+(const TransformData& b) const {
    return {Position + b.Position, Rotation + b.Rotation, {Scale.x * b.Scale.x, Scale.y * b.Scale.y, Scale.z * b.Scale.z}};
  }
  TransformData operator-(const TransformData& b) const {
    return {Position - b.Position, Rotation - b.Rotation, {Scale.x / b.Scale.x, Scale.y / b.Scale.y, Scale.z / b.Scale.z}};
  }
  bool operator==(const TransformData&) const = default;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(TransformData, Position), CLIENT_FIELD(TransformData, Rotation),
                      CLIENT_FIELD(TransformData, Scale)};
  }
};

namespace TransformExtension {
// Sets the local position, then the local Euler angles, then the local scale.
void SetLocalTransformData(engine::Transform& transform, const TransformData& data);
TransformData AsLocalTransformData(const engine::Transform& transform);
}  // namespace TransformExtension
