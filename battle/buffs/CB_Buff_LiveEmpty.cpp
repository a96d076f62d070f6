#include "battle/buffs/CB_Buff_LiveEmpty.h"

#include "battle/units/CB_UnitObject.h"

void CB_Buff_LiveEmpty::OnSetup() {
  CB_Buff_General::OnSetup();
  // Each setting is read only from a boolean; anything else keeps the default.
  updateHud_ = ParamBool("UpdateHud", false);
  showText_ = ParamBool("ShowText", false);
  cloneOnMock_ = ParamBool("CloneOnMock", true);
  cloneOnAnimation_.reset();
  if (std::shared_ptr<CSON> params = Params(); params && params->ContainsKey("CloneOnAnimation"))
    cloneOnAnimation_ = ParamBool("CloneOnAnimation", false);
}

void CB_Buff_LiveEmpty::OnAttach() { AttachTree(); }

void CB_Buff_LiveEmpty::AttachTree() {
  CB_Buff_General::OnAttach();
  // As a group's: the tree is handed to the owner even when the stacking rule has just detached
  // this buff; only what comes after waits for a buff that stayed.
  UnitPtr owner = unitObject();
  if (owner) AttachBuffToTargets(owner);
  if (dead) return;
  if (updateHud_ && owner) WaitUpdateHud(owner);
  if (showText_) WaitShowBuffText();
}

bool CB_Buff_LiveEmpty::IsCloneOnUnit(EUnitCloneMode cloneMode) {
  switch (cloneMode) {
    case EUnitCloneMode::NORMAL: return true;
    case EUnitCloneMode::MOCK: return cloneOnMock_;
    case EUnitCloneMode::ANIMATION: return cloneOnAnimation_ ? *cloneOnAnimation_ : IsBuffCategory();
  }
  return false;
}
