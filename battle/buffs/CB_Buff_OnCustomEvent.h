#pragma once
// Fires when a custom event whose name it lists reaches its owner: the "Buff" tree goes to the
// owner, once however many of its names match.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnCustomEvent : public CB_Buff_General {
 public:
  std::vector<std::string> Event;

  std::string GetBuffClassName() const override { return "OnCustomEvent"; }
  void OnSetup() override {
    CB_Buff_General::OnSetup();
    Event = ParamStrings("Event");
  }
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode == EUnitCloneMode::NORMAL || IsBuffCategory();
  }
};

CLIENT_REGISTER_BUFF(CB_Buff_OnCustomEvent, "OnCustomEvent");
