#pragma once
// A buff that detaches itself as soon as it is attached, leaving nothing behind. The factory makes
// one for a type name it does not know, so the battle goes on.
#include "battle/buffs/CB_Buff_LiveEmpty.h"

class CB_Buff_Empty : public CB_Buff_LiveEmpty {
 public:
  std::string GetBuffClassName() const override { return "Empty"; }
  void OnAttach() override { Detach(); }
};

CLIENT_REGISTER_BUFF(CB_Buff_Empty, "Empty");
