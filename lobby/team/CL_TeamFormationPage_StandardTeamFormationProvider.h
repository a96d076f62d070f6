#pragma once
// The auto formation the team formation page installs: the strongest free units into the empty
// places, and for each unit the weapons that deal the most per delay within the per-deck and
// per-team limits of each weapon action. An empty deck is filled to ten weapons; a deck that
// holds weapons only has its plainest ones (rarity 1) replaced.
#include <cstdint>
#include <memory>

#include "battle/units/CB_Damage.h"
#include "lobby/team/CL_TeamFormationPage.h"

class CL_TeamFormationPage_StandardTeamFormationProvider : public CL_TeamFormationPage::ITeamFormationProvider {
 public:
  using Team = CL_TeamFormationPage::Team;
  using StageGameMode = CL_TeamFormationPage::StageGameMode;
  static constexpr int32_t kDeckSize = 10;

  engine::IEnumerator GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) override;

  // HpMax x 0.1 + Str x 0.5 + Int x 0.5 + Def + Res + 70 x each of the three skill levels, in
  // single precision and truncated; 0 for a unit without design data.
  static int32_t GetUnitFormationScore(const CPlayerInfo::CUnitInventory::Unit& unit);
  // The damage a unit deals with the weapon per delay (delay read as 3 to 9), by damage type;
  // doubled for the unit's own exclusive weapon.
  static int32_t GetWeaponScore(const CB_Damage& damage, int32_t delay, int32_t rarity, bool owner);
  // The work of the task, done at once.
  static void Fill(Team& team, StageGameMode stageGameMode);
};
