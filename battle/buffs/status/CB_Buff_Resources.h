#pragma once
// Buffs on a unit's resources. "Stamina" turns the stamina level a player's unit brings into the
// battle into a multiplier on chosen stats and fills its hit points; "StackableResources" is a
// stack counter that buffs of the same id add to (or take from) between a minimum and a maximum,
// setting off its children when it reaches the maximum; "ResetMoveCount" gives the owner back the
// move of its current turn.
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Stamina : public CB_Buff_General {
 public:
  // The multiplier: 100 until the first attach, then the fraction the stamina level selects.
  float percent = 100.0f;

  std::string GetBuffClassName() const override { return "Stamina"; }
  int32_t Priority() const override { return -100; }
  // A copy made from saved parameters (a resume, a preview copy) takes the saved multiplier.
  void OnSetup() override;
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }
  void OnGetState() override;
  void OnResumeState() override;

 private:
  std::vector<std::string> EffectStat() const { return ParamStrings("EffectStat"); }
};

class CB_Buff_StackableResources : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StackableResources"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  std::shared_ptr<CIcon> GetIcon() override;
  std::optional<std::string> GetDescText() override;

  int32_t Stack() const { return ParamInt("Stack", 1); }
  int32_t MinStack() const { return ParamInt("MinStack", 0); }
  int32_t MaxStack() const { return ParamInt("MaxStack", 1); }
  int32_t StackPriority() const { return ParamInt("Priority", 0); }

 private:
  void SetStack(int32_t value);
  void PlayStack(int32_t count) { SpawnEffect("Stack" + std::to_string(count)); }
};

class CB_Buff_ResetMoveCount : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ResetMoveCount"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Stamina, "Stamina");
CLIENT_REGISTER_BUFF(CB_Buff_StackableResources, "StackableResources");
CLIENT_REGISTER_BUFF(CB_Buff_ResetMoveCount, "ResetMoveCount");
