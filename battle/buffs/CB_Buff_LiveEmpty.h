#pragma once
// A buff that does nothing and stays: the plain holder of a place in a buff tree.
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"

class CB_Buff_LiveEmpty : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "LiveEmpty"; }
};

CLIENT_REGISTER_BUFF(CB_Buff_LiveEmpty, "LiveEmpty");
