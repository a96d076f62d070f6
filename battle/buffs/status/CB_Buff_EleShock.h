#pragma once
// Electric shock: discharges electrical damage into its owner when it lands and again every time
// a card's hit lands on the owner; at the start of each of the owner's turns it drains SP and
// delays the owner's next turn through a forced wait action, scaled by how far the owner's
// electric resistance lies below full; above full resistance the owner instead gets part of its
// delay back at the end of its turn. A newer shock of the same id merges into the older one,
// which keeps the larger duration, drain and stored amount.
//
// The refund's wait action is the only push of the delay: the owner is then only placed at the
// tail of its delay group before the queue is sorted again.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/status/CB_Buff_Elemental.h"

class CB_ActionData;

class CB_Buff_EleShock : public CB_Buff_Elemental {
 public:
  std::string GetBuffClassName() const override { return "EleShock"; }
  EB_DamageType ElementType() const override { return EB_DamageType::ELECTRICAL_DAMAGE; }
  void OnAttach() override;
  engine::IEnumerator OnSelfTurnStart() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;

  // The drain at a turn start and the bonus at a turn end for a resistance (1/10000) and a base.
  static int32_t Drain(int32_t resistance, int32_t baseSPDeduct);
  static int32_t Bonus(int32_t resistance, int32_t baseSPDeduct);
  // The wait action row the game constants name, or none.
  static std::shared_ptr<CB_ActionData> WaitAction();

 private:
  // Runs the wait action of that SP cost and delay for the owner through its view.
  void RunWait(const std::shared_ptr<CB_ActionData>& row, int32_t amount);
  // The presentation of a drain (negative time change) or a refund.
  void ShowSP(int32_t timeChange);
};

CLIENT_REGISTER_BUFF(CB_Buff_EleShock, "EleShock");
