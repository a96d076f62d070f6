#pragma once
// A renderer of a scene object as state: whether it draws and the material it draws with. As in
// engines, `material()` gives the renderer its own copy of the shared material on first use, so a
// change made through it never reaches the other renderers that share the original.
#include <memory>

#include "engine/object/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void sharedMaterial(std::shared_ptr<Material> value) {
    sharedMaterial_ = std::move(value);
    ownsMaterial_ = false;
  }
  // The renderer's own material (a copy of the shared one, made once); null without a material.
  const std::shared_ptr<Material>& material() {
    if (sharedMaterial_ && !ownsMaterial_) {
      sharedMaterial_ = std::make_shared<Material>(*sharedMaterial_);
      ownsMaterial_ = true;
    }
    return sharedMaterial_;
  }

 private:
  std::shared_ptr<Material> sharedMaterial_;
  bool ownsMaterial_ = false;
};

// The renderer of a mesh object (a 3D weapon, a scene prop).
class MeshRenderer : public Cloneable<MeshRenderer, Renderer> {};

}  // namespace engine
