#pragma once
// Collecting the sequences of an authored template and placing copies of it at a unit or at a
// field position, started for a driver. The action animation and the general buff place every
// sequence copy through these.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/animation/CB_AnimationSequence.h"
#include "core/math/CGridVector.h"

namespace engine {
class GameObject;
class ObjectTemplate;
}  // namespace engine

// One sequence of a template, read from the template's own stored component (nothing is placed to
// read it); the template stays alive as long as the entry.
struct CB_SequenceTemplate {
  std::shared_ptr<engine::ObjectTemplate> asset;
  const CB_AnimationSequence* sequence = nullptr;
  // Its place among the root's sequences.
  size_t rank = 0;

  explicit operator bool() const { return asset && sequence; }
  const CB_AnimationSequence* operator->() const { return sequence; }
};

class CB_AnimationSequenceUtility {
 public:
  // The sequences of the groups' sub-templates first (in component and list order, recursively),
  // then the template's own. A group that includes a template already on the way is refused
  // (logged), so a self-including group ends.
  static std::vector<CB_SequenceTemplate> LoadAnimationSequence(const std::shared_ptr<engine::ObjectTemplate>& tpl);
  // The template of that id among the built-in resources and the loaded bundles, or null.
  static std::shared_ptr<engine::ObjectTemplate> FindTemplate(const std::string& id);

  // A copy at the unit (its body part or its view), turned like the acting unit and started for
  // the driver; returns the started sequence, or null when the copy has none of the template's
  // phase (the copy then stays and runs nothing).
  static CB_AnimationSequence* SpawnSequenceAtUnit(const CB_DriverPtr& driver,
                                                   const std::shared_ptr<CB_UnitObject>& unit,
                                                   const CB_SequenceTemplate& tpl, float rootScale);
  // A copy at a field position, started for the driver through its first sequence.
  static CB_AnimationSequence* SpawnSequenceAt(const CB_DriverPtr& driver, CGridVector position,
                                               const CB_SequenceTemplate& tpl);

 private:
  static void Collect(const std::shared_ptr<engine::ObjectTemplate>& tpl, std::unordered_set<const void*>& path,
                      std::vector<CB_SequenceTemplate>& out);
};
