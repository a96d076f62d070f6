#pragma once
// A horizontal scroll view whose entries rise and fall along a curve by their distance from a
// centre mark, joined by a ribbon line through them. The entries are the component's direct
// children as they are when it starts. On a canvas, distances are taken where things show and
// heights in canvas units from the canvas's bottom edge: an entry's pivot stands offsetY − h +
// rise × h above it.
#include <tuple>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UILineRenderer.h"

class CurveScrollView : public engine::MonoBehaviour {
 public:
  engine::AnimationCurve positionCurve;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> centerPosition;
  engine::Ref<engine::RectTransform> viewport;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::RectTransform> ribbonHead;
  engine::Ref<engine::RectTransform> ribbonTail;
  engine::Ref<engine::RectTransform> ribbon;
  engine::Ref<engine::UILineRenderer> ribbonRenderer;
  float ribbonOffset = 0.0f;
  float heightScale = 1.0f;
  float widthScale = 1.0f;
  float offsetY = 0.0f;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CurveScrollView, positionCurve),  CLIENT_FIELD(CurveScrollView, ribbonRenderer),
                      CLIENT_FIELD(CurveScrollView, scrollRect),     CLIENT_FIELD(CurveScrollView, centerPosition),
                      CLIENT_FIELD(CurveScrollView, viewport),       CLIENT_FIELD(CurveScrollView, content),
                      CLIENT_FIELD(CurveScrollView, ribbonHead),     CLIENT_FIELD(CurveScrollView, ribbonTail),
                      CLIENT_FIELD(CurveScrollView, ribbon),         CLIENT_FIELD(CurveScrollView, ribbonOffset),
                      CLIENT_FIELD(CurveScrollView, heightScale),    CLIENT_FIELD(CurveScrollView, widthScale),
                      CLIENT_FIELD(CurveScrollView, offsetY)};
  }

  // How high along the curve an entry d away from the centre stands, as a share of the height:
  // 1 at the centre, falling to the curve's start one scaled viewport width away.
  static float Rise(const engine::AnimationCurve& curve, float d, float width);

  const std::vector<engine::Ref<engine::GameObject>>& goList() const { return goList_; }
  const std::vector<engine::Vector2>& goPos() const { return goPos_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::GameObject>> goList_;
  std::vector<engine::Vector2> goPos_;
  bool _isInit = false;
};
