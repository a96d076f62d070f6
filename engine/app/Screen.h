#pragma once
// Screen facts: pixel size, dots per inch, safe area, orientation and the sleep time-out. The
// client sets them from its window (or options); tests set them directly.
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

enum class ScreenOrientation : int32_t {
  Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5,
};

class Screen {
 public:
  static constexpr int32_t NeverSleep = -1;
  static constexpr int32_t SystemSetting = -2;
  static int32_t sleepTimeout();
  static void sleepTimeout(int32_t value);

  // The screen's size in pixels; 720 × 1280 until set.
  static int32_t width();
  static int32_t height();
  // Also resets the safe area to the whole screen.
  static void SetResolution(int32_t width, int32_t height);
  // Whether the window covers the whole display (a desktop window); true until set.
  static bool fullScreen();
  static void fullScreen(bool value);
  // Dots per inch as the device reports them; 0 when unknown.
  static float dpi();
  static void dpi(float value);
  // The part of the screen not covered by notches or rounded corners, in pixels from the bottom left.
  static Rect safeArea();
  static void SetSafeArea(Rect area);
  static ScreenOrientation orientation();
  static void orientation(ScreenOrientation value);

  // Restores the defaults above (tests).
  static void ResetForTests();
};

}  // namespace engine
