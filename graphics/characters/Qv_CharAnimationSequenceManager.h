#pragma once
// Marker components of a character model that cut-ins look for: the object that holds the
// character's own animation sequences (switched off while a cinematic animates the model), and its
// round shadow plane.

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_CharAnimationSequenceManager : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};

class Qv_CharCircularAlphaPlaneShadow : public engine::MonoBehaviour {
 public:
  // The round shadow follows only the model's own height, not the ground below it (a model on a
  // podium stands on its step).
  bool considerLocalYOnly = false;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_CharCircularAlphaPlaneShadow, considerLocalYOnly)};
  }
};
