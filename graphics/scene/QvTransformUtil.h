#pragma once
// Small transform and vector helpers the story dialogue, the battle queue and the face animation
// share.
#include <optional>

#include "engine/base/Math.h"

namespace engine {
class Transform;
}

struct QvTransformUtil {
  // Sets the given components of the local position and keeps the others.
  static void EditLocalPos(engine::Transform* t, std::optional<float> newX = std::nullopt, std::optional<float> newY = std::nullopt,
                           std::optional<float> newZ = std::nullopt);
};

struct QvVectorUtil {
  // The component-wise quotient; a zero component divides as floating point does.
  static engine::Vector2 Divide(engine::Vector2 target, engine::Vector2 dividedBy) {
    return engine::Vector2(target.x / dividedBy.x, target.y / dividedBy.y);
  }
};
