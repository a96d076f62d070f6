#pragma once
// Fires when a matching buff comes onto its owner (its own record included) or leaves it: a
// match by tag, by "Id" or by class name hands the "Buff" tree to the owner, then one trigger.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_OnBuffAltered : public CB_Buff_General {
 public:
  enum class EAltered : int32_t { ATTACHED = 0, DETACHED = 1 };
  struct BuffInfo {
    EAltered AlteredType = EAltered::ATTACHED;
    std::optional<std::string> AlteredBuffId;
    std::optional<std::string> AlteredBuffTag;
    std::optional<std::string> AlteredBuffClass;
  };
  BuffInfo buffInfo;

  std::string GetBuffClassName() const override { return "OnBuffAltered"; }
  void OnSetup() override;
  void OnSelfBuffAttached(const BuffDataPtr& buffdata) override;
  void OnSelfBuffDetached(const BuffDataPtr& buffdata) override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }

 private:
  bool Matches(const BuffDataPtr& record);
};

CLIENT_ENUM(CB_Buff_OnBuffAltered::EAltered, ATTACHED, DETACHED);

CLIENT_REGISTER_BUFF(CB_Buff_OnBuffAltered, "OnBuffAltered");
