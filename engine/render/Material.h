#pragma once
// A material as state: its name, its named colour, vector and float inputs and its keywords. No
// shader runs; what the game sets can be read back by the game and its tests.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string name = "") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetVector(const std::string& property, Vector4 value) { vectors_[property] = value; }
  Vector4 GetVector(const std::string& property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4() : it->second;
  }
  bool HasProperty(const std::string& property) const {
    return vectors_.count(property) != 0 || floats_.count(property) != 0;
  }
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }

 private:
  std::string name_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, float> floats_;
  std::set<std::string> keywords_;
};

// What the open scenes are lit and backed with: the sky material (none by default).
class RenderSettings {
 public:
  static const std::shared_ptr<Material>& skybox();
  static void skybox(std::shared_ptr<Material> material);
};

}  // namespace engine
