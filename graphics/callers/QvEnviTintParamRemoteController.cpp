/*
 * Writes one colour to the environment and the reflection from each of its start-up callbacks and
 * again every late update, so an animated colour is followed and another writer's value is
 * replaced.
 */
#include "graphics/callers/QvEnviTintParamRemoteController.h"

#include "engine/assets/ComponentRegistry.h"
#include "graphics/reflection/QvPlanarReflectionRender.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"

CLIENT_REGISTER_COMPONENT(QvEnviTintParamRemoteController);

void QvEnviTintParamRemoteController::Apply() {
  Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current();
  if (envi) envi->globalEffectEnviTintColor2 = color;
  if (QvPlanarReflectionRender* reflection = QvPlanarReflectionRender::Instance())
    reflection->planarReflectionCameraClearColorExtraTintForEnviTint = color;
  // Comes after the colour is stored, so the shaders get the new value.
  if (envi) envi->SetGlobalShaderUniformVariable();
}

void QvEnviTintParamRemoteController::Awake() {
  // Awake can also run on a component that is disabled, which must not tint anything.
  if (isActiveAndEnabled()) Apply();
}

void QvEnviTintParamRemoteController::OnEnable() { Apply(); }

void QvEnviTintParamRemoteController::Start() { Apply(); }

void QvEnviTintParamRemoteController::LateUpdate() { Apply(); }

void QvEnviTintParamRemoteController::OnDisable() {
  // The reflection's tint keeps its last colour; only the environment's channel is handed back.
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current())
    envi->globalEffectEnviTintColor2 = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}
