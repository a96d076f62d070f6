#pragma once
// The UI toolkit's group opacity: one alpha over a whole object tree, whether the tree's
// controls are interactable and whether it takes pointer hits; optionally ignoring the groups above.
#include "engine/base/RecordFields.h"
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
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void ignoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  // Whether the groups on and above the object let its controls be used.
  static bool AllowsInteraction(const class GameObject* go);

  // What a template sets of a group.
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CanvasGroup, alpha_).Key("alpha"),
                      CLIENT_FIELD(CanvasGroup, interactable_).Key("interactable"),
                      CLIENT_FIELD(CanvasGroup, blocksRaycasts_).Key("blocksRaycasts")};
  }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
