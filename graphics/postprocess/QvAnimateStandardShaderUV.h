#pragma once
// Scrolls the texture offsets of materials of the renderer beside it: each animated texture of
// the standard shaders moves at its own speed (units per second, times an overall speed), the
// accumulated offsets kept within one repeat. A speed of zero leaves that texture's offset as the
// material had it. The group variant animates the materials of one renderer and shares the
// animated instances with a list of other renderers.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

namespace engine {
class Material;
}

class QvAnimateStandardShaderUV : public engine::MonoBehaviour {
 public:
  // The animated texture properties.
  static constexpr const char* kMainTex = "_MainTex";
  static constexpr const char* kSecondTex = "_SecondTex";
  static constexpr const char* kMaskTex = "_DefineMaskTex";
  static constexpr const char* kEdgeFadeOutTex = "_EdgeFadeOutTex";
  static constexpr const char* kDistortionTex = "_PlanarReflectionDistortionTex";

  std::vector<int32_t> targetMaterialIndexs{0};
  float overallSpeed = 1.0f;
  engine::Vector2 mainUVOffsetSpeed;
  engine::Vector2 secondaryUVoffsetSpeed;
  engine::Vector2 maskUVOffssetSpeed;
  engine::Vector2 lerpByVerticalUV_OffsetSpeed;
  engine::Vector2 distortionUVOffsetSpeed;
  bool useUnscaledTime = true;
  engine::Vector2 finalMainUVOffset;
  engine::Vector2 finalSecondaryUVOffset;
  engine::Vector2 finalMaskUVOffset;
  engine::Vector2 finalLerpByVerticalUVOffset;
  engine::Vector2 finalDistortionUVOffsetSpeed;
  // The animated materials, one per entry of targetMaterialIndexs (empty until found).
  std::vector<std::shared_ptr<engine::Material>> mats;

  static constexpr auto Fields() {
    using C = QvAnimateStandardShaderUV;
    return record::FieldList{CLIENT_FIELD(C, targetMaterialIndexs),   CLIENT_FIELD(C, overallSpeed),
                             CLIENT_FIELD(C, mainUVOffsetSpeed),      CLIENT_FIELD(C, secondaryUVoffsetSpeed),
                             CLIENT_FIELD(C, maskUVOffssetSpeed),     CLIENT_FIELD(C, lerpByVerticalUV_OffsetSpeed),
                             CLIENT_FIELD(C, distortionUVOffsetSpeed), CLIENT_FIELD(C, useUnscaledTime)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Fills the empty entries of mats from the renderer's own materials.
  void FillMaterials(engine::Renderer* source);
  // Advances the accumulated offsets by this frame's time and writes them into mats.
  void AnimateOffsets();
};

class QvAnimateStandardShaderUVGroup : public QvAnimateStandardShaderUV {
 public:
  // The renderer whose materials are animated, and the renderers that show the animated ones.
  engine::Ref<engine::Renderer> sourceMaterialsGet;
  std::vector<engine::Ref<engine::Renderer>> applyToTargets;

  static constexpr auto Fields() {
    using C = QvAnimateStandardShaderUVGroup;
    return record::FieldList{CLIENT_FIELD(C, targetMaterialIndexs),   CLIENT_FIELD(C, overallSpeed),
                             CLIENT_FIELD(C, mainUVOffsetSpeed),      CLIENT_FIELD(C, secondaryUVoffsetSpeed),
                             CLIENT_FIELD(C, maskUVOffssetSpeed),     CLIENT_FIELD(C, lerpByVerticalUV_OffsetSpeed),
                             CLIENT_FIELD(C, distortionUVOffsetSpeed), CLIENT_FIELD(C, useUnscaledTime),
                             CLIENT_FIELD(C, sourceMaterialsGet),     CLIENT_FIELD(C, applyToTargets)};
  }

 protected:
  void Update() override;
};
