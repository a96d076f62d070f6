#pragma once
// One member of the player's guild with the member's wanted-boss score: the favourite unit, name,
// level, score and the guild master's mark.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/arena/ArenaGuildRows.h"
#include "lobby/arena/CWantedBossEventManager.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CUnitThumbView;

class CL_ArenaPvE_GuildMemberObject : public ArenaGuildMemberRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvE_GuildMemberObject;
    return record::FieldList{CLIENT_FIELD(F, nameLabel), CLIENT_FIELD(F, levelLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, guildMasterIcon), CLIENT_FIELD(F, UnitThumbView)};
  }

  void Setup(const CWantedBossEventManager::LeaderBoardRecord& record, int64_t guildMasterId);
  void GetUserInfo(int64_t userId);

 protected:
  void Awake() override;

 private:
  void Bind();
};
