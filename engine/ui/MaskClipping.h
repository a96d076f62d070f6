#pragma once
// Which graphics are culled and which a mask clips. A culled graphic is neither drawn nor hit by
// the pointer; a mask's clipping list names the graphics it clips. Lists that keep many graphics
// under one mask (a card's two faces) cull the face that is not shown, so it costs nothing.
#include <cstdint>

namespace engine {

class Graphic;
class Mask;

class MaskClipping {
 public:
  static void SetCulled(const Graphic* graphic, bool culled);
  static bool IsCulled(const Graphic* graphic);
  // Adds the graphic to the mask's clipping list, or takes it out.
  static void Register(const Mask* mask, const Graphic* graphic);
  static void Unregister(const Mask* mask, const Graphic* graphic);
  static bool IsRegistered(const Mask* mask, const Graphic* graphic);
  static void Reset();
};

}  // namespace engine
