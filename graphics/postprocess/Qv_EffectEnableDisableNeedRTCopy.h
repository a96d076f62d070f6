#pragma once
// An effect that samples the copy of the main picture. While no copy exists this frame it is drawn
// with its fallback look and leaves the layer that asks for the copy, so it stops asking; once a
// copy exists again it takes its own look and the layer back.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "graphics/postprocess/QvBloomDepthMainRTCopy_CullingManager.h"
#include "graphics/scene/Qv_MaterialFallback.h"

class Qv_EffectEnableDisableNeedRTCopy : public Qv_MaterialFallback {
 public:
  // The object's own rely renderer when left empty.
  engine::Ref<QvRelyPreDataRenderer> relyPreDataRenderer;
  // The project's "NeedScreenRenderTexture" layer when left unset (-1).
  int32_t NeedScreenRenderTexture_Layer = -1;
  // The layer the object had when it was made.
  int32_t Default_Layer = 0;

  static constexpr auto Fields() {
    using F = Qv_EffectEnableDisableNeedRTCopy;
    return record::FieldList{CLIENT_FIELD(F, fallbackMode), CLIENT_FIELD(F, fallbackShader), CLIENT_FIELD(F, targetRenderer),
                             CLIENT_FIELD(F, relyPreDataRenderer), CLIENT_FIELD(F, NeedScreenRenderTexture_Layer)};
  }

 protected:
  void Awake() override;
  bool shouldFallback() override;
  void additionalActionToDoIfFallback() override;
  void additionalActionactionToDoIfRevertOriginal() override;

 private:
  void MoveToLayer(int32_t layer);
};
