/*
 * Keeps shader inputs for the whole process in one set of hash tables, a table per kind of value.
 * Values are keyed by the integer ids that Material gives for names, while keywords are kept by
 * their text. Setters write straight into a table; getters look up without inserting, so reading
 * an unset input returns a default and adds no entry. As each kind has its own table, one name can
 * hold a float, a vector and a texture at once.
 */
#include "engine/render/Shader.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/base/ResetRegistry.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

struct Globals {
  std::unordered_map<int32_t, Vector4> vectors;
  std::unordered_map<int32_t, float> floats;
  std::unordered_map<int32_t, int32_t> ints;
  std::unordered_map<int32_t, std::vector<Vector4>> arrays;
  std::unordered_set<std::string> keywords;
  // Bare pointers, so an entry here does not keep its render texture alive, unlike the shared
  // pointers in the two tables below.
  std::unordered_map<int32_t, RenderTexture*> textures;
  std::unordered_map<int32_t, std::shared_ptr<const Texture2D>> textures2D;
  std::unordered_map<int32_t, std::shared_ptr<const Texture3D>> textures3D;
};
// Built on the first call, so static initialisers in other files can use the tables whatever order
// they run in.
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

void Shader::SetGlobalInt(int32_t id, int32_t value) { globals().ints[id] = value; }
int32_t Shader::GetGlobalInt(int32_t id) {
  auto it = globals().ints.find(id);
  return it == globals().ints.end() ? 0 : it->second;
}

void Shader::SetGlobalVectorArray(int32_t id, const std::vector<Vector4>& values) {
  // Assigning into the kept vector reuses its storage: a per-frame publisher allocates nothing.
  globals().arrays[id].assign(values.begin(), values.end());
}
// The reference points into the table: a later set of the same id shows through it, and
// ResetGlobals ends its life. The shared empty vector lets an unset id return a reference without
// adding an entry.
const std::vector<Vector4>& Shader::GetGlobalVectorArray(int32_t id) {
  static const std::vector<Vector4> kEmpty;
  auto it = globals().arrays.find(id);
  return it == globals().arrays.end() ? kEmpty : it->second;
}

void Shader::SetGlobalTexture(int32_t id, RenderTexture* texture) { globals().textures[id] = texture; }
RenderTexture* Shader::GetGlobalTexture(int32_t id) {
  auto it = globals().textures.find(id);
  return it == globals().textures.end() ? nullptr : it->second;
}
// Looks only at the render texture table; a 2D or 3D texture published under the name does not
// count.
bool Shader::HasGlobalTexture(const std::string& name) { return globals().textures.count(PropertyToID(name)) != 0; }

void Shader::EnableKeyword(const std::string& keyword) { globals().keywords.insert(keyword); }
void Shader::DisableKeyword(const std::string& keyword) { globals().keywords.erase(keyword); }
bool Shader::IsKeywordEnabled(const std::string& keyword) { return globals().keywords.count(keyword) != 0; }

// Has to clear each table in Globals: one added there without a line here would carry its values
// past a reset.
void Shader::ResetGlobals() {
  globals().keywords.clear();
  globals().vectors.clear();
  globals().floats.clear();
  globals().ints.clear();
  globals().arrays.clear();
  globals().textures.clear();
  globals().textures2D.clear();
  globals().textures3D.clear();
}

// Null erases the entry instead of storing an empty pointer, so an entry in this table holds a
// real texture.
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<const Texture2D> texture) {
  if (texture)
    globals().textures2D[PropertyToID(name)] = std::move(texture);
  else
    globals().textures2D.erase(PropertyToID(name));
}
std::shared_ptr<const Texture2D> Shader::GetGlobalTexture2D(const std::string& name) {
  auto it = globals().textures2D.find(PropertyToID(name));
  return it == globals().textures2D.end() ? nullptr : it->second;
}
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<const Texture3D> texture) {
  if (texture)
    globals().textures3D[PropertyToID(name)] = std::move(texture);
  else
    globals().textures3D.erase(PropertyToID(name));
}
std::shared_ptr<const Texture3D> Shader::GetGlobalTexture3D(const std::string& name) {
  auto it = globals().textures3D.find(PropertyToID(name));
  return it == globals().textures3D.end() ? nullptr : it->second;
}

}  // namespace engine
