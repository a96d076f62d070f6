#pragma once
// Its owner leaves the battle at once, counted as dead: the death runs to its end while the buff
// answers "Dead" for "Health", and the owner's base status keeps "Dead" after the buff is gone.
#include <string>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Escape : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "Escape"; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Escape, "Escape");
