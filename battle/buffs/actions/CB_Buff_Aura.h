#pragma once
// Keeps a set of child buffs on every unit inside the area of an action row centred on the owner,
// and takes them from units that leave it. The area is checked at attach, at every turn start and
// tick, and after every unit's action but the aura's own action by its owner. With
// "DoActionAfterAura" the owner performs that action whenever the set of units inside changed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Aura : public CB_Buff_General {
 public:
  struct BuffInfo {
    std::string ActionId;
    bool DoActionAfterAura = false;
  };

  std::string GetBuffClassName() const override { return "Aura"; }
  int32_t Priority() const override { return -1; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override {
    return cloneMode != EUnitCloneMode::ANIMATION || IsBuffCategory();
  }
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  engine::IEnumerator OnTurnStart() override;
  engine::IEnumerator OnTick() override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  void OnGetState() override;
  void OnResumeState() override;

  // Refreshes the children; true when the set of units inside changed.
  bool CheckAura();

  const std::map<int32_t, std::vector<int32_t>>& attachedBuff() const { return _attachedBuff; }
  const std::vector<int32_t>& oldTargets() const { return _oldTargets; }

 private:
  // A copy of the aura's node to perform, when the battle has a turn to perform it in.
  NodePtr AuraActionToPerform() const;
  engine::IEnumerator CheckAndPerform();

  BuffInfo buffInfo_;
  std::shared_ptr<CB_ActionData> ActionData;
  NodePtr AuraActionNode;
  std::map<int32_t, std::vector<int32_t>> _attachedBuff;
  std::vector<int32_t> _oldTargets;
};

CLIENT_REGISTER_BUFF(CB_Buff_Aura, "Aura");
