#pragma once
// Clips the descendants of its object to the object's rectangle, for drawing and pointer hits.
#include "engine/object/Behaviour.h"

namespace engine {

class Mask : public Cloneable<Mask, Behaviour> {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void showMaskGraphic(bool value) { showMaskGraphic_ = value; }

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
