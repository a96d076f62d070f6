#pragma once
// The local game server's store of each player's battle teams and friend-support teams, and the
// "_teamFormation" section it answers with. A player met for the first time is given the sample
// game's starting teams: the starting units in the first battle team and the first one in the
// first support team.
#include <cstdint>
#include <string>
#include <vector>

#include "server/GameDatabase.h"

namespace server {

class TeamStore {
 public:
  static constexpr int32_t kBattleTeams = 3;   // no extra team places are sold here
  static constexpr int32_t kSupportTeams = 5;
  static constexpr int32_t kPlaces = 4;

  struct Place {
    std::string unitInvId;
    std::vector<std::string> weaponInvIds;
    int32_t posOffsetX = 0, posOffsetY = 0;
  };
  struct Team {
    int32_t teamIndex = 0;
    std::string teamName;
    std::vector<Place> units;
  };

  static void EnsureStarting(GameDatabase::Transaction& t, int64_t playerId);
  static std::vector<Team> Teams(GameDatabase::Transaction& t, int64_t playerId, bool support);
  static void Store(GameDatabase::Transaction& t, int64_t playerId, bool support, const Team& team);

  static std::string Section(const std::vector<Team>& teams, const std::vector<Team>& supportTeams, bool clear);
};

}  // namespace server
