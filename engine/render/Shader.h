#pragma once
// Shader inputs shared by every material (global vectors, floats and render textures), as state: what the game sets
// is read back by the game and its tests; no shader runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class RenderTexture;
class Texture2D;
class Texture3D;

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

  static void SetGlobalInt(int32_t id, int32_t value);
  static void SetGlobalInt(const std::string& name, int32_t value) { SetGlobalInt(PropertyToID(name), value); }
  // 0 when never set.
  static int32_t GetGlobalInt(int32_t id);
  static int32_t GetGlobalInt(const std::string& name) { return GetGlobalInt(PropertyToID(name)); }

  // A global array of vectors; the values are copied.
  static void SetGlobalVectorArray(int32_t id, const std::vector<Vector4>& values);
  static void SetGlobalVectorArray(const std::string& name, const std::vector<Vector4>& values) {
    SetGlobalVectorArray(PropertyToID(name), values);
  }
  // Empty when never set.
  static const std::vector<Vector4>& GetGlobalVectorArray(int32_t id);
  static const std::vector<Vector4>& GetGlobalVectorArray(const std::string& name) {
    return GetGlobalVectorArray(PropertyToID(name));
  }

  // A render texture every material can read (not owned: the code that publishes it takes it away
  // before the texture goes); null when never set.
  static void SetGlobalTexture(int32_t id, RenderTexture* texture);
  static void SetGlobalTexture(const std::string& name, RenderTexture* texture) { SetGlobalTexture(PropertyToID(name), texture); }
  static RenderTexture* GetGlobalTexture(int32_t id);
  static RenderTexture* GetGlobalTexture(const std::string& name) { return GetGlobalTexture(PropertyToID(name)); }
  static bool HasGlobalTexture(const std::string& name);
  // Imported and built textures every material can read, kept alive while published (null
  // unpublishes); null when never set.
  static void SetGlobalTexture(const std::string& name, std::shared_ptr<const Texture2D> texture);
  static std::shared_ptr<const Texture2D> GetGlobalTexture2D(const std::string& name);
  static void SetGlobalTexture(const std::string& name, std::shared_ptr<const Texture3D> texture);
  static std::shared_ptr<const Texture3D> GetGlobalTexture3D(const std::string& name);

  // Global keywords: the shader variants every material draws with; off until enabled.
  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);

  // Forgets every global value (between tests).
  static void ResetGlobals();
};

}  // namespace engine
