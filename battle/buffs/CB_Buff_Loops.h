#pragma once
// The loop and grouping buffs: they hand their "Buff" tree on once per counted thing (buffs with
// an id, team members of a class or race, points of delay or of SP spent), or once as a group that
// may stay on the unit as a visible container. One small family, declared together.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_ForEachBuff : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ForEachBuff"; }
  void OnAttach() override;
};

// Hands the tree to each team member of a class (or race) when the game starts or is revived.
class CB_Buff_ForeachClassInTeam : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ForeachClassInTeam"; }
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }

 protected:
  virtual bool Matches(const CB_UnitObject& unit) const;
};

class CB_Buff_ForeachRaceInTeam : public CB_Buff_ForeachClassInTeam {
 public:
  std::string GetBuffClassName() const override { return "ForeachRaceInTeam"; }
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }

 protected:
  bool Matches(const CB_UnitObject& unit) const override;
};

class CB_Buff_ForeachDelayUsed : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ForeachDelayUsed"; }
  engine::IEnumerator OnSelfTurnEnd() override;
  bool IsCloneOnUnit(EUnitCloneMode) override { return false; }
};

class CB_Buff_ForeachSpUsed : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ForeachSpUsed"; }
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  bool IsCloneOnUnit(EUnitCloneMode) override { return false; }
};

class CB_Buff_Group : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Group"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override;
};

CLIENT_REGISTER_BUFF(CB_Buff_ForEachBuff, "ForEachBuff");
CLIENT_REGISTER_BUFF(CB_Buff_ForeachClassInTeam, "ForeachClassInTeam");
CLIENT_REGISTER_BUFF(CB_Buff_ForeachRaceInTeam, "ForeachRaceInTeam");
CLIENT_REGISTER_BUFF(CB_Buff_ForeachDelayUsed, "ForeachDelayUsed");
CLIENT_REGISTER_BUFF(CB_Buff_ForeachSpUsed, "ForeachSpUsed");
CLIENT_REGISTER_BUFF(CB_Buff_Group, "Group");
