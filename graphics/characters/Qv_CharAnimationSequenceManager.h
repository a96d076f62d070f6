#pragma once
// Marker components of a character model that cut-ins look for: the object that holds the
// character's own animation sequences (switched off while a cinematic animates the model), and its
// round shadow plane.

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "engine/render/Renderer.h"

class Qv_CharAnimationSequenceManager : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};

class Qv_CharCircularAlphaPlaneShadow : public engine::MonoBehaviour {
 public:
  // The point whose x and z the shadow lies under (the model's hips); the shadow keeps its own x
  // and z without one.
  engine::Ref<engine::Transform> shadowXZCenter;
  // The disc the character graphics manager may switch on and off.
  engine::Ref<engine::MeshRenderer> meshRenderer;
  // The round shadow follows only the model's own height, not the ground below it (a model on a
  // podium stands on its step).
  bool considerLocalYOnly = false;
  static constexpr auto Fields() {
    using S = Qv_CharCircularAlphaPlaneShadow;
    return record::FieldList{CLIENT_FIELD(S, shadowXZCenter), CLIENT_FIELD(S, meshRenderer), CLIENT_FIELD(S, considerLocalYOnly)};
  }

 protected:
  void Start() override;
  // Lies flat on the ground (or the model's own height) under the centre, after the model moved.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  int subscription_ = 0;
  engine::Ref<engine::MonoBehaviour> manager_;
};
