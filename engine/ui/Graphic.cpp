#include "engine/ui/Graphic.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UILineRenderer.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

const std::shared_ptr<Material>& Graphic::defaultMaterial() {
  static const std::shared_ptr<Material> material = std::make_shared<Material>("Default UI Material");
  return material;
}

RectTransform* Graphic::rectTransform() const {
  // Asked for on every drawn element each frame: a transform of that very class needs no walk of
  // the class tree.
  Transform* t = transform();
  if (t && &typeid(*t) == &typeid(RectTransform)) return static_cast<RectTransform*>(t);
  return dynamic_cast<RectTransform*>(t);
}
Canvas* Graphic::canvas() const {
  // The nearest canvas on the object or above it, as GetComponentInParent finds it. Asked by
  // texts as they lay out, it meets classes whose failed casts the engine's general type test
  // often forgets: whether a class is a canvas is kept here per type record instead.
  thread_local std::unordered_map<const std::type_info*, bool> isCanvas;
  for (const GameObject* go = gameObject(); go;) {
    for (const auto& owned : go->components()) {
      Component* c = owned.get();
      if (!c) continue;
      const std::type_info& type = typeid(*c);
      if (&type == &typeid(Canvas)) return static_cast<Canvas*>(c);
      auto [it, added] = isCanvas.try_emplace(&type, false);
      if (added) it->second = dynamic_cast<Canvas*>(c) != nullptr;
      if (it->second) return dynamic_cast<Canvas*>(c);
    }
    const Transform* parent = go->transform()->parent();
    go = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace engine

// Templates and scenes carry images by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Image, "Image");
// A scrolled list's viewport clips its rows.
CLIENT_REGISTER_COMPONENT_AS(engine::Mask, "Mask");
// A ribbon or a path joining UI elements.
CLIENT_REGISTER_COMPONENT_AS(engine::UILineRenderer, "UILineRenderer");
