#pragma once
// The screen's physical size, read once before the game first changes the screen resolution, so
// that later code can still ask for the device's real size; and the screen-size request.
#include <cstdint>

class QvScreenResolution {
 public:
  // The size read first (the first call reads it).
  static int32_t screenPhysicalWidthPixelCount();
  static int32_t screenPhysicalHeightPixelCount();
  // Width over height of the kept size (1 for a size without height).
  static float screenPhysicalAspectRatio();
  // Keep the screen's size now, each side only when it is not kept yet.
  static void cacheScreenPhysicalInfoIfNotExist();
  static void cacheScreenOriginalWidthIfNotExist();
  static void cacheScreenOriginalHeightIfNotExist();
  // Asks for a screen size: at least the screen's shape at 1080 lines (1920 wide, taller on a
  // screen narrower than 16:9, wider on a wider one) and at least the size asked, but never more
  // than the physical size; nothing on Metal or on an emulator.
  static void SetResolution(int32_t width, int32_t height, bool fullScreen);
  static void ResetForTests();
};
