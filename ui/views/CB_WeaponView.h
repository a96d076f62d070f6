#pragma once
// The weapon card: icon, quality mark, cost and damage number of one weapon action. The card keeps
// what it shows as state.
#include <cstdint>
#include <memory>
#include <string>

#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/object/MonoBehaviour.h"

class CB_WeaponView : public engine::Cloneable<CB_WeaponView, engine::MonoBehaviour> {
 public:
  // Sets the card from the action (icon when asked, quality, cost) and hides the damage number; a
  // missing action is logged and changes nothing.
  void GeneralSet(const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality, bool setIcon = true);
  // Shows or hides the damage number (hidden while the damage is 0).
  void ShowDamageNumber(bool show);
  virtual void ShowWeaponQuality(bool show);

  const std::string& ActionId() const { return actionId_; }
  const std::string& IconAssetId() const { return iconAssetId_; }
  EWeaponQuality Quality() const { return quality_; }
  int32_t Cost() const { return cost_; }
  int32_t Damage = 0;
  bool IsDamageNumberShown() const { return damageShown_ && Damage != 0; }
  bool IsWeaponQualityShown() const { return qualityShown_; }

 private:
  std::string actionId_;
  std::string iconAssetId_;
  EWeaponQuality quality_ = EWeaponQuality::NONE;
  int32_t cost_ = 0;
  bool damageShown_ = true;
  bool qualityShown_ = true;
};
