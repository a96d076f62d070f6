#pragma once
// The one log line of a sprite that a view asked for and could not show: not found in the content,
// or found without pixels of its own (a rectangle over no picture). Each name is reported once a
// run, so a page that redraws its list does not repeat it; a sprite view that is handed nothing
// for a name the content should hold reports it here.
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteReport {
 public:
  // Logs "Sprite not found: NAME" (a warning) the first time the name is reported.
  static void NotFound(std::string_view name);
  // Logs "Sprite has no pixels: NAME" the first time a sprite of that name without a picture is
  // given to a view; a sprite with pixels (or none at all) logs nothing.
  static void CheckPixels(const std::shared_ptr<const Sprite>& sprite);
};

}  // namespace engine
