#pragma once
// A buff that hands its "Buff" tree to its owner when it attaches and then detaches itself,
// leaving nothing behind but the tree. The factory makes one for a type name it does not know,
// so the battle goes on.
#include "battle/buffs/CB_Buff_LiveEmpty.h"

class CB_Buff_Empty : public CB_Buff_LiveEmpty {
 public:
  std::string GetBuffClassName() const override { return "Empty"; }
  void OnAttach() override {
    AttachTree();
    Detach();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_Empty, "Empty");
