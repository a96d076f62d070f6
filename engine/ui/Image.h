#pragma once
// A UI image: a sprite drawn over the element's rectangle in the element's colour.
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteReport.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Cloneable<Image, Graphic> {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  // A sprite without pixels is reported (once a name): it would show as a flat block.
  void sprite(std::shared_ptr<const Sprite> s) {
    SpriteReport::CheckPixels(s);
    sprite_ = std::move(s);
  }
  // 0..1 share of the image shown (progress bars).
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float v) { fillAmount_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

  // What a template sets of an image (the sprite comes from the code that shows it).
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Image, color_).Key("color"), CLIENT_FIELD(Image, raycastTarget_).Key("raycastTarget"),
                      CLIENT_FIELD(Image, fillAmount_).Key("fillAmount")};
  }

 private:
  std::shared_ptr<const Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
