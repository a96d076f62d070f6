#pragma once
// The canvas scaler of the game's canvases: the usual screen-size rules times the player's UI
// scale (0.8 with the reduced UI scale on).
#include "engine/base/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasScaler.h"

class CUI_CanvasScaler : public engine::Cloneable<CUI_CanvasScaler, engine::CanvasScaler> {
 public:
  float PrevScaleFactor() const { return _prevScaleFactor; }

 protected:
  // Multiplies by the player's UI scale; the canvas is touched only when the product changed.
  void SetScaleFactor(float scaleFactor) override;
  void EnabledChanged(bool nowEnabled) override;

 private:
  engine::Ref<engine::Canvas> _canvas;
  float _prevScaleFactor = 1.0f;
};

// Keeps an element at its native size under the player's UI scale.
class CUI_InverseCanvasScaler : public engine::Cloneable<CUI_InverseCanvasScaler, engine::MonoBehaviour> {
 public:
  void OnUIScaleChanged(float newScale);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  int handler_ = 0;
};
