/*
 * Checks the classification on a table of screens, then the caching against the engine's global
 * screen, which the second test changes and resets at its end.
 */
#include "core/device/DeviceTypeChecker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Screen.h"

namespace {

// A screen of the diagonal in inches and the aspect (long side over short side) at 400 dpi.
DeviceTypeChecker::ScreenMetrics Screen(double inches, double longSide, double shortSide) {
  double dpi = 400.0;
  // For 6 inches at 16:9 the diagonal is about 18.36 units, which gives 2092 by 1177 pixels.
  double diag = std::sqrt(longSide * longSide + shortSide * shortSide);
  return {static_cast<int32_t>(std::lround(inches * longSide / diag * dpi)),
          static_cast<int32_t>(std::lround(inches * shortSide / diag * dpi)), static_cast<float>(dpi)};
}

TEST(DeviceTypeCheckerTest, PhoneOrTablet) {
  struct Case {
    const char* name;
    DeviceTypeChecker::ScreenMetrics screen;
    DeviceType type;
  };
  // The 19.5:9 screen is above the 6.5-inch limit, but its aspect of about 2.17 makes it a phone.
  // The portrait tablet measures about 5.8 by 7.8 inches, a diagonal near 9.7 with an aspect of
  // 1.33, so neither phone rule applies.
  for (const auto& c : std::vector<Case>{
           {"6.0-inch 16:9", Screen(6.0, 16, 9), DeviceType::Phone},
           {"10-inch 4:3", Screen(10.0, 4, 3), DeviceType::Tablet},
           {"7-inch 19.5:9", Screen(7.0, 19.5, 9), DeviceType::Phone},
           {"6.5-inch limit", {2600, 0, 400.0f}, DeviceType::Phone},
           {"portrait tablet", {1536, 2048, 264.0f}, DeviceType::Tablet},
           {"unknown screen", {0, 0, 0.0f}, DeviceType::Phone},
       }) {
    EXPECT_EQ(DeviceTypeChecker::Classify(c.screen), c.type) << c.name;
  }
}

// The kept type is the engine screen's, read on the first query.
TEST(DeviceTypeCheckerTest, ReadsTheEngineScreenAndKeepsTheType) {
  auto set = [](const DeviceTypeChecker::ScreenMetrics& s) {
    engine::Screen::SetResolution(s.width, s.height);
    engine::Screen::dpi(s.dpi);
  };
  set({1536, 2048, 264.0f});
  DeviceTypeChecker::ClearDeviceTypeCache();
  EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), DeviceType::Tablet);
  set(Screen(6.0, 16, 9));
  // The screen is now a 6-inch phone, but the cached tablet answer stands until the cache is
  // cleared.
  EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), DeviceType::Tablet);
  DeviceTypeChecker::ClearDeviceTypeCache();
  EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), DeviceType::Phone);
  engine::Screen::ResetForTests();
  DeviceTypeChecker::ClearDeviceTypeCache();
}

}  // namespace
