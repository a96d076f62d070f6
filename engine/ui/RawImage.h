#pragma once
// A UI element that draws a texture or a render texture (or, without one, its colour) over its
// rectangle.
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Cloneable<RawImage, Graphic> {
 public:
  // What a template sets of a texture image (the texture comes from the code that shows it).
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(RawImage, color_).Key("color"), CLIENT_FIELD(RawImage, raycastTarget_).Key("raycastTarget")};
  }
  const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
  void texture(std::shared_ptr<const Texture2D> t) { texture_ = std::move(t); }
  // A render texture shown instead of the texture (a camera's picture); the code that set it
  // takes it away before it gives the texture back.
  RenderTexture* renderTexture() const { return renderTexture_; }
  void renderTexture(RenderTexture* t);
  Rect uvRect() const { return uvRect_; }
  void uvRect(Rect r) { uvRect_ = r; }

 private:
  std::shared_ptr<const Texture2D> texture_;
  RenderTexture* renderTexture_ = nullptr;
  Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
