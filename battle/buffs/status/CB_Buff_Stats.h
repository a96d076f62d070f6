#pragma once
// The buffs that change what a unit's status queries answer. Each is a status hook that rewrites
// the value element of one key; several on one key combine in buff order (priority, then attach
// order), each working on what the previous ones left, and their effect lasts exactly as long as
// they are attached.
#include <string>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

// Adds a flat amount to a status, with bounds, or derives one status ("StatTypeOutput") from
// another ("StatType"); scaled by the "StatChangeBonus" buffs of its key. A derivation that leads
// back to the key being computed (a key derived from itself, or a cycle of derivations) is not
// followed again: the inner query answers without that derivation.
class CB_Buff_StatChange : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StatChange"; }
  void OnSetup() override;
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;
  // Applies this buff's change to the value, as its kind says.
  void ComputeValue(CSON::Element& value);

 private:
  // 1 + the bonuses of the owner's "StatChangeBonus" buffs of this key, in percent.
  float Multiplier() const;

  std::string StatType;
  std::string StatTypeOutput;
  int32_t BaseStat = 0;
  int32_t BaseStatMax = INT32_MAX;
  int32_t BaseStatMin = INT32_MIN;
  float BaseStatFloat = 0.0f;
  float BaseStatFloatMax = 3.4028235e38f;
  float BaseStatFloatMin = -3.4028235e38f;
  std::string BaseStatStr;
};

// No effect of its own: scales the amounts of every "StatChange" of its key on the same unit.
class CB_Buff_StatChangeBonus : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StatChangeBonus"; }
};

// Multiplies an integer or grid status by 1 + Percent/100.
class CB_Buff_StatChangePercent : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StatChangePercent"; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetDescText() override;
};

// Replaces an integer or grid status by a fixed value.
class CB_Buff_StatSet : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StatSet"; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
};

// On attach, attaches the child buffs of every value range that holds a status of the owner.
class CB_Buff_StatSwitch : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "StatSwitch"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_StatChange, "StatChange");
CLIENT_REGISTER_BUFF(CB_Buff_StatChangeBonus, "StatChangeBonus");
CLIENT_REGISTER_BUFF(CB_Buff_StatChangePercent, "StatChangePercent");
CLIENT_REGISTER_BUFF(CB_Buff_StatSet, "StatSet");
CLIENT_REGISTER_BUFF(CB_Buff_StatSwitch, "StatSwitch");
