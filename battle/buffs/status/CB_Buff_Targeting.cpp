/*
 * Adjusts the scores used to choose targets: one buff changes how its owner scores as a target,
 * the other how its owner scores the unit that cast the taunt.
 */
#include "battle/buffs/status/CB_Buff_Targeting.h"

#include "battle/units/CB_UnitObject.h"

float CB_Buff_BeingTargetScore::OnBeingTargetScore(const UnitPtr& targeter, float score) {
  UnitPtr owner = unitObject();
  if (!owner || !targeter) return score;
  const bool enemy = targeter->m_team != owner->m_team;
  if (enemy && !ParamBool("ApplyToEnemy", true)) return score;
  if (!enemy && !ParamBool("ApplyToAlly", false)) return score;
  // With a multiple of 0.5 and a delta of 10, a score of 20 becomes 10 + 1.5 * 20 = 40.
  return ParamFloat("ScoreDelta", 0.0f) + (ParamFloat("ScoreMultiple", 0.0f) + 1.0f) * score;
}

void CB_Buff_BeingTaunt::OnAttach() {
  CB_Buff_General::OnAttach();
  if (IsDead()) return;
  UnitPtr owner = unitObject();
  if (!owner) return;
  owner->CleanCachedStatus("PlayerShouldTargetSomething");
  if (owner->IsAlive() && ParamBool("ShowText", false)) WaitShowBuffText();
}

float CB_Buff_BeingTaunt::OnGetEnemyTargetScore(const UnitPtr& unitObject, float score) {
  BuffDataPtr record = buffData();
  // The parameter hides the method of the same name here; only the caster's score is changed.
  if (!record || !unitObject || unitObject->m_id != record->m_casterID) return score;
  return ParamFloat("ScoreDelta", 0.0f) + (ParamFloat("ScoreMultiple", 0.0f) + 1.0f) * score;
}

void CB_Buff_BeingTaunt::OnGetStatus(CSON::Element& output) {
  if (output.Key() == "PlayerShouldTargetSomething" && ParamFloat("ScoreDelta", 0.0f) > 0.0f) output.Boolean(true);
}
