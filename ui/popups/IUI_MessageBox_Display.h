#pragma once
// A display that a message box can carry in its body.
#include "engine/object/Transform.h"

class IUI_MessageBox_Display {
 public:
  virtual ~IUI_MessageBox_Display() = default;
  // The animate flag is for displays that animate; a plain display ignores it.
  virtual void Show(bool show, bool animate) = 0;
  virtual void SetParent(engine::Transform* parent) = 0;
};
