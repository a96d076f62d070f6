#pragma once
// The player's game settings that the UI follows: the reduced UI scale.
#include "engine/base/Event.h"

class CPlayerSetting_GameSetting {
 public:
  // Whether the UI is drawn smaller (group "GameSetting", key "ReduceUIScale", device scope).
  static bool ReduceUIScale();
  // Raises OnUIScaleChanged with the new factor when the value changes.
  static void ReduceUIScale(bool on);
  // 0.8 while the reduced UI scale is on, else 1.
  static float UIScaleFactor();
  static engine::Event<float>& OnUIScaleChanged();
};
