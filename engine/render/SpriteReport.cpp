/*
 * Logs a warning for a sprite that cannot be shown, once for each distinct message, by remembering
 * the lines already logged. Both public checks go through Once, and the registered reset empties
 * the memory.
 */
#include "engine/render/SpriteReport.h"

#include <set>
#include <string>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> names;
  return names;
}

const ResetRegistry::Registration kReset{"SpriteReport", [] { Reported().clear(); }};

void Once(std::string_view what, std::string_view name) {
  // The whole line is the key, so a name reported as not found can still be reported as having no
  // pixels.
  std::string line = std::string(what) + std::string(name);
  if (!Reported().insert(line).second) return;
  Debug::LogWarning(line);
}

}  // namespace

void SpriteReport::NotFound(std::string_view name) {
  if (!name.empty()) Once("Sprite not found: ", name);
}

void SpriteReport::CheckPixels(const std::shared_ptr<const Sprite>& sprite) {
  if (sprite && !sprite->texture) Once("Sprite has no pixels: ", sprite->name);
}

}  // namespace engine
