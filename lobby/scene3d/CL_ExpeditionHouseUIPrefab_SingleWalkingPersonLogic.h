#pragma once
// A little walker in front of an exploration base's house: it hops left and right, turning at
// random and always back toward the middle near the edges.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"

class CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic
    : public engine::Cloneable<CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic, engine::MonoBehaviour> {
 public:
  bool isFacingLeft = false;
  engine::Ref<engine::RectTransform> thisRectTransform;

  static constexpr auto Fields() {
    using C = CL_ExpeditionHouseUIPrefab_SingleWalkingPersonLogic;
    return record::FieldList{CLIENT_FIELD(C, isFacingLeft), CLIENT_FIELD(C, thisRectTransform)};
  }

  // Faces right left of -300, left right of 300, and otherwise turns round half the time.
  void SwitchDirectionRandom();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::IEnumerator Walk();
  engine::RectTransform* Rect();
};
