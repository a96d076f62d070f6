#pragma once
// Keeps a line's points attached to its moving object: the points the line had at start, taken as
// offsets from the object, follow the object's world position every frame.
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"

class QvVerticalLineRendererSetter : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<engine::Vector3> originalPosArray;
  std::vector<engine::Vector3> applyPosArray;
  engine::Ref<engine::Transform> thisTransform;

 protected:
  void Start() override;
  void Update() override;
};
