#pragma once
// A numbered stance that lasts until its owner has finished its next ending card or skill action.
// A unit holds one stance: a new one replaces the old (and any buff of the same "Id"), granting
// its "Buff" children on a step one level up and its "ElseBuff" children otherwise. The attach
// effect waits for the giving action's chain to end; the last stance to go releases the owner's
// action idle pose.
#include <cstdint>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_Stance : public CB_Buff_General {
 public:
  struct BuffInfo {
    int32_t StanceNumber = 1;
    bool RefreshActionNode = false;
  };

  std::string GetBuffClassName() const override { return "Stance"; }
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  void OnGetState() override;
  void OnResumeState() override;
  void SpawnAttachEffect();

  const BuffInfo& buffInfo() const { return buffInfo_; }
  int32_t lastANId() const { return lastANId_; }
  bool spawnedAttacj() const { return spawnedAttacj_; }

  // An action whose chain has ended and that is a card or a skill.
  static bool IsEndingCardOrSkill(const CB_ActionNode* node);

 private:
  BuffInfo buffInfo_;
  bool spawnedAttacj_ = false;
  int32_t lastANId_ = -1;
};

CLIENT_REGISTER_BUFF(CB_Buff_Stance, "Stance");
