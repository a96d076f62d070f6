#pragma once
// Steers the bloom of the cut-in camera while switched on, every frame, and takes away the normal
// camera's one-shot bloom offsets meanwhile; switched off, the bloom's neutral values come back.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvBloomParamRemoteController : public engine::MonoBehaviour {
 public:
  float realBloomIntensityOffsetFinalValue = 0.0f;
  float realBloomSoftnessOffsetFinalValue = 0.0f;
  float finalBloomIntensityMulValue = 1.0f;
  float finalBloomIntensityMulValuePerChar = 1.0f;

  static constexpr auto Fields() {
    using C = QvBloomParamRemoteController;
    return record::FieldList{CLIENT_FIELD(C, realBloomIntensityOffsetFinalValue),
                             CLIENT_FIELD(C, realBloomSoftnessOffsetFinalValue),
                             CLIENT_FIELD(C, finalBloomIntensityMulValue),
                             CLIENT_FIELD(C, finalBloomIntensityMulValuePerChar)};
  }

 protected:
  void Update() override;
  void OnDisable() override;
};
