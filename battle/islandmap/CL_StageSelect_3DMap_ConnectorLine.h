#pragma once
// The line of a connector on the 3D island map: drawn through its points, it grows from the first
// to the last over one second with an effect at its growing end.
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

class CL_StageSelect_3DMap_ConnectorLine : public engine::MonoBehaviour {
 public:
  static constexpr float kLineDrop = 0.4f;
  static constexpr float kGrowSeconds = 1.0f;

  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::GameObject> headEffect;
  static constexpr auto Fields() {
    using L = CL_StageSelect_3DMap_ConnectorLine;
    return record::FieldList{CLIENT_FIELD(L, lineRenderer), CLIENT_FIELD(L, headEffect)};
  }

  std::vector<engine::Vector3> points;
  std::vector<float> distanceWSAtPoints;
  std::vector<engine::Vector3> currentPoints;

  // Map points (x, height, z) of the whole line.
  void SetUp(const std::vector<engine::Vector3>& mapPoints);
  void PlayAnimation();
  void SetColor(engine::Color colour);
  // Draws the share t (0..1) of the line's length.
  void Draw(float t);

 private:
  engine::IEnumerator AnimationJob();
};
