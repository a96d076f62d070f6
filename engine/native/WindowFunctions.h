#pragma once
// The desktop operating system's window functions: the active window, showing it minimised,
// maximised or restored, and moving and sizing it. Only Windows has them as the desktop edition
// uses them; on every other system the installed functions do nothing (and report no window), so
// the window buttons are harmless there.
#include <cstdint>
#include <memory>

namespace engine {

class WindowFunctions {
 public:
  using Handle = intptr_t;  // 0: no window
  struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  virtual ~WindowFunctions() = default;
  virtual Handle GetActiveWindow() { return 0; }
  virtual bool ShowWindow(Handle window, int32_t command) { return false; }
  virtual bool GetWindowRect(Handle window, Rect& rect) { return false; }
  virtual bool MoveWindow(Handle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    return false;
  }

  // The functions in use: the platform's, or what a test installs.
  static WindowFunctions& Current();
  static void Install(std::shared_ptr<WindowFunctions> functions);
};

}  // namespace engine
