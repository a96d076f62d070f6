#pragma once
// Keeps its transform and a number of its parents at their rest pose (no offset, no turn, unit
// scale), at start and every frame, whatever animation or attachment moved them.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvResetTransform : public engine::MonoBehaviour {
 public:
  int32_t resetInParentLevel = 0;

  void Start() override { ResetNow(); }
  void Update() override { ResetNow(); }
  void ResetNow();

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvResetTransform, resetInParentLevel)}; }
};
