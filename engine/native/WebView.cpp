/*
 * Reports the native view's size from two process-wide numbers, falling back to the screen's size.
 */
#include "engine/native/WebView.h"

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

int32_t g_nativeWidth = 0;
int32_t g_nativeHeight = 0;

void ResetNativeSize() { g_nativeWidth = g_nativeHeight = 0; }
const ResetRegistry::Registration kReset_WebView{"engine.WebView", &ResetNativeSize};

}  // namespace

void WebView::NativeScreenSize(int32_t& width, int32_t& height) {
  // Each side falls back alone: a stored 1080 by 0 gives width 1080 and the screen's height. Zero
  // or less means unset.
  width = g_nativeWidth > 0 ? g_nativeWidth : Screen::width();
  height = g_nativeHeight > 0 ? g_nativeHeight : Screen::height();
}

void WebView::SetNativeScreenSize(int32_t width, int32_t height) {
  g_nativeWidth = width;
  g_nativeHeight = height;
}

}  // namespace engine
