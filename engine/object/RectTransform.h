#pragma once
// The transform of UI objects: a rectangle placed by anchors and pivot inside its parent's.
#include <array>

#include "engine/object/Transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  RectTransform() = default;

  Vector2 anchorMin() const { return anchorMin_; }
  void anchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void anchorMax(Vector2 v) { anchorMax_ = v; }
  Vector2 pivot() const { return pivot_; }
  void pivot(Vector2 v) { pivot_ = v; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void sizeDelta(Vector2 v) { sizeDelta_ = v; }
  // The pivot's offset from the anchors' reference point; it is the local position's x and y.
  Vector2 anchoredPosition() const { return Vector2(localPosition().x, localPosition().y); }
  void anchoredPosition(Vector2 v) { localPosition(Vector3(v.x, v.y, localPosition().z)); }

  // The rectangle in local space, from the parent's rectangle (a root's size is its sizeDelta).
  Rect rect() const;
  // The rectangle's corners, bottom left, top left, top right, bottom right.
  void GetLocalCorners(std::array<Vector3, 4>& corners) const;
  void GetWorldCorners(std::array<Vector3, 4>& corners) const;

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
