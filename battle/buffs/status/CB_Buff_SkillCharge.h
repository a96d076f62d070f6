#pragma once
// One-shot buffs that fill (or drain) the charge of the owner's skills: "SkillCharge" by a fixed
// amount, to the skills of one action or to every skill of category SKILL; "SkillChargePercent" by
// a percentage of each skill's full cool-down. Both refresh the HUD, show the change over the unit
// and detach in their attach.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_SkillCharge : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "SkillCharge"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  // Whether the skill's action row exists and is of category SKILL.
  static bool IsSkillAction(const std::string& actionId);
};

class CB_Buff_SkillChargePercent : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "SkillChargePercent"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_SkillCharge, "SkillCharge");
CLIENT_REGISTER_BUFF(CB_Buff_SkillChargePercent, "SkillChargePercent");
