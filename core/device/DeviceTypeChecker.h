#pragma once
// Phone or tablet, from the screen's aspect and diagonal, computed once and kept.
#include <cstdint>
#include <optional>

enum class DeviceType : int32_t { Tablet = 0, Phone = 1, PC = 2, Unknown = 3 };

class DeviceTypeChecker {
 public:
  struct ScreenMetrics {
    int32_t width = 0;
    int32_t height = 0;
    float dpi = 0.0f;
  };
  // The type of the engine's screen (its width, height and dots per inch), computed on the first
  // query and kept.
  static DeviceType GetDeviceType();
  static void ClearDeviceTypeCache();
  // Phone when the diagonal is at most 6.5 inches or the aspect at least 2 (or not a number).
  static DeviceType Classify(const ScreenMetrics& screen);

 private:
  static inline std::optional<DeviceType> _deviceType;
};
