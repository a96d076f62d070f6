#pragma once
// A surface colour lookup of the scenery or the characters: a strip of N tiles of N × N blended
// from the identity toward the strip by a share into an N³ volume, with the scale and offset the
// shaders sample it at and the keyword that turns the correction on. Without a strip or with a
// share of 0 or less the lookup is released: the strip is forgotten and the volume dropped.
#include <memory>
#include <string>

namespace engine {
class Texture2D;
class Texture3D;
}  // namespace engine

struct QvSurfaceColorLut {
  std::shared_ptr<const engine::Texture2D> strip;
  float usePercentage = 0.0f;
  std::shared_ptr<engine::Texture3D> converted;

  // The names it publishes under; alwaysToggleKeyword switches the keyword on every evaluation,
  // otherwise only when its state differs.
  struct Names {
    const char* keyword;
    const char* scale;
    const char* offset;
    bool alwaysToggleKeyword;
    // The volume's own name (none: not published).
    const char* texture = nullptr;
  };
  void Evaluate(const Names& names);
};
