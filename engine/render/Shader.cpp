#include "engine/render/Shader.h"

#include <unordered_map>

#include "engine/base/ResetRegistry.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

struct Globals {
  std::unordered_map<int32_t, Vector4> vectors;
  std::unordered_map<int32_t, float> floats;
};
Globals& globals() {
  static Globals g;
  return g;
}
const ResetRegistry::Registration kReset_Shader{"Shader globals", &Shader::ResetGlobals};

}  // namespace

int32_t Shader::PropertyToID(const std::string& name) { return Material::PropertyToID(name); }

void Shader::SetGlobalVector(int32_t id, Vector4 value) { globals().vectors[id] = value; }
Vector4 Shader::GetGlobalVector(int32_t id) {
  auto it = globals().vectors.find(id);
  return it == globals().vectors.end() ? Vector4() : it->second;
}

void Shader::SetGlobalFloat(int32_t id, float value) { globals().floats[id] = value; }
float Shader::GetGlobalFloat(int32_t id) {
  auto it = globals().floats.find(id);
  return it == globals().floats.end() ? 0.0f : it->second;
}

void Shader::ResetGlobals() {
  globals().vectors.clear();
  globals().floats.clear();
}

}  // namespace engine
