#pragma once
// A path line across field areas: the line runs through the named areas' places in order, a little
// below the ground, with its ends eased (an extra point a quarter of the way in at the start and
// three quarters of the way at the end) and its inner points lifted; two markers stand at its ends.
// Filled once, when the component starts; it then switches itself off.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

class CSE_PathLinePositionFiller : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<std::string> SceneObjIds;
  float customYOffset = 0.0f;
  engine::Ref<engine::GameObject> startPointGO;
  engine::Ref<engine::GameObject> endPointGO;

  // The drawn points of a path through `raw`: the ends eased, the inner points moved by
  // `yOffset` on each axis.
  static std::vector<engine::Vector3> TransformRawPosListToRenderingPosList(const std::vector<engine::Vector3>& raw,
                                                                            float yOffset);
  // Lays the line through the points and puts the end markers on its ends.
  void Fill(const std::vector<engine::Vector3>& raw);

  static constexpr auto Fields() {
    using P = CSE_PathLinePositionFiller;
    return record::FieldList{CLIENT_FIELD(P, lineRenderer), CLIENT_FIELD(P, SceneObjIds), CLIENT_FIELD(P, customYOffset),
                             CLIENT_FIELD(P, startPointGO), CLIENT_FIELD(P, endPointGO)};
  }

 protected:
  void Start() override;
};
