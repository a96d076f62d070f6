#pragma once
// A material as state: its name, the float, colour, vector and matrix inputs set on it (by property name
// or by the id of that name), its keywords and where each texture is read from (offset and scale). No shader runs; what the game sets can be read
// back by the game and its tests.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Math.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }

  // The order this material draws in among the others; -1 (the default) keeps its shader's own.
  int32_t renderQueue() const { return renderQueue_; }
  void renderQueue(int32_t value) { renderQueue_ = value; }

  // The id of a property name: the same name gives the same id for the whole process.
  static int32_t PropertyToID(const std::string& property);

  void SetFloat(int32_t id, float value) { floats_[id] = value; }
  void SetFloat(const std::string& property, float value) { SetFloat(PropertyToID(property), value); }
  // The property's value, 0 when it was never set.
  float GetFloat(int32_t id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
  }
  float GetFloat(const std::string& property) const { return GetFloat(PropertyToID(property)); }

  void SetColor(int32_t id, Color value) { colors_[id] = value; }
  // Clear when it was never set.
  Color GetColor(int32_t id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color::clear() : it->second;
  }

  void SetVector(int32_t id, Vector4 value) { vectors_[id] = value; }
  void SetVector(const std::string& property, Vector4 value) { SetVector(PropertyToID(property), value); }
  // Zero when it was never set.
  Vector4 GetVector(int32_t id) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? Vector4() : it->second;
  }
  Vector4 GetVector(const std::string& property) const { return GetVector(PropertyToID(property)); }

  void SetMatrix(int32_t id, const Matrix4x4& value) { matrices_[id] = value; }
  void SetMatrix(const std::string& property, const Matrix4x4& value) { SetMatrix(PropertyToID(property), value); }
  // The identity when it was never set.
  Matrix4x4 GetMatrix(int32_t id) const {
    auto it = matrices_.find(id);
    return it == matrices_.end() ? Matrix4x4::identity() : it->second;
  }
  Matrix4x4 GetMatrix(const std::string& property) const { return GetMatrix(PropertyToID(property)); }

  bool HasProperty(int32_t id) const {
    return floats_.count(id) != 0 || colors_.count(id) != 0 || vectors_.count(id) != 0 || matrices_.count(id) != 0;
  }
  bool HasProperty(const std::string& property) const { return HasProperty(PropertyToID(property)); }

  // Keywords are looked up by their text as given: switching one on or off that is already so
  // makes no copy of it (animations set theirs every frame).
  void EnableKeyword(std::string_view keyword) {
    if (keywords_.find(keyword) == keywords_.end()) keywords_.emplace(keyword);
  }
  void DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
  }
  bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

  // Texture properties, by the id of the texture they hold (empty when unset).
  void SetTexture(const std::string& property, std::string texture) { textures_[PropertyToID(property)] = std::move(texture); }
  std::string GetTexture(const std::string& property) const { return GetTexture(PropertyToID(property)); }
  // By the property's id: no look-up of the name, no copy of the texture's id.
  void SetTexture(int32_t id, const std::string& texture) { textures_[id] = texture; }
  const std::string& GetTexture(int32_t id) const {
    static const std::string none;
    auto it = textures_.find(id);
    return it == textures_.end() ? none : it->second;
  }
  // Where a texture property is read from: uv × scale + offset. Both are kept in the property's
  // "<name>_ST" vector (scale in x and y, offset in z and w), the vector shaders read, so code that
  // sets that vector and code that sets the offset see the same values. Never set: scale (1, 1)
  // and offset (0, 0).
  Vector4 GetTextureScaleOffset(const std::string& property) const {
    auto it = vectors_.find(ScaleOffsetId(property));
    return it == vectors_.end() ? Vector4(1.0f, 1.0f, 0.0f, 0.0f) : it->second;
  }
  Vector2 GetTextureOffset(const std::string& property) const {
    const Vector4 st = GetTextureScaleOffset(property);
    return {st.z, st.w};
  }
  void SetTextureOffset(const std::string& property, Vector2 offset) {
    const Vector4 st = GetTextureScaleOffset(property);
    vectors_[ScaleOffsetId(property)] = Vector4(st.x, st.y, offset.x, offset.y);
  }
  Vector2 GetTextureScale(const std::string& property) const {
    const Vector4 st = GetTextureScaleOffset(property);
    return {st.x, st.y};
  }
  void SetTextureScale(const std::string& property, Vector2 scale) {
    const Vector4 st = GetTextureScaleOffset(property);
    vectors_[ScaleOffsetId(property)] = Vector4(scale.x, scale.y, st.z, st.w);
  }
  // Of the main texture, "_MainTex".
  Vector2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void mainTextureOffset(Vector2 offset) { SetTextureOffset(kMainTex, offset); }
  Vector2 mainTextureScale() const { return GetTextureScale(kMainTex); }
  void mainTextureScale(Vector2 scale) { SetTextureScale(kMainTex, scale); }
  static constexpr const char* kMainTex = "_MainTex";

  // The shader the material draws with, by its name (empty: a plain copy). It is kept with the
  // texture names under a slot no shader property uses.
  std::string shaderName() const {
    auto it = textures_.find(ShaderSlot());
    return it == textures_.end() ? std::string() : it->second;
  }
  void shaderName(std::string value) { textures_[ShaderSlot()] = std::move(value); }

 private:
  int32_t renderQueue_ = -1;
  static int32_t ScaleOffsetId(const std::string& property) { return PropertyToID(property + "_ST"); }
  static int32_t ShaderSlot() {
    static const int32_t slot = PropertyToID("<shader>");
    return slot;
  }
  std::string name_;
  std::unordered_map<int32_t, float> floats_;
  std::unordered_map<int32_t, Color> colors_;
  std::unordered_map<int32_t, Vector4> vectors_;
  std::unordered_map<int32_t, Matrix4x4> matrices_;
  std::set<std::string, std::less<>> keywords_;
  std::unordered_map<int32_t, std::string> textures_;
};

// What the open scenes are lit and backed with: the sky material (none by default).
class RenderSettings {
 public:
  static const std::shared_ptr<Material>& skybox();
  static void skybox(std::shared_ptr<Material> material);
};

}  // namespace engine
