/*
 * Moves an effect between two layers as the copy of the main render target comes and goes,
 * signalled by a global shader keyword. Awake settles both layers and the dependent renderer,
 * which the two fallback hooks then use through MoveToLayer.
 */
#include "graphics/postprocess/Qv_EffectEnableDisableNeedRTCopy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Shader.h"
#include "graphics/postprocess/QvGeneralPostProcessFramework.h"
#include "graphics/scene/QvProjectLayerStringUtil.h"

CLIENT_REGISTER_COMPONENT(Qv_EffectEnableDisableNeedRTCopy);

void Qv_EffectEnableDisableNeedRTCopy::Awake() {
  Default_Layer = gameObject()->layer();
  // A negative value means no layer was set, so it is looked up by name.
  if (NeedScreenRenderTexture_Layer < 0)
    NeedScreenRenderTexture_Layer = QvProjectLayerStringUtil::GetLayer(QvProjectLayerStringUtil::LayerInProject::NeedScreenRenderTexture);
  if (!relyPreDataRenderer) relyPreDataRenderer = engine::Ref<QvRelyPreDataRenderer>(GetComponent<QvRelyPreDataRenderer>());
}

bool Qv_EffectEnableDisableNeedRTCopy::shouldFallback() {
  return !engine::Shader::IsKeywordEnabled(QvGeneralPostProcessFramework::kMainRTCopyExistKeyword);
}

void Qv_EffectEnableDisableNeedRTCopy::MoveToLayer(int32_t layer) {
  engine::Renderer* renderer = targetRenderer.Get();
  engine::GameObject* go = renderer ? renderer->gameObject() : gameObject();
  // A negative layer leaves the object where it is.
  if (layer >= 0 && go->layer() != layer) go->layer(layer);
  // The update runs even when the layer did not change.
  if (QvRelyPreDataRenderer* rely = relyPreDataRenderer.Get()) rely->RuntimeFullUpdateAll();
}

void Qv_EffectEnableDisableNeedRTCopy::additionalActionToDoIfFallback() { MoveToLayer(Default_Layer); }

void Qv_EffectEnableDisableNeedRTCopy::additionalActionactionToDoIfRevertOriginal() { MoveToLayer(NeedScreenRenderTexture_Layer); }
