#pragma once
// Helpers of the desktop edition's window over the system's window functions
// (engine/native/WindowFunctions.h). The window always keeps its frame: the frameless and framed
// modes change nothing, so framed stays true.
#include <cstdint>

#include "engine/native/WindowFunctions.h"

class BorderlessWindow {
 public:
  static constexpr int32_t GWL_STYLE = -16;
  static constexpr int32_t SW_MINIMIZE = 6;
  static constexpr int32_t SW_MAXIMIZE = 3;
  static constexpr int32_t SW_RESTORE = 9;
  static constexpr uint32_t WS_VISIBLE = 0x10000000u, WS_POPUP = 0x80000000u, WS_BORDER = 0x00800000u,
                            WS_OVERLAPPED = 0x00000000u, WS_CAPTION = 0x00C00000u, WS_SYSMENU = 0x00080000u,
                            WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u, WS_MAXIMIZEBOX = 0x00010000u,
                            WS_OVERLAPPEDWINDOW = 0x00CF0000u;
  static constexpr intptr_t HWND_BOTTOM = 1, HWND_TOP = 0, HWND_TOPMOST = -1, HWND_NOTOPMOST = -2;
  static constexpr uint32_t SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
                            SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
                            SWP_HIDEWINDOW = 0x0080;
  using WinRect = engine::WindowFunctions::Rect;

  inline static bool framed = true;

  static void InitializeOnLoad() {}
  static void SetFramelessWindow(int32_t width, int32_t height) {}
  static void SetFramedWindow(int32_t width, int32_t height, bool fullScreen = false) {}
  static void MinimizeWindow();
  static void MaximizeWindow();
  static void RestoreWindow();
  // Moves the window by the offset (truncated toward zero; pointer y grows upwards, screen y
  // downwards) and gives it the new outer size, without a repaint.
  static void MoveWindowPos(float offsetX, float offsetY, int32_t newWidth, int32_t newHeight);
};
