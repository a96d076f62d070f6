#include "graphics/settings/QvScreenResolution.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/base/ResetRegistry.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

namespace {
int32_t g_screenOriginalWidthPixelCount = -1;
int32_t g_screenOriginalHeightPixelCount = -1;
const engine::ResetRegistry::Registration kReset_QvScreenResolution{"QvScreenResolution", &QvScreenResolution::ResetForTests};

void ReadPhysicalSizeOnce() {
  if (g_screenOriginalWidthPixelCount >= 0) return;
  g_screenOriginalWidthPixelCount = engine::Screen::width();
  g_screenOriginalHeightPixelCount = engine::Screen::height();
}
}  // namespace

int32_t QvScreenResolution::screenPhysicalWidthPixelCount() {
  ReadPhysicalSizeOnce();
  return g_screenOriginalWidthPixelCount;
}

int32_t QvScreenResolution::screenPhysicalHeightPixelCount() {
  ReadPhysicalSizeOnce();
  return g_screenOriginalHeightPixelCount;
}

void QvScreenResolution::SetResolution(int32_t width, int32_t height, bool) {
  ReadPhysicalSizeOnce();
  if (Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType == "Metal" || Qv_GraphicsSettingForPlayer::isEmulator())
    return;
  // Never below 1080 lines at 16:9 (taller on a narrower screen), nor above the physical size.
  const int32_t physicalW = std::max(1, g_screenOriginalWidthPixelCount);
  const int32_t physicalH = std::max(1, g_screenOriginalHeightPixelCount);
  const float aspect = static_cast<float>(physicalW) / static_cast<float>(physicalH);
  const int32_t floorH =
      std::min(physicalH, static_cast<int32_t>(std::lround(1080.0f * std::max(1.0f, 1.7777778f / aspect))));
  if (height < floorH) {
    height = floorH;
    width = static_cast<int32_t>(aspect * static_cast<float>(height));
  }
  width = std::clamp(width, 1, physicalW);
  height = std::clamp(height, 1, physicalH);
  if (width == engine::Screen::width() && height == engine::Screen::height()) return;
  engine::Screen::SetResolution(width, height);
}

void QvScreenResolution::ResetForTests() {
  g_screenOriginalWidthPixelCount = -1;
  g_screenOriginalHeightPixelCount = -1;
}
