/*
 * Scales the position to the table's index range and blends the two entries around it. For five
 * entries, 0.3 gives 1.2: entry 1 plus 0.2 of the step to entry 2.
 */
#include "graphics/geo/QvFloatArraySampleExtension.h"

#include <cmath>

#include "engine/base/Debug.h"

float QvFloatArraySampleExtension::Sample(const std::vector<float>& floatArray, float t) {
  if (floatArray.empty()) {
    engine::Debug::LogError("Unable to sample array - it has no elements");
    return 0.0f;
  }
  if (floatArray.size() == 1) return floatArray.front();
  const float x = static_cast<float>(floatArray.size() - 1) * t;
  // Compared as floats first, so a huge or NaN position cannot overflow the index.
  const float hi = std::floor(x + 1.0f);
  // Position 1 ends here too: with five entries the upper index would be 5. NaN fails the
  // comparison and reads the last entry.
  if (!(hi < static_cast<float>(floatArray.size()))) return floatArray.back();
  const float lo = std::floor(x);
  if (lo < 0.0f) return floatArray.front();
  const size_t l = static_cast<size_t>(lo), h = static_cast<size_t>(hi);
  float f = x - lo;
  f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
  return floatArray[l] + f * (floatArray[h] - floatArray[l]);
}
