#pragma once
// A material a template gives the renderer beside it: its name, shader, keywords, its colour
// ("_Color", left unset while white) and textures by property (each with where it is read from:
// offset and scale), and the renderer's material slot it fills
// (the first by default; one component per slot). The engine has no material assets, so a
// template describes the material in place; it is made when the object wakes and set in its slot,
// unless code set one there first. Copies of the template each get their own.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class RendererMaterial : public MonoBehaviour {
 public:
  struct TextureSlot {
    std::string property;
    std::string texture;
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(TextureSlot, property), CLIENT_FIELD(TextureSlot, texture),
                               CLIENT_FIELD(TextureSlot, offset), CLIENT_FIELD(TextureSlot, scale)};
    }
  };
  std::string materialName;
  // The shader by name (empty: the engine's default).
  std::string shader;
  int32_t slot = 0;
  std::vector<std::string> keywords;
  std::vector<TextureSlot> textures;
  Color color = Color::white();

  // Gives the renderer on this object the described material when its slot has none.
  void Apply();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RendererMaterial, materialName).Key("name"),
                             CLIENT_FIELD(RendererMaterial, keywords), CLIENT_FIELD(RendererMaterial, textures),
                             CLIENT_FIELD(RendererMaterial, slot), CLIENT_FIELD(RendererMaterial, shader),
                             CLIENT_FIELD(RendererMaterial, color)};
  }

 protected:
  void Awake() override { Apply(); }
};

}  // namespace engine
