#pragma once
// Gives the shaders the scene's main light: its direction (from the object's facing) and colour,
// and the tint that lifts the middle luminance of light-mapped surfaces.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class QvDirectionalDirGlobalShaderUniform : public engine::MonoBehaviour {
 public:
  engine::Color lightColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool enablelightmapMiddleLuminanceLerp = false;
  engine::Color lightmapMiddleLuminanceLerpColor{1.0f, 0.0f, 0.0f, 0.0f};
  float lightmapMiddleLuminanceLerpMidPoint = 0.85f;
  float lightmapMiddleLuminanceLerpMidRange = 0.15f;

  // No main light: its colour and the lift read nothing.
  static void CleanUp();

  static constexpr auto Fields() {
    using D = QvDirectionalDirGlobalShaderUniform;
    return record::FieldList{CLIENT_FIELD(D, lightColor), CLIENT_FIELD(D, enablelightmapMiddleLuminanceLerp),
                             CLIENT_FIELD(D, lightmapMiddleLuminanceLerpColor), CLIENT_FIELD(D, lightmapMiddleLuminanceLerpMidPoint),
                             CLIENT_FIELD(D, lightmapMiddleLuminanceLerpMidRange)};
  }

 protected:
  void LateUpdate() override;
  void OnDisable() override { CleanUp(); }
  void OnDestroy() override { CleanUp(); }
};
