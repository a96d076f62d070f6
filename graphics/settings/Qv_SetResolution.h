#pragma once
// Test controls of the screen's size and the main picture's scale, bound to UI controls: the
// screen is scaled from the size it had when the component started.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class Qv_SetResolution : public engine::MonoBehaviour {
 public:
  struct Resolution {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 60;
  };
  Resolution originalResolution;

  // The screen at that share of its starting size (truncated), through the game's screen rule.
  void SetResolution(float scaleToOriginal);
  // The share by a control's index: 1 → 0.833, 2 → 0.666, 3 → 0.5, any other → 1.
  void SetResolution(int32_t UIInput);
  void SetMainRTResolutionIfPostProcess(float scaleToScreenSize);
  void SetMainRTCopy_ResolutionIfPostProcess(float scaleToScreenSize);

  static constexpr auto Fields() { return record::FieldList{}; }

 protected:
  void Start() override;
};

// A test control that holds the engine's target frame rate.
class Qv_SetTargetFPS : public engine::MonoBehaviour {
 public:
  int32_t targetFrameRate = 60;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Qv_SetTargetFPS, targetFrameRate)}; }

 protected:
  void Update() override;
};
