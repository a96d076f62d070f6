/*
 * Finds the size by falling through three sources: the activity's content view, the installed
 * callback, then the engine's current screen.
 */
#include "core/device/NativeUtils.h"

#include <exception>

#include "core/base/CLog.h"
#include "engine/app/Screen.h"
#include "engine/native/AndroidActivity.h"

namespace {
// A function-local static is built on first use, so the callback can be set at any point of
// start-up.
NativeUtils::PhysicalScreenSize& PhysicalSize() {
  static NativeUtils::PhysicalScreenSize size;
  return size;
}
}  // namespace

void NativeUtils::SetPhysicalScreenSize(PhysicalScreenSize size) { PhysicalSize() = std::move(size); }

std::pair<int32_t, int32_t> NativeUtils::GetNativeScreenSize() {
  engine::AndroidActivity& activity = engine::AndroidActivity::Current();
  if (activity.HasActivity()) {
    try {
      const auto view = activity.GetViewSize(engine::AndroidActivity::kContentViewId);
      if (view.width != 0 && view.height != 0) return {view.width, view.height};
    } catch (const std::exception& e) {
      CLog::Exception(e);
    }
  }
  // An empty std::function tests false; calling it would throw.
  if (PhysicalSize()) return PhysicalSize()();
  return {engine::Screen::width(), engine::Screen::height()};
}
