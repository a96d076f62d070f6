#pragma once
// A sprite: a named rectangle of a texture (the texture may be absent in headless content).
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Sprite {
  std::string name;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  std::shared_ptr<const Texture2D> texture;
};

}  // namespace engine
