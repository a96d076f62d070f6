#pragma once
// One guild's row of the PvP top leaderboard: rank, the guild's name with its icon on its flag, and
// the guild's score in whole points.
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/arena/ArenaGuildRows.h"
#include "net/PVP.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class CUI_GuildIcon;

class CL_ArenaPvP_GuildRankingObject : public ArenaGuildRankingRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_GuildRankingObject;
    return record::FieldList{CLIENT_FIELD(F, rankLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, guildNameLabel), CLIENT_FIELD(F, RankImage), CLIENT_FIELD(F, GuildFlag), CLIENT_FIELD(F, GuildIcon)};
  }

  // Fills the row from the board entry; without one the row stays as it was.
  void SetUp(const PVP::RankItem* item);
  std::string ShownText() const;

 protected:
  void Awake() override;

 private:
  void Bind();
};
