/*
 * Polls the wanted factor every update and handles it once per change; since the previous factor
 * starts at 0, the default 1 is applied on the first update.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/device/CanvasScaleController.h"

#include "engine/object/GameObject.h"

void CanvasScaleController::OnEnable() { _canvas = GetComponent<engine::Canvas>(); }

void CanvasScaleController::Update() {
  if (_scaleFactor == _prevScaleFactor) return;
  if (_canvas) _canvas->scaleFactor(_scaleFactor);
  _prevScaleFactor = _scaleFactor;
}

CLIENT_REGISTER_COMPONENT(CanvasScaleController);
