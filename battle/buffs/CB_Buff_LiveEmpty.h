#pragma once
// A buff that hands its "Buff" tree to its owner when it attaches and stays: the plain holder of
// a place in a buff tree. It may refresh its owner's HUD and show its name over the owner.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_LiveEmpty : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "LiveEmpty"; }
  void OnSetup() override;
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override;

 protected:
  // The attach step shared with the empty buff: the general attach, the tree handed to the owner,
  // then, while the buff lives, the HUD refresh and the floating text its settings ask for.
  void AttachTree();

  bool updateHud_ = false;
  bool showText_ = false;
  bool cloneOnMock_ = true;
  std::optional<bool> cloneOnAnimation_;
};

CLIENT_REGISTER_BUFF(CB_Buff_LiveEmpty, "LiveEmpty");
