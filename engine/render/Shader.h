#pragma once
// Shader inputs shared by every material (global vectors and floats), as state: what the game sets
// is read back by the game and its tests; no shader runs.
#include <cstdint>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class Shader {
 public:
  // The same ids as the materials' property ids.
  static int32_t PropertyToID(const std::string& name);

  static void SetGlobalVector(int32_t id, Vector4 value);
  static void SetGlobalVector(const std::string& name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
  // Zero when never set.
  static Vector4 GetGlobalVector(int32_t id);
  static Vector4 GetGlobalVector(const std::string& name) { return GetGlobalVector(PropertyToID(name)); }

  static void SetGlobalFloat(int32_t id, float value);
  static void SetGlobalFloat(const std::string& name, float value) { SetGlobalFloat(PropertyToID(name), value); }
  // 0 when never set.
  static float GetGlobalFloat(int32_t id);
  static float GetGlobalFloat(const std::string& name) { return GetGlobalFloat(PropertyToID(name)); }

  // Forgets every global value (between tests).
  static void ResetGlobals();
};

}  // namespace engine
