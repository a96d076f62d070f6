#pragma once
// Holds a screen shock-wave slot from the moment it is switched on until it is switched off, and
// writes its position and its (animated) values into it every frame.
#include <cstdint>
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/postprocess/Qv_PostProcessManager.h"

class QvMobileShockWaveRemoteController : public engine::MonoBehaviour {
 public:
  float intensity = 0.0f;
  float width = 1.0f;
  float size = 1.0f;
  QvTKPostProcessMaterialControl::ShockWaveApply remoteCallApply;
  int32_t id = -1;

  static constexpr auto Fields() {
    using C = QvMobileShockWaveRemoteController;
    return record::FieldList{CLIENT_FIELD(C, intensity),
                             CLIENT_FIELD(C, width),
                             CLIENT_FIELD(C, size)};
  }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};
