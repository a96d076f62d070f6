#pragma once
// Sets its canvas's scale factor: for world-space canvases from the dynamic pixels per unit; else
// constant, scaled from a reference resolution (matching the width, the height or a mix of both in
// log space, or expanding or shrinking to fit), or from the screen's physical size. Each mode's
// handler ends in SetScaleFactor, which a derived scaler may adjust.
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"

namespace engine {

class CanvasScaler : public Cloneable<CanvasScaler, Behaviour> {
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
  enum class Unit : int32_t { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

  ScaleMode uiScaleMode() const { return mode_; }
  void uiScaleMode(ScaleMode m) { mode_ = m; }
  Vector2 referenceResolution() const { return reference_; }
  void referenceResolution(Vector2 r) { reference_ = r; }
  ScreenMatchMode screenMatchMode() const { return matchMode_; }
  void screenMatchMode(ScreenMatchMode m) { matchMode_ = m; }
  float matchWidthOrHeight() const { return match_; }
  void matchWidthOrHeight(float m) { match_ = m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m); }
  float scaleFactor() const { return constant_; }
  void scaleFactor(float s) { constant_ = s; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
  float dynamicPixelsPerUnit() const { return dynamicPixelsPerUnit_; }
  void dynamicPixelsPerUnit(float v) { dynamicPixelsPerUnit_ = v; }
  Unit physicalUnit() const { return physicalUnit_; }
  void physicalUnit(Unit u) { physicalUnit_ = u; }
  float fallbackScreenDPI() const { return fallbackScreenDPI_; }
  void fallbackScreenDPI(float v) { fallbackScreenDPI_ = v; }
  float defaultSpriteDPI() const { return defaultSpriteDPI_; }
  void defaultSpriteDPI(float v) { defaultSpriteDPI_ = v; }
  // The pixels per unit that sprites are measured against, as the last handler set it.
  float canvasReferencePixelsPerUnit() const { return appliedReferencePixelsPerUnit_; }

  // The scale factor for a screen of that size in the reference-resolution mode.
  float ScaleFor(float screenWidth, float screenHeight) const;
  // Runs the handler of the canvas's render mode and scale mode (the layout pass calls this).
  virtual void Handle();

  // What a template sets of a scaler.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CanvasScaler, mode_).Key("uiScaleMode"),
                      CLIENT_FIELD(CanvasScaler, reference_).Key("referenceResolution"),
                      CLIENT_FIELD(CanvasScaler, match_).Key("matchWidthOrHeight"),
                      CLIENT_FIELD(CanvasScaler, constant_).Key("scaleFactor")};
  }

 protected:
  // Disabled, the canvas goes back to a factor of 1 (a derived scaler may still adjust it).
  void EnabledChanged(bool nowEnabled) override;
  virtual void HandleWorldCanvas();
  virtual void HandleConstantPixelSize();
  virtual void HandleScaleWithScreenSize();
  virtual void HandleConstantPhysicalSize();
  // Writes the factor to the canvas of the object.
  virtual void SetScaleFactor(float scaleFactor);
  void SetReferencePixelsPerUnit(float value) { appliedReferencePixelsPerUnit_ = value; }

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  Vector2 reference_{800.0f, 600.0f};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float constant_ = 1.0f;
  float referencePixelsPerUnit_ = 100.0f;
  float dynamicPixelsPerUnit_ = 1.0f;
  Unit physicalUnit_ = Unit::Points;
  float fallbackScreenDPI_ = 96.0f;
  float defaultSpriteDPI_ = 96.0f;
  float appliedReferencePixelsPerUnit_ = 100.0f;
};

}  // namespace engine

CLIENT_ENUM(engine::CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize);
