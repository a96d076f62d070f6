/*
 * Shows one leaderboard entry as a row and reads the row back as text. SetUp binds the views
 * before it looks at the entry, so a null entry still leaves a bound row.
 */
#include "lobby/arena/CL_ArenaPvP_GuildRankingObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "net/Guild.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_GuildRankingObject);

void CL_ArenaPvP_GuildRankingObject::Awake() { Bind(); }

void CL_ArenaPvP_GuildRankingObject::Bind() { BindRow("Name"); }

void CL_ArenaPvP_GuildRankingObject::SetUp(const PVP::RankItem* item) {
  Bind();
  if (!item) return;
  if (engine::Text* label = rankLabel.Get()) label->text(std::to_string(item->Rank));
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(item->Score));
  // The entry carries only an id, so the guild's name, icon and flag are filled through the guild
  // id taken from it.
  ArenaRankingViews::ShowGuild(ArenaRankingViews::GuildIdOf(item->Id), guildNameLabel.Get(), GuildIcon.Get(), GuildFlag.Get());
}

std::string CL_ArenaPvP_GuildRankingObject::ShownText() const {
  std::string out;
  // Joins rank, guild name and score with single spaces, skipping labels that were not bound; a
  // hidden label still counts.
  for (const engine::Text* label : {rankLabel.Get(), guildNameLabel.Get(), scoreLabel.Get()})
    if (label) out += (out.empty() ? "" : " ") + label->text();
  return out;
}
