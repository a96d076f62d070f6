#pragma once
// The weapon panel: name, description, weapon card, usable classes and an ordinary or personal
// base of one weapon action. The panel keeps what it shows as state.
#include <memory>
#include <string>

#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/object/MonoBehaviour.h"

class CWeaponDescription : public engine::Cloneable<CWeaponDescription, engine::MonoBehaviour> {
 public:
  // Fills the panel from the action; a missing action is logged and leaves it as it was.
  void SetWeapon(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality);

  const std::string& ActionId() const { return actionId_; }
  EWeaponQuality Quality() const { return quality_; }
  // The unit whose personal weapon it is; empty for an ordinary weapon.
  const std::string& OwnerUnitId() const { return ownerUnitId_; }

 private:
  std::string actionId_;
  EWeaponQuality quality_ = EWeaponQuality::NONE;
  std::string ownerUnitId_;
};
