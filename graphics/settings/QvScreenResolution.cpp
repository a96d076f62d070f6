/*
 * Keeps the first screen size it sees and measures every later size request against it. The two
 * kept numbers are shared by all callers, and each is read at most once until a reset. Reading
 * them after the screen has been resized would make the smaller size pass for the physical one, so
 * SetResolution takes them before it changes anything.
 */
#include "graphics/settings/QvScreenResolution.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Screen.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {
// Below 0 means not read yet; a real 0 counts as read and is kept.
int32_t g_screenOriginalWidthPixelCount = -1;
int32_t g_screenOriginalHeightPixelCount = -1;
const engine::ResetRegistry::Registration kReset_QvScreenResolution{"QvScreenResolution", &QvScreenResolution::ResetForTests};

void ReadPhysicalSizeOnce() { QvScreenResolution::cacheScreenPhysicalInfoIfNotExist(); }
}  // namespace

void QvScreenResolution::cacheScreenOriginalWidthIfNotExist() {
  // Just the first call stores anything, so later resolution changes cannot alter the kept width.
  if (g_screenOriginalWidthPixelCount < 0) g_screenOriginalWidthPixelCount = engine::Screen::width();
}

void QvScreenResolution::cacheScreenOriginalHeightIfNotExist() {
  if (g_screenOriginalHeightPixelCount < 0) g_screenOriginalHeightPixelCount = engine::Screen::height();
}

void QvScreenResolution::cacheScreenPhysicalInfoIfNotExist() {
  cacheScreenOriginalWidthIfNotExist();
  cacheScreenOriginalHeightIfNotExist();
}

int32_t QvScreenResolution::screenPhysicalWidthPixelCount() {
  cacheScreenOriginalWidthIfNotExist();
  return g_screenOriginalWidthPixelCount;
}

int32_t QvScreenResolution::screenPhysicalHeightPixelCount() {
  cacheScreenOriginalHeightIfNotExist();
  return g_screenOriginalHeightPixelCount;
}

float QvScreenResolution::screenPhysicalAspectRatio() {
  const int32_t h = screenPhysicalHeightPixelCount();
  const int32_t w = screenPhysicalWidthPixelCount();
  return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

void QvScreenResolution::SetResolution(int32_t width, int32_t height, bool fullScreen) {
  // The lines below use the two globals directly, so they have to be filled by now.
  ReadPhysicalSizeOnce();
  // At least the 1080-line picture of the screen's shape (widened, or taller on a narrower screen
  // than 16:9), at least what was asked, and never more than the screen has.
  const float physicalW = static_cast<float>(g_screenOriginalWidthPixelCount);
  const float physicalH = static_cast<float>(g_screenOriginalHeightPixelCount);
  const float ratio = physicalH > 0.0f ? physicalW / physicalH : 1.7777778f;
  const float a = ratio / 1.7777778f;
  float w = 1920.0f, h = 1080.0f;
  // A 2048x1536 screen has a = 0.75, so h becomes 1440 and w stays 1920. A 2400x1080 screen has a
  // = 1.25, so w becomes 2400 and h stays 1080.
  if (ratio < 16.0f / 9.0f)
    h = 1080.0f / a;
  else
    w = 1920.0f * a;
  w = std::min(std::max(w, static_cast<float>(width)), physicalW);
  h = std::min(std::max(h, static_cast<float>(height)), physicalH);
  if (Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType == "Metal" || Qv_GraphicsSettingForPlayer::isEmulator())
    return;
  // Rounding up cannot pass the physical size, which is a whole number; at least 1 keeps a screen
  // without size valid.
  const int32_t outW = std::max(1, static_cast<int32_t>(std::ceil(w)));
  const int32_t outH = std::max(1, static_cast<int32_t>(std::ceil(h)));
  // An unchanged size is not asked for again, but the full-screen flag is still set.
  if (outW != engine::Screen::width() || outH != engine::Screen::height()) engine::Screen::SetResolution(outW, outH);
  engine::Screen::fullScreen(fullScreen);
  engine::Debug::Log("[debug]screen physical resolution = " + std::to_string(g_screenOriginalWidthPixelCount) + "x" +
                     std::to_string(g_screenOriginalHeightPixelCount));
  engine::Debug::Log("[debug]set resolution = " + std::to_string(outW) + "x" + std::to_string(outH));
}

void QvScreenResolution::ResetForTests() {
  g_screenOriginalWidthPixelCount = -1;
  g_screenOriginalHeightPixelCount = -1;
}
