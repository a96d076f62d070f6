#pragma once
// A sprite drawn in a 2D or 3D scene (not on a canvas): its sprite, tint, drawn size (in world
// units, times the object's scale, centred on the object), sorting order and how it reacts to
// sprite masks. The cameras draw it as its texture's colour (white without one) times its tint,
// the texture read through its material's main texture offset and scale when it has a material.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteReport.h"

namespace engine {

class Material;

enum class SpriteMaskInteraction : int32_t { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
// Simple stretches the whole sprite; Sliced keeps the sprite's border edges at their own size and
// stretches only the middle.
enum class SpriteDrawMode : int32_t { Simple = 0, Sliced = 1 };

class SpriteRenderer : public Cloneable<SpriteRenderer, Behaviour> {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  // A sprite without pixels is reported (once a name): it would show as a flat block.
  void sprite(std::shared_ptr<const Sprite> s) {
    SpriteReport::CheckPixels(s);
    sprite_ = std::move(s);
  }
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  // The drawn size in world units (used by sliced and tiled sprites).
  Vector2 size() const { return size_; }
  void size(Vector2 s) { size_ = s; }
  SpriteDrawMode drawMode() const { return drawMode_; }
  void drawMode(SpriteDrawMode m) { drawMode_ = m; }
  // The edges of the sprite kept unstretched when drawn sliced, in texture pixels: left, bottom,
  // right, top (a template gives them as a list of four numbers; missing ones are 0).
  Vector4 border() const {
    const auto at = [this](size_t i) { return i < border_.size() ? border_[i] : 0.0f; };
    return {at(0), at(1), at(2), at(3)};
  }
  void border(Vector4 b) { border_ = {b.x, b.y, b.z, b.w}; }
  SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
  void maskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }
  // Renderers of a higher order draw over those of a lower one; within an order the nearer over.
  int32_t sortingOrder() const { return sortingOrder_; }
  void sortingOrder(int32_t value) { sortingOrder_ = value; }
  // The material it draws with (none: the plain sprite pass), shared with whoever set it.
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void sharedMaterial(std::shared_ptr<Material> value) { sharedMaterial_ = std::move(value); }

  // What a template sets of a sprite renderer (the sprite comes from the code that shows it).
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteRenderer, color_).Key("color"), CLIENT_FIELD(SpriteRenderer, size_).Key("size"),
                             CLIENT_FIELD(SpriteRenderer, drawMode_).Key("drawMode"), CLIENT_FIELD(SpriteRenderer, border_).Key("border"),
                             CLIENT_FIELD(SpriteRenderer, sortingOrder_).Key("sortingOrder")};
  }

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::white();
  Vector2 size_{1.0f, 1.0f};
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  std::vector<float> border_;
  SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
  int32_t sortingOrder_ = 0;
  std::shared_ptr<Material> sharedMaterial_;
};

}  // namespace engine

CLIENT_ENUM(engine::SpriteMaskInteraction, None, VisibleInsideMask, VisibleOutsideMask);
CLIENT_ENUM(engine::SpriteDrawMode, Simple, Sliced);
