#pragma once
// Sets its canvas's scale factor from the screen: constant, or scaled from a reference resolution
// matching the width, the height or a mix of both (in log space).
#include <cstdint>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"

namespace engine {

class CanvasScaler : public Cloneable<CanvasScaler, Behaviour> {
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  ScaleMode uiScaleMode() const { return mode_; }
  void uiScaleMode(ScaleMode m) { mode_ = m; }
  Vector2 referenceResolution() const { return reference_; }
  void referenceResolution(Vector2 r) { reference_ = r; }
  float matchWidthOrHeight() const { return match_; }
  void matchWidthOrHeight(float m) { match_ = m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m); }
  float scaleFactor() const { return constant_; }
  void scaleFactor(float s) { constant_ = s; }

  // The scale factor for a screen of that size.
  float ScaleFor(float screenWidth, float screenHeight) const;
  // Writes the scale factor to the canvas of the object (the layout pass calls this).
  void Handle();

  // What a template sets of a scaler.
  static constexpr auto Fields() {
    return std::tuple{CLIENT_FIELD(CanvasScaler, mode_).Key("uiScaleMode"),
                      CLIENT_FIELD(CanvasScaler, reference_).Key("referenceResolution"),
                      CLIENT_FIELD(CanvasScaler, match_).Key("matchWidthOrHeight"),
                      CLIENT_FIELD(CanvasScaler, constant_).Key("scaleFactor")};
  }

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  Vector2 reference_{800.0f, 600.0f};
  float match_ = 0.0f;
  float constant_ = 1.0f;
};

}  // namespace engine

CLIENT_ENUM(engine::CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize);
