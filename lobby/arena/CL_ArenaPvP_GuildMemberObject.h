#pragma once
// One guild member's PvP score: the member's favourite unit, name and level, the score in whole
// points and the guild master's mark.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/arena/ArenaGuildRows.h"
#include "net/PVP.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CUnitThumbView;

class CL_ArenaPvP_GuildMemberObject : public ArenaGuildMemberRow {
 public:
  // Listed so that a copy of the row points at its own views.
  static constexpr auto Fields() {
    using F = CL_ArenaPvP_GuildMemberObject;
    return record::FieldList{CLIENT_FIELD(F, nameLabel), CLIENT_FIELD(F, levelLabel), CLIENT_FIELD(F, scoreLabel), CLIENT_FIELD(F, guildMasterIcon), CLIENT_FIELD(F, UnitThumbView)};
  }

  void Setup(const PVP::PvpPlayerData& record, int64_t guildMasterId);

 protected:
  void Awake() override;

 private:
  void Bind();
};
