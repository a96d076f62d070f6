#pragma once
// One chargeable skill of a unit: its charge rises per tick up to its maximum and the skill is
// ready once the charge reaches its full cooldown.
#include <cstdint>
#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "data/CActionReader.h"

class CB_Skill {
 public:
  int32_t MaxCharge = -1;
  int32_t FullCoolDown = 0;
  std::string Actionid;
  std::string SkillName;
  EWeaponQuality Quality = EWeaponQuality::NORMAL;
  std::shared_ptr<CSON> Param = std::make_shared<CSON>();

  int32_t Charge() const { return charge_; }
  // Stored clamped to 0..MaxCharge.
  void Charge(int32_t value) {
    if (value > MaxCharge) value = MaxCharge;
    if (value < 0) value = 0;
    charge_ = value;
  }
  bool ChargeComplete() const { return charge_ >= FullCoolDown; }

 private:
  int32_t charge_ = 0;
};
