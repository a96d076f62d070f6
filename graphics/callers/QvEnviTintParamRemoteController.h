#pragma once
// Holds the environment's second tint (and the planar reflection's clear tint) at its colour while
// switched on; switched off, the environment's second tint goes back to white.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvEnviTintParamRemoteController : public engine::MonoBehaviour {
 public:
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};

  static constexpr auto Fields() {
    using C = QvEnviTintParamRemoteController;
    return record::FieldList{CLIENT_FIELD(C, color)};
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Apply();
};
