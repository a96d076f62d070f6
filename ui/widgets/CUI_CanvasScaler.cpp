/*
 * Multiplies a canvas's scale by the player's UI scale, and gives chosen elements the reciprocal
 * so that the two cancel out. The first class does its work in the scaler's SetScaleFactor
 * override. The second applies the current setting in Awake, subscribes to changes in Start and
 * unsubscribes in OnDestroy.
 */
#include "ui/widgets/CUI_CanvasScaler.h"

#include "engine/object/GameObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "services/CPlayerSetting_GameSetting.h"

// The scaler reads the toolkit scaler's settings, which templates set by the same names.
CLIENT_REGISTER_COMPONENT(CUI_CanvasScaler);
CLIENT_REGISTER_COMPONENT(CUI_InverseCanvasScaler);

void CUI_CanvasScaler::SetScaleFactor(float scaleFactor) {
  if (!_canvas) _canvas = GetComponent<engine::Canvas>();
  const float product = scaleFactor * CPlayerSetting_GameSetting::UIScaleFactor();
  if (product == _prevScaleFactor) return;
  _prevScaleFactor = product;
  if (engine::Canvas* c = _canvas.Get()) c->scaleFactor(product);
}

void CUI_CanvasScaler::EnabledChanged(bool nowEnabled) {
  // Looked up before the base call, so a SetScaleFactor made from there already finds the current
  // canvas.
  if (nowEnabled) _canvas = GetComponent<engine::Canvas>();
  engine::CanvasScaler::EnabledChanged(nowEnabled);
}

void CUI_InverseCanvasScaler::OnUIScaleChanged(float newScale) {
  // Zero has no reciprocal, so the old scale stays; 0.8 gives 1.25.
  if (newScale == 0.0f) return;
  const float s = 1.0f / newScale;
  transform()->localScale({s, s, s});
}

void CUI_InverseCanvasScaler::Awake() { OnUIScaleChanged(CPlayerSetting_GameSetting::UIScaleFactor()); }

void CUI_InverseCanvasScaler::Start() {
  engine::Ref<CUI_InverseCanvasScaler> self(this);
  handler_ = CPlayerSetting_GameSetting::OnUIScaleChanged().Add([self](float scale) {
    if (CUI_InverseCanvasScaler* s = self.Get()) s->OnUIScaleChanged(scale);
  });
}

void CUI_InverseCanvasScaler::OnDestroy() { CPlayerSetting_GameSetting::OnUIScaleChanged().Remove(handler_); }
