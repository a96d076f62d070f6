#pragma once
// The screen's physical size, read once before the game first changes the screen resolution, so
// that later code can still ask for the device's real size; and the screen-size request.
#include <cstdint>

class QvScreenResolution {
 public:
  // The size read first (the first call reads it).
  static int32_t screenPhysicalWidthPixelCount();
  static int32_t screenPhysicalHeightPixelCount();
  // Asks for a screen size; nothing on Metal or on an emulator, never below 1080 lines at 16:9
  // (or the physical height when smaller) and never larger than the physical size.
  static void SetResolution(int32_t width, int32_t height, bool fullScreen);
  static void ResetForTests();
};
