#pragma once
// What the presentation buffs ask of a unit's view beside its turns: its voice lines, its model,
// its animator's override clips and poses, and what is attached at the parts of its model. The
// view room's handle answers it; a view without a model (or a battle without views) does nothing.
// The battle logic reaches it from the unit's view with a cast, so a view need not offer it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/EnumNames.h"

namespace engine {
class GameObject;
class ObjectTemplate;
struct AudioClip;
}  // namespace engine

class IB_UnitView;

class IB_UnitLook {
 public:
  enum class EPose : int32_t { IDLE = 0, DAMAGE = 1, DEAD = 2 };

  virtual ~IB_UnitLook() = default;
  // Plays a voice line of the unit, replacing one that still plays on it.
  virtual void PlayVoice(const std::shared_ptr<const engine::AudioClip>& clip) = 0;
  // Makes the unit's model from the template (a null template: the view decides what it shows).
  virtual void SpawnUnitModel(const std::shared_ptr<engine::ObjectTemplate>& prefab) = 0;
  // Stores an override clip of the model's animator under the key (none removes the key's
  // override), rebuilding the override set at once with resetAnimator.
  virtual void SetAnimationClip(const std::string& key, const std::optional<std::string>& clip, bool resetAnimator) = 0;
  // Puts the model into a pose: its idle, its damage reaction without a hit, or its death.
  virtual void PlayPose(EPose pose) = 0;
  // The object attached at a part of the model (the unit hierarchy's part number), or none.
  virtual engine::GameObject* GetAttachment(int32_t part) const = 0;

  // The look of a view, or null when it offers none.
  static IB_UnitLook* Of(const std::shared_ptr<IB_UnitView>& view);
};

CLIENT_ENUM(IB_UnitLook::EPose, IDLE, DAMAGE, DEAD);
