#pragma once
// The UI toolkit's group opacity: one alpha over a whole object tree, and whether the tree takes
// pointer input.
#include "engine/object/Behaviour.h"

namespace engine {

class CanvasGroup : public Cloneable<CanvasGroup, Behaviour> {
 public:
  float alpha() const { return alpha_; }
  void alpha(float value) { alpha_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
  bool interactable() const { return interactable_; }
  void interactable(bool value) { interactable_ = value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void blocksRaycasts(bool value) { blocksRaycasts_ = value; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace engine
