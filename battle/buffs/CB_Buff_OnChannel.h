#pragma once
// Fires when a channelled action of its owner is launched (optionally only for channels started
// by actions with given tags): the "Buff" tree goes to the owner for the length of the action and
// is taken away when the action ends, which counts one trigger.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnChannel : public CB_Buff_General {
 public:
  std::vector<std::string> ChannellerTagFilter;
  // The records the current launch attached.
  BuffList AttachedBuff;

  std::string GetBuffClassName() const override { return "OnChannel"; }
  void OnSetup() override {
    CB_Buff_General::OnSetup();
    ChannellerTagFilter = ParamStrings("ChannellerTagFilter");
  }
  void ChannelLaunch(const NodePtr& actionNode);
  void ChannelLaunchEnded();
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_OnChannel, "OnChannel");
