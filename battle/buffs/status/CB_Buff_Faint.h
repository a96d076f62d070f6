#pragma once
// Fainting, the stagger of a unit: the accumulator watches the faint points that card hits add,
// makes the unit faint at its threshold (which grows with every faint) and lets the points decay
// each tick; the faint status it attaches pushes the unit's next turn back and keeps the unit
// fainted and inactive while it lasts.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_FaintAccu : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "FaintAccu"; }
  void OnFaint() override;
  engine::IEnumerator OnTick() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }
  // How many whole delays a faint pushes the owner back: fewer with each faint, and never past
  // a delay of 12.
  static int32_t FaintDelay(int32_t faintCount, int32_t ownerDelay);
};

class CB_Buff_Faint : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Faint"; }
  void OnAttach() override;
  void OnDetach() override;
  void OnGetStatus(CSON::Element& output) override;
};

CLIENT_REGISTER_BUFF(CB_Buff_FaintAccu, "FaintAccu");
CLIENT_REGISTER_BUFF(CB_Buff_Faint, "Faint");
