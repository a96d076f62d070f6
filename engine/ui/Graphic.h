#pragma once
// Base of the UI elements that draw: a colour and whether the element takes pointer hits. The
// element's rectangle comes from its rectangle transform through the canvas layout.
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  virtual Color color() const { return color_; }
  virtual void color(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool value) { raycastTarget_ = value; }

  RectTransform* rectTransform() const;
  // The nearest canvas on or above this object, or null.
  Canvas* canvas() const;
  // Whether the element draws anything (a hit box only catches hits).
  virtual bool drawsGeometry() const { return true; }

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
};

}  // namespace engine
