#pragma once
// A UI line: a polyline of the graphic's colour and `lineThickness` canvas units through points
// given in the anchored coordinates of its rectangle (from its pivot, y up).
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UILineRenderer : public Cloneable<UILineRenderer, Graphic> {
 public:
  // A line is drawn over what it joins; it catches no taps unless told to.
  UILineRenderer() { raycastTarget_ = false; }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(UILineRenderer, color_).Key("color"),
                             CLIENT_FIELD(UILineRenderer, raycastTarget_).Key("raycastTarget"),
                             CLIENT_FIELD(UILineRenderer, lineThickness_).Key("lineThickness")};
  }
  const std::vector<Vector2>& Points() const { return points_; }
  void Points(std::vector<Vector2> points) { points_ = std::move(points); }
  float lineThickness() const { return lineThickness_; }
  void lineThickness(float v) { lineThickness_ = v; }
  // A line with fewer than two points draws nothing.
  bool drawsGeometry() const override { return points_.size() >= 2; }

 private:
  std::vector<Vector2> points_;
  float lineThickness_ = 2.0f;
};

}  // namespace engine
