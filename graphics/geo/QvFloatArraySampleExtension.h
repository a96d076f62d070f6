#pragma once
// Reads a table of floats at a normalised position, interpolating between neighbouring entries.
#include <vector>

class QvFloatArraySampleExtension {
 public:
  // 0 (with an error logged) for an empty table; the ends hold outside 0..1.
  static float Sample(const std::vector<float>& floatArray, float t);
};
