#pragma once
// The size of the Android activity's content view, which the native web views are laid over.
#include <cstdint>
#include <functional>
#include <utility>

class NativeUtils {
 public:
  // (width, height) in pixels of the content view. When a side reads 0, or the view cannot be
  // read (logged as an exception), the physical screen size in pixels. Without an Android
  // activity (every desktop player) there is no content view to ask: the physical size as well.
  static std::pair<int32_t, int32_t> GetNativeScreenSize();

  // The physical screen size in pixels: the graphics settings read it before the game first
  // changes the resolution, and the composition root installs that reading. Without it the
  // screen's present size stands in.
  using PhysicalScreenSize = std::function<std::pair<int32_t, int32_t>()>;
  static void SetPhysicalScreenSize(PhysicalScreenSize size);
};
