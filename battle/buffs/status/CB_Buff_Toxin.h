#pragma once
// Toxin: at the end of each of its owner's own turns it deals a toxic amount fixed at attach;
// the one-shot modifier strengthens or weakens the toxins on a unit and lengthens or shortens
// their turns, within the caps each toxin carries.
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/status/CB_Buff_Elemental.h"

class CB_Buff_Toxin : public CB_Buff_Elemental {
 public:
  std::string GetBuffClassName() const override { return "Toxin"; }
  EB_DamageType ElementType() const override { return EB_DamageType::TOXIC_DAMAGE; }
  bool IsUpdateHudOnPhase(EBuffPhase phase) override { return phase == EBuffPhase::SELF_TURN_END; }
  void OnAttach() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  std::optional<std::string> GetDescText() override;
  // "_Damage" becomes percent of itself, rounded down, at most "_MaxDamage"; true when it changed.
  bool ModifyDamage(int32_t percent);
  // For a Turn duration only: adds the turns, within "MaxTurn" counting the turns already dealt
  // (a shortening always applies in full); true when the duration changed.
  bool ModifyDuration(int32_t turns);
};

class CB_Buff_ToxinModifier : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "ToxinModifier"; }
  void OnAttach() override;
};

CLIENT_REGISTER_BUFF(CB_Buff_Toxin, "Toxin");
CLIENT_REGISTER_BUFF(CB_Buff_ToxinModifier, "ToxinModifier");
