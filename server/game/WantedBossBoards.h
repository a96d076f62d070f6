#pragma once
// The wanted-boss boards the server ranks from the fights it recorded itself, and the rewards an
// event hands out by those boards once it has ended.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/GameDatabase.h"

namespace server {

struct WantedBossEntry {
  // On a board of guilds playerId is the guild's id.
  int64_t fightId = 0, playerId = 0, guildId = 0, score = 0, time = 0;
};

class WantedBossBoards {
 public:
  // Each player's best valid fight of the event, best first (ties by the earlier fight); only the
  // fights made for one guild when it is given.
  static std::vector<WantedBossEntry> Players(GameDatabase::Transaction& t, int64_t bossId, std::optional<int64_t> guild);
  // Guilds by the sum of their members' best scores; ties by the guild that reached it first.
  static std::vector<WantedBossEntry> Guilds(const std::vector<WantedBossEntry>& players);
  // Keeps the team a fight was made with: the attempt's own units as they stand now (unit id,
  // level, break level, accessories), in the order the attempt entered them.
  static void RecordTeam(GameDatabase::Transaction& t, int64_t fightId, int64_t playerId, const std::string& pass);
  // The sample game's hunters of the running event, so a new player's board has rivals to rank
  // and a podium to stand: the arena's sample rival and two sample players of the board's own,
  // each with one valid fight and the team of its starting units that made it (each led by
  // another of them). Made once, through the same tables the stage result writes; the guild a
  // hunter is in when the fight is made is the fight's.
  static void EnsureSampleFights(GameDatabase::Transaction& t, int64_t nowMs);
  // The names of the board's own sample hunters (the arena's rival has its own).
  static constexpr const char* kSampleHunterNames[] = {"Sable", "Juniper"};
  // The fight's team as a board entry shows it ({"units": [...]}); no units when none was kept.
  static nlohmann::ordered_json TeamOf(GameDatabase::Transaction& t, int64_t fightId);
  // The reward tiers of every event, individual and guild, as the event list shows them.
  static nlohmann::ordered_json Rewards();
  // Mails the player the individual and guild tiers of every event that has ended, once each:
  // the mail's id names the event, so a later ask finds it and sends nothing, also once collected.
  static void GrantSettledRewards(GameDatabase::Transaction& t, int64_t playerId, int64_t nowMs);
};

}  // namespace server
