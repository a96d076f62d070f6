#pragma once
// The base of UI controls: interactable when its own flag and every canvas group above allow it.
#include "engine/object/MonoBehaviour.h"

namespace engine {

class Selectable : public MonoBehaviour {
 public:
  bool interactable() const { return interactable_; }
  void interactable(bool value) { interactable_ = value; }
  bool IsInteractable() const;

 private:
  bool interactable_ = true;
};

}  // namespace engine
