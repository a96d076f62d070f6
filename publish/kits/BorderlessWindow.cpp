/*
 * Forwards window commands to the currently installed window functions, looking up the active
 * window anew at each call, so no handle is kept between calls.
 */
#include "publish/kits/BorderlessWindow.h"

#include "engine/base/ResetRegistry.h"

namespace {
engine::WindowFunctions& W() { return engine::WindowFunctions::Current(); }
const engine::ResetRegistry::Registration kReset_BorderlessWindow{"BorderlessWindow", [] { BorderlessWindow::framed = true; }};
}  // namespace

void BorderlessWindow::MinimizeWindow() { W().ShowWindow(W().GetActiveWindow(), SW_MINIMIZE); }
void BorderlessWindow::MaximizeWindow() { W().ShowWindow(W().GetActiveWindow(), SW_MAXIMIZE); }
void BorderlessWindow::RestoreWindow() { W().ShowWindow(W().GetActiveWindow(), SW_RESTORE); }

void BorderlessWindow::MoveWindowPos(float offsetX, float offsetY, int32_t newWidth, int32_t newHeight) {
  engine::WindowFunctions::Handle window = W().GetActiveWindow();
  WinRect rect;
  // Without a rectangle there is no corner to offset from, so the window is left alone.
  if (!W().GetWindowRect(window, rect)) return;
  // Subtracting turns upward pointer movement into a smaller screen y: a top of 50 and an offset
  // of 5 give 45.
  W().MoveWindow(window, rect.left + static_cast<int32_t>(offsetX), rect.top - static_cast<int32_t>(offsetY), newWidth,
                 newHeight, false);
}
