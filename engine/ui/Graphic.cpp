#include "engine/ui/Graphic.h"

#include <typeinfo>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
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
Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

}  // namespace engine

// Templates and scenes carry images by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Image, "Image");
// A scrolled list's viewport clips its rows.
CLIENT_REGISTER_COMPONENT_AS(engine::Mask, "Mask");
// A ribbon or a path joining UI elements.
CLIENT_REGISTER_COMPONENT_AS(engine::UILineRenderer, "UILineRenderer");
