#pragma once
// Buffs that steer target choice. "BeingTargetScore" changes the score with which other units
// (enemies, allies or both) rate its owner as a target; "BeingTaunt" makes its owner rate the
// buff's caster higher, and with a positive delta obliges the player to pick a target.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_BeingTargetScore : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "BeingTargetScore"; }
  float OnBeingTargetScore(const UnitPtr& targeter, float score) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || (cloneMode == EUnitCloneMode::ANIMATION && IsBuffCategory());
  }
};

class CB_Buff_BeingTaunt : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "BeingTaunt"; }
  void OnAttach() override;
  float OnGetEnemyTargetScore(const UnitPtr& unitObject, float score) override;
  void OnGetStatus(CSON::Element& output) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_BeingTargetScore, "BeingTargetScore");
CLIENT_REGISTER_BUFF(CB_Buff_BeingTaunt, "BeingTaunt");
