#pragma once
// A ribbon mesh along a Bezier curve between two control points and their handles, rebuilt every
// frame over a window of the curve, and an optional follower placed on the curve. Sword slashes
// animate the window, width and colour (QvSwordEffectAnimator).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Texture2D.h"
#include "graphics/geo/QvSplineUtility.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Transform;
}  // namespace engine

class QvSplineTester : public engine::MonoBehaviour {
 public:
  float startT = 0.0f;
  float endT = 1.0f;
  float width = 1.0f;
  engine::AnimationCurve widthCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  engine::Color color{0.0f, 0.0f, 0.0f, 0.0f};
  engine::Gradient colorCurve = engine::Gradient::Constant(engine::Color::white());
  engine::Ref<engine::Transform> startPoint;
  engine::Ref<engine::Transform> startPointHandle;
  engine::Ref<engine::Transform> endPoint;
  engine::Ref<engine::Transform> endPointHandle;
  int32_t segmentCount = 0;
  std::shared_ptr<engine::Material> material;
  bool flipTriangle = false;
  bool uvRotate90 = false;
  engine::Ref<engine::GameObject> additionalGOFollow;
  float additionalGOFollowT01 = 0.0f;
  bool useNormalInsteadOfBinormal = false;

  static constexpr auto Fields() {
    using S = QvSplineTester;
    return record::FieldList{CLIENT_FIELD(S, startT),           CLIENT_FIELD(S, endT),
                             CLIENT_FIELD(S, width),            CLIENT_FIELD(S, widthCurve),
                             CLIENT_FIELD(S, color),            CLIENT_FIELD(S, colorCurve),
                             CLIENT_FIELD(S, startPoint),       CLIENT_FIELD(S, startPointHandle),
                             CLIENT_FIELD(S, endPoint),         CLIENT_FIELD(S, endPointHandle),
                             CLIENT_FIELD(S, segmentCount),     CLIENT_FIELD(S, flipTriangle),
                             CLIENT_FIELD(S, uvRotate90),       CLIENT_FIELD(S, additionalGOFollow),
                             CLIENT_FIELD(S, additionalGOFollowT01), CLIENT_FIELD(S, useNormalInsteadOfBinormal)};
  }

  void Update() override;
  // Builds the ribbon and places the follower now (what every frame does).
  void Rebuild();

  // The naive curve parameter 0..1 mapped by arc length, and by the reverse table.
  float convertNaiveT01ToUniformT01(float naiveT01) const;
  float convertNaiveT01ToUniformReverseT01(float naiveT01) const;

  // The state of the last rebuild, kept from frame to frame.
  const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  const std::vector<QvSplineUtility::SplineOutput>& samples() const { return samples_; }
  const std::vector<engine::Color32>& colors() const { return colors_; }
  std::vector<float> rawSplineCumulativeDistances;
  std::vector<float> allSplineCumulativeDistancesFlipXY;

 private:
  engine::Ref<engine::MeshFilter> meshFilter_;
  engine::Ref<engine::MeshRenderer> meshRenderer_;
  std::shared_ptr<engine::Mesh> mesh_;
  std::vector<engine::Vector3> vertices_;
  std::vector<int32_t> indices_;
  std::vector<engine::Vector2> uvs_;
  std::vector<engine::Color32> colors_;
  std::vector<QvSplineUtility::SplineOutput> samples_;
};
