#pragma once
// A sprite drawn in a 2D or 3D scene (not on a canvas): its sprite, tint, drawn size and how it
// reacts to sprite masks. State only; nothing is drawn.
#include <cstdint>
#include <memory>

#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteMaskInteraction : int32_t { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

class SpriteRenderer : public Cloneable<SpriteRenderer, Behaviour> {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void sprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void color(Color c) { color_ = c; }
  // The drawn size in world units (used by sliced and tiled sprites).
  Vector2 size() const { return size_; }
  void size(Vector2 s) { size_ = s; }
  SpriteMaskInteraction maskInteraction() const { return maskInteraction_; }
  void maskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }

 private:
  std::shared_ptr<const Sprite> sprite_;
  Color color_ = Color::white();
  Vector2 size_{1.0f, 1.0f};
  SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

}  // namespace engine

CLIENT_ENUM(engine::SpriteMaskInteraction, None, VisibleInsideMask, VisibleOutsideMask);
