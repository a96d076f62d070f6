#pragma once
// The daily login book: a page whose mesh bends along a curve through its control points (the
// page-turn animation moves them), rebuilt after every frame's updates, and the book's drop in,
// its exit and its page turns.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Mesh.h"

class Qv_DailyLoginAnimBookRenderer : public engine::MonoBehaviour {
 public:
  static constexpr int32_t verticalVertCount = 54;
  static constexpr int32_t horizontalVertCount = 96;
  static constexpr const char* kPageAnimation = "DailyLoginBookPageAnimation";

  engine::Ref<engine::MeshFilter> bookRenderer;
  engine::Ref<engine::Animator> bookAnim;
  std::vector<engine::Ref<engine::Transform>> curveControlPoints;
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<int32_t> indexList;
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uvs;
  std::vector<engine::Vector3> tempBCurveDataContainer;

  static constexpr auto Fields() {
    using T = Qv_DailyLoginAnimBookRenderer;
    return record::FieldList{CLIENT_FIELD(T, bookRenderer), CLIENT_FIELD(T, bookAnim), CLIENT_FIELD(T, curveControlPoints)};
  }

  // The book drops from 2000 units above to its place in 0.666 s.
  engine::IEnumerator playIntroAnim();
  // It rises back to 2000 units in 0.666 s, slowly at first.
  engine::IEnumerator playOuttroAnim();
  // Turns the page at the speed (1 is the animation's own), taking 0.5 s ÷ speed.
  engine::IEnumerator playTurnPage(float speed);

  // The curve's point at t (clamped to 0..1), from the control points' world positions.
  engine::Vector3 CurvePoint(float t);
  // Bends the page's rows along the curve and hands the mesh its vertices, triangles and coordinates.
  void RebuildMesh();

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
};
