#pragma once
// Marks the image of its object as one that keeps its sprite's aspect: the sprite is drawn as
// large as fits and centred in the element's rectangle (an icon), rather than stretched over it
// (a panel). The press area stays the whole rectangle.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"

namespace engine {

class PreserveAspect : public Cloneable<PreserveAspect, Behaviour> {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }

  // Where the image's sprite is drawn inside its element's rectangle `r`.
  static Rect DrawnRect(const Image& image, const Rect& r) {
    const auto& sprite = image.sprite();
    if (!sprite || sprite->rect.width <= 0.0f || sprite->rect.height <= 0.0f || r.width <= 0.0f || r.height <= 0.0f)
      return r;
    const auto* keep = image.gameObject() ? image.gameObject()->GetComponent<PreserveAspect>() : nullptr;
    if (!keep || !keep->enabled()) return r;
    const float aspect = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      return Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
    }
    const float h = r.width / aspect;
    return Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
  }
};

}  // namespace engine
