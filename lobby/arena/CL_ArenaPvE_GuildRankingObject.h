#pragma once
// One guild's row of a wanted-boss ranking: the place (a medal picture for the first three), the
// guild's name with its icon on its flag, and the guild's score.
#include <cstdint>
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/arena/ArenaGuildRows.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/arena/CWantedBossEventManager.h"

struct Guild;
namespace engine {
class Image;
class Text;
}  // namespace engine
class CUI_GuildIcon;

class CL_ArenaPvE_GuildRankingObject : public ArenaGuildRankingRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvE_GuildRankingObject;
    return record::FieldList{CLIENT_FIELD(F, rankLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, guildNameLabel), CLIENT_FIELD(F, RankImage), CLIENT_FIELD(F, GuildFlag), CLIENT_FIELD(F, GuildIcon)};
  }

  bool SetUp(const CWantedBossEventManager::LeaderBoardRecord& record);
  // Name, icon and flag from the guild cache, expired entries included; none when it lacks the guild.
  std::shared_ptr<Guild> GetGuild(int64_t guildId);

 protected:
  void Awake() override;

 private:
  void Bind();
  ArenaRankImage rankImage_;
};
