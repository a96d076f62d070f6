#pragma once
// A UI image: a sprite drawn over the element's rectangle in the element's colour.
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteReport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"

namespace engine {

class Image : public Cloneable<Image, Graphic> {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  // A sprite without pixels is reported (once a name): it would show as a flat block.
  void sprite(std::shared_ptr<const Sprite> s) {
    SpriteReport::CheckPixels(s);
    sprite_ = std::move(s);
  }
  // 0..1 share of the image shown: a bar from its origin side (from the left unless the method
  // and origin say otherwise), or a sweep round a corner, an edge's middle or the centre (dials).
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float v) { fillAmount_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  ImageFillMethod fillMethod() const { return fillMethod_; }
  void fillMethod(ImageFillMethod m) { fillMethod_ = m; }
  // The origin's number for the method (ImageFill.h lists them).
  int32_t fillOrigin() const { return fillOrigin_; }
  void fillOrigin(int32_t o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void fillClockwise(bool c) { fillClockwise_ = c; }
  ImageFill fill() const { return ImageFill{fillMethod_, fillOrigin_, fillClockwise_, fillAmount_}; }

  // What a template sets of an image (the sprite comes from the code that shows it).
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Image, color_).Key("color"), CLIENT_FIELD(Image, raycastTarget_).Key("raycastTarget"),
                      CLIENT_FIELD(Image, fillAmount_).Key("fillAmount"), CLIENT_FIELD(Image, fillMethod_).Key("fillMethod"),
                      CLIENT_FIELD(Image, fillOrigin_).Key("fillOrigin"), CLIENT_FIELD(Image, fillClockwise_).Key("fillClockwise")};
  }

 private:
  std::shared_ptr<const Sprite> sprite_;
  float fillAmount_ = 1.0f;
  ImageFillMethod fillMethod_ = ImageFillMethod::Horizontal;
  int32_t fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

}  // namespace engine
