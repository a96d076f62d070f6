/*
 * Fills one member's row from a PvP record, binding the views first so that Setup also works
 * before Awake has run.
 */
#include "lobby/arena/CL_ArenaPvP_GuildMemberObject.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_GuildMemberObject);

void CL_ArenaPvP_GuildMemberObject::Awake() { Bind(); }

void CL_ArenaPvP_GuildMemberObject::Bind() { BindRow("Name", "Thumb"); }

void CL_ArenaPvP_GuildMemberObject::Setup(const PVP::PvpPlayerData& record, int64_t guildMasterId) {
  Bind();
  const std::string userId = record.UserId.value_or("");
  // A record without a user id becomes empty text, which cannot equal a formatted number, so it is
  // not marked as the guild master.
  ShowMember(userId, userId == std::to_string(guildMasterId), false);
  // A NaN or infinite score shows as 0; others round down, so 1234.9 gives 1234.
  const double whole = std::isfinite(record.Score) ? std::floor(record.Score) : 0.0;
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(whole));
}
