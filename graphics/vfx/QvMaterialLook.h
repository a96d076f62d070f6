#pragma once
// A material as effect templates author it: its name, its main texture and the float and colour
// properties it starts with. Make gives a fresh material of that state each time, so a step that
// animates its copy never touches another step's.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Material.h"

struct QvMaterialLook {
  struct FloatProperty {
    std::string name;
    float value = 0.0f;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(FloatProperty, name), CLIENT_FIELD(FloatProperty, value)}; }
  };
  struct ColorProperty {
    std::string name;
    engine::Color value = engine::Color::white();
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(ColorProperty, name), CLIENT_FIELD(ColorProperty, value)}; }
  };
  // Empty: no material.
  std::string name;
  std::string mainTexture;
  std::vector<FloatProperty> floats;
  std::vector<ColorProperty> colors;

  bool empty() const { return name.empty(); }
  // The material it describes; null when it names none.
  std::shared_ptr<engine::Material> Make() const {
    if (empty()) return nullptr;
    auto m = std::make_shared<engine::Material>(name);
    if (!mainTexture.empty()) m->SetTexture("_MainTex", mainTexture);
    for (const auto& f : floats) m->SetFloat(f.name, f.value);
    for (const auto& c : colors) m->SetColor(engine::Material::PropertyToID(c.name), c.value);
    return m;
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvMaterialLook, name), CLIENT_FIELD(QvMaterialLook, mainTexture),
                      CLIENT_FIELD(QvMaterialLook, floats), CLIENT_FIELD(QvMaterialLook, colors)};
  }
};
