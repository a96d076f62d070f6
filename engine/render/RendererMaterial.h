#pragma once
// The material a template gives the renderer beside it: its name, keywords and textures by
// property. The engine has no material assets, so a template describes the material in place; it
// is made when the object wakes and set as the renderer's shared material, unless code set one
// first. Copies of the template each get their own.
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {

class RendererMaterial : public MonoBehaviour {
 public:
  struct TextureSlot {
    std::string property;
    std::string texture;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(TextureSlot, property), CLIENT_FIELD(TextureSlot, texture)};
    }
  };
  std::string materialName;
  std::vector<std::string> keywords;
  std::vector<TextureSlot> textures;

  // Gives the renderer on this object the described material when it has none.
  void Apply();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RendererMaterial, materialName).Key("name"),
                             CLIENT_FIELD(RendererMaterial, keywords), CLIENT_FIELD(RendererMaterial, textures)};
  }

 protected:
  void Awake() override { Apply(); }
};

}  // namespace engine
