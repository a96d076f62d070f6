#pragma once
// A stretched effect (a beam) along its forward axis: the length it spans, in world units, set by
// whoever places it. Every late frame its head piece stands at the start, its end piece at the
// length (and the end's offset) and its middle pieces, drawn full length, are told how far from
// the effect's origin they are clipped.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class QvDynamicLengthClipEffectPrefab : public engine::MonoBehaviour {
 public:
  float effectLength = 2.0f;
  engine::Ref<engine::Transform> allHeadEffectGos;
  engine::Ref<engine::Transform> allEndEffectGOs;
  float endPosOffset = 0.0f;
  engine::Ref<engine::Transform> allMiddleDynamicLengthEffectGos;

  void LateUpdate() override;

  static constexpr auto Fields() {
    using E = QvDynamicLengthClipEffectPrefab;
    return record::FieldList{CLIENT_FIELD(E, effectLength), CLIENT_FIELD(E, allHeadEffectGos), CLIENT_FIELD(E, allEndEffectGOs),
                             CLIENT_FIELD(E, endPosOffset), CLIENT_FIELD(E, allMiddleDynamicLengthEffectGos)};
  }
};
