/*
 * Classifies a screen by its size in inches and its shape, and keeps the first answer, so a later
 * resolution change counts for nothing until the cache is cleared.
 */
#include "core/device/DeviceTypeChecker.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"

DeviceType DeviceTypeChecker::Classify(const ScreenMetrics& s) {
  const float w = static_cast<float>(s.width);
  const float h = static_cast<float>(s.height);
  const float aspect = std::max(w, h) / std::min(w, h);
  const float wi = w / s.dpi;
  const float hi = h / s.dpi;
  const float diagonal = std::sqrt(wi * wi + hi * hi);
  // An all-zero screen makes both aspect and diagonal 0/0, and a comparison with NaN is false, so
  // the isnan test is what returns Phone there.
  if (diagonal <= 6.5f || aspect >= 2.0f || std::isnan(aspect)) return DeviceType::Phone;
  return DeviceType::Tablet;
}

DeviceType DeviceTypeChecker::GetDeviceType() {
  if (!_deviceType) _deviceType = Classify({engine::Screen::width(), engine::Screen::height(), engine::Screen::dpi()});
  return *_deviceType;
}

void DeviceTypeChecker::ClearDeviceTypeCache() { _deviceType.reset(); }
