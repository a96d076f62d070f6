#pragma once
// The team formation page that a battle page embeds before a stage, a wanted-boss fight or a PvP
// fight: one of the saved teams, its places, weapons and support unit, and the way into battle.
// Its strategy of auto formation is exchangeable (ITeamFormationProvider).
#include <cstdint>
#include <memory>

#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/shell/CLobbyPlaceholderPage.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CL_TeamFormationPage : public CLobbyPlaceholderPage {
 public:
  static constexpr const char* URL = "TeamFormation";
  using Team = CPlayerInfo::CTeamFormation::Team;

  // What the battle after the page is; travels in the page's parameters by name.
  enum class StageGameMode : int32_t { Standard = 0, WantedBoss = 1, PVP = 2 };

  // Fills a team's empty places and decks in place; writes nothing to the player state (the page
  // validates, writes and saves the team itself). The task ends in its first step.
  class ITeamFormationProvider {
   public:
    virtual ~ITeamFormationProvider() = default;
    virtual engine::IEnumerator GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) = 0;
  };

  // A plain strategy: the best units by level into the first places, their decks refilled by
  // weapon rarity. Not installed by the page; kept as the simpler alternative.
  class BasicTeamFormationProvider : public ITeamFormationProvider {
   public:
    engine::IEnumerator GetAutoFormation(std::shared_ptr<Team> team, StageGameMode stageGameMode) override;
    // 1000 x level + 100 x break level + 10 x (the three skill levels) + the unit's maximum level.
    static int32_t GetUnitFormationScore(const CPlayerInfo::CUnitInventory::Unit& unit);
    // The weapon action's rarity (0 without a row).
    static int32_t GetWeaponScore(const CPlayerInfo::CWeaponInventory::Weapon& weapon);
    // The work of the task, done at once.
    static void Fill(Team& team);
  };

  static engine::IEnumerator PreSetUp();
};

CLIENT_ENUM(CL_TeamFormationPage::StageGameMode, Standard, WantedBoss, PVP);
