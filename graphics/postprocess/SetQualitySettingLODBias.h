#pragma once
// Holds the quality settings' level-of-detail bias at its own value every frame while it runs.
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class SetQualitySettingLODBias : public engine::MonoBehaviour {
 public:
  float LODBias = 2.0f;
  void SetLODBias(float value) { LODBias = value; }

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(SetQualitySettingLODBias, LODBias)}; }

 protected:
  void Update() override;
};
