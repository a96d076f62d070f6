#pragma once
// How the presentation hears of a hit in the true world: the damage code calls the relay after a
// unit's hit points changed and every buff heard of it, before a killing blow's death. The view
// room sets it when it installs its views (the target's view plays the hit); unset, nothing hears.
#include <functional>
#include <memory>

class CB_UnitObject;
struct CB_DamageInfo;

struct CB_UnitHitRelay {
  using Listener = std::function<void(const std::shared_ptr<CB_UnitObject>& target,
                                      const std::shared_ptr<CB_UnitObject>& damager, const CB_DamageInfo& info)>;
  static Listener& OnAfterBeingDamage();
};
