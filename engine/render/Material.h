#pragma once
// A material as state: its name and the float and colour properties set on it, by property id.
// Nothing is drawn; a test or a later renderer reads what was set.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Math.h"

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void name(std::string value) { name_ = std::move(value); }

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
  bool HasProperty(int32_t id) const { return floats_.count(id) != 0 || colors_.count(id) != 0; }
  void SetColor(int32_t id, Color value) { colors_[id] = value; }
  Color GetColor(int32_t id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color::clear() : it->second;
  }

 private:
  std::string name_;
  std::unordered_map<int32_t, float> floats_;
  std::unordered_map<int32_t, Color> colors_;
};

}  // namespace engine
