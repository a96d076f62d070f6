/*
 * Decides whether an object's controls may be used by walking from it up through its parents until
 * an enabled group settles it; a null object is allowed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/object/GameObject.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      // Asked before ignoreParentGroups, so a group cut off from its parents can still refuse.
      if (!g->interactable()) return false;
      if (g->ignoreParentGroups()) return true;
    }
  }
  return true;
}

}  // namespace engine

// Templates and scenes carry canvasgroups by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::CanvasGroup, "CanvasGroup");
