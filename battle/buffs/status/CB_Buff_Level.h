#pragma once
// Rebuilding a unit at another level set in the middle of a battle: "LevelChange" adds amounts to
// the owner's levels, "SetLevel" sets them. Both rebuild the unit's record from the design data
// (with the accessories it was spawned with), then fill, keep the fraction of, or leave its hit
// points, and detach in their attach.
#include <optional>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "data/CUnitLevel.h"

class CB_Buff_LevelChange : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "LevelChange"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || (cloneMode == EUnitCloneMode::ANIMATION && IsBuffCategory());
  }

 protected:
  // The level set to rebuild the owner at; none leaves the unit alone.
  virtual std::optional<CUnitLevel> TargetLevel();
  // Rebuilds the owner at the level set and applies the hit-point rule.
  void Rebuild(const CUnitLevel& level);
};

class CB_Buff_SetLevel : public CB_Buff_LevelChange {
 public:
  std::string GetBuffClassName() const override { return "SetLevel"; }
  bool IsCloneOnUnit(EUnitCloneMode) override { return true; }

 protected:
  std::optional<CUnitLevel> TargetLevel() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_LevelChange, "LevelChange");
CLIENT_REGISTER_BUFF(CB_Buff_SetLevel, "SetLevel");
