#pragma once
// The unit thumbnail of a page's template: an object holding "Base" (the rarity's ground, with its
// sprite assigner), "Icon", "Frame" with "R3".."R5", "Class" (a class icon), "Stars" with
// "Star0".."Star4" and, where the page shows one, "Stamina". Each copy of a template's entry points
// its thumbnail at its own parts.
#include <string>

#include "ui/views/CUnitThumbView.h"

namespace engine {
class Transform;
}

struct UnitThumbParts {
  // The thumbnail on the object at the path below root, its parts bound; the frame counts as the
  // frame of that size. None when the template lacks the object.
  static CUnitThumbView* Bind(engine::Transform* root, const std::string& path, CUnitThumbView::EFrameSize frame);
};
