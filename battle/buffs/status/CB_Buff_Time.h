#pragma once
// Buffs on a unit's place in the turn order. "TimeChange" brings the owner's next turn forward or
// pushes it back by whole delays and places it at the head or tail of the units of equal delay;
// an enemy's push-back is limited by the owner's push-back budget for the battle
// ("DelayDeductResistance" against the "CurrentDelayDeduct" it has received), and the marker
// "DelayDeductResistance" shows the budget on the owner. "TimeSet" sets the owner's delay.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "engine/base/EnumNames.h"

class CB_Buff_TimeChange : public CB_Buff_General {
 public:
  enum class DelayPosition : int32_t { TAIL = 0, HEAD = 1 };
  static constexpr const char* kResistanceRow = "_Buff_DelayDeductResistance";

  std::string GetBuffClassName() const override { return "TimeChange"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

class CB_Buff_TimeSet : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "TimeSet"; }
  void OnAttach() override;
};

class CB_Buff_DelayDeductResistance : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "DelayDeductResistance"; }
  void OnAttach() override;
  std::optional<std::string> GetDescText() override;
};

CLIENT_ENUM(CB_Buff_TimeChange::DelayPosition, TAIL, HEAD);

CLIENT_REGISTER_BUFF(CB_Buff_TimeChange, "TimeChange");
CLIENT_REGISTER_BUFF(CB_Buff_TimeSet, "TimeSet");
CLIENT_REGISTER_BUFF(CB_Buff_DelayDeductResistance, "DelayDeductResistance");
