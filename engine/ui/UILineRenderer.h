#pragma once
// A UI line: a polyline through points given in the anchored coordinates of its rectangle. The
// painter of screenshots does not draw it; the points are the state the game sets.
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Component.h"

namespace engine {

class UILineRenderer : public Cloneable<UILineRenderer, Component> {
 public:
  const std::vector<Vector2>& Points() const { return points_; }
  void Points(std::vector<Vector2> points) { points_ = std::move(points); }

 private:
  std::vector<Vector2> points_;
};

}  // namespace engine
