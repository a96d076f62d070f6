/*
 * Turns the scaler's settings and the screen's size or density into a scale factor for the Canvas
 * on the same object. Handle picks the handler, testing for a world-space canvas before the scale
 * mode. Setters only store values, so a changed setting reaches the canvas at the next Handle.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

float CanvasScaler::ScaleFor(float w, float h) const {
  // Keeps zero and negative sizes out of the divisions and logarithms below.
  if (reference_.x <= 0.0f || reference_.y <= 0.0f || w <= 0.0f || h <= 0.0f) return constant_ > 0.0f ? constant_ : 1.0f;
  const float sw = w / reference_.x, sh = h / reference_.y;
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      const float logW = std::log2(sw), logH = std::log2(sh);
      // Mixing exponents lets opposite ratios cancel: ratios 2 and 0.5 at match 0.5 give 2^0 = 1,
      // where a plain average would give 1.25.
      return std::pow(2.0f, logW + (logH - logW) * std::clamp(match_, 0.0f, 1.0f));
    }
    // With ratios 2 and 1, Expand takes 1, so the whole reference area fits; Shrink takes 2, so
    // one axis shows less of it.
    case ScreenMatchMode::Expand: return std::min(sw, sh);
    case ScreenMatchMode::Shrink: return std::max(sw, sh);
  }
  return 0.0f;
}

void CanvasScaler::Handle() {
  if (!isActiveAndEnabled()) return;
  Canvas* c = GetComponent<Canvas>();
  if (!c) return;
  if (c->renderMode() == RenderMode::WorldSpace) {
    HandleWorldCanvas();
    return;
  }
  switch (mode_) {
    case ScaleMode::ConstantPixelSize: HandleConstantPixelSize(); break;
    case ScaleMode::ScaleWithScreenSize: HandleScaleWithScreenSize(); break;
    case ScaleMode::ConstantPhysicalSize: HandleConstantPhysicalSize(); break;
  }
}

void CanvasScaler::HandleWorldCanvas() {
  SetScaleFactor(dynamicPixelsPerUnit_);
  SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleConstantPixelSize() {
  SetScaleFactor(constant_ > 0.0f ? constant_ : 1.0f);
  SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleScaleWithScreenSize() {
  SetScaleFactor(ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
  SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

void CanvasScaler::HandleConstantPhysicalSize() {
  // A reported density of 0 counts as unknown.
  const float dpi = Screen::dpi() == 0.0f ? fallbackScreenDPI_ : Screen::dpi();
  float perInch = 1.0f;
  switch (physicalUnit_) {
    case Unit::Centimeters: perInch = 2.54f; break;
    case Unit::Millimeters: perInch = 25.4f; break;
    case Unit::Inches: perInch = 1.0f; break;
    case Unit::Points: perInch = 72.0f; break;
    case Unit::Picas: perInch = 6.0f; break;
  }
  SetScaleFactor(dpi / perInch);
  // With the default settings, Points gives 72 * 100 / 96 = 75.
  SetReferencePixelsPerUnit(defaultSpriteDPI_ != 0.0f ? perInch * referencePixelsPerUnit_ / defaultSpriteDPI_ : referencePixelsPerUnit_);
}

void CanvasScaler::SetScaleFactor(float scaleFactor) {
  if (Canvas* c = GetComponent<Canvas>()) c->scaleFactor(scaleFactor);
}

void CanvasScaler::EnabledChanged(bool nowEnabled) {
  // Enabling writes nothing here; the next Handle applies the settings. Handle skips a disabled
  // scaler, so it won't overwrite the reset below.
  if (nowEnabled) return;
  SetScaleFactor(1.0f);
  SetReferencePixelsPerUnit(100.0f);
}

}  // namespace engine

// Templates and scenes carry canvasscalers by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::CanvasScaler, "CanvasScaler");
