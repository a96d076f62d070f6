#pragma once
// Base of the UI elements that draw: a colour and whether the element takes pointer hits. The
// element's rectangle comes from its rectangle transform through the canvas layout.
#include <functional>
#include <memory>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  virtual Color color() const { return color_; }
  virtual void color(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void raycastTarget(bool value) { raycastTarget_ = value; }

  // The material the element draws with: the one set on it, else the default UI material that
  // every element without its own shares. A copied element shares its original's material until
  // it is given its own.
  const std::shared_ptr<Material>& material() const { return material_ ? material_ : defaultMaterial(); }
  void material(std::shared_ptr<Material> value) { material_ = std::move(value); }
  // Whether a material of its own was set.
  bool hasOwnMaterial() const { return material_ != nullptr; }
  static const std::shared_ptr<Material>& defaultMaterial();

  RectTransform* rectTransform() const;
  // The nearest canvas on or above this object, or null.
  Canvas* canvas() const;
  // Whether the element draws anything (a hit box only catches hits).
  virtual bool drawsGeometry() const { return true; }

  // Told whenever what the element draws changed (its text, for a text); handlers run in the
  // order they were added and may change the element again.
  int RegisterDirtyVerticesCallback(std::function<void()> handler) {
    return dirtyVertices_.event.Add(std::move(handler));
  }
  void UnregisterDirtyVerticesCallback(int id) { dirtyVertices_.event.Remove(id); }
  void SetVerticesDirty() { dirtyVertices_.event.Invoke(); }

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;

 private:
  std::shared_ptr<Material> material_;
  // A copy of the element (an instantiated template) starts without listeners: they belong to the
  // components around the original.
  struct Listeners {
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }
    Event<> event;
  };
  Listeners dirtyVertices_;
};

}  // namespace engine
