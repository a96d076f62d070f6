/*
 * Fills one guild's row of a board from its record: SetUp hands the guild's id to GetGuild for the
 * name, icon and flag, then sets place and score.
 */
#include "lobby/arena/CL_ArenaPvE_GuildRankingObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/social/guild/CUI_GuildIcon.h"
#include "net/Guild.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_GuildRankingObject);

void CL_ArenaPvE_GuildRankingObject::Awake() { Bind(); }

void CL_ArenaPvE_GuildRankingObject::Bind() { BindRow("Text"); }

bool CL_ArenaPvE_GuildRankingObject::SetUp(const CWantedBossEventManager::LeaderBoardRecord& record) {
  Bind();
  GetGuild(record.Id);
  rankImage_.Show(record.Rank, RankImage.Get(), rankLabel.Get());
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(record.Score));
  return true;
}

// Binds for itself too, so it can be called without SetUp; the result may be null.
std::shared_ptr<Guild> CL_ArenaPvE_GuildRankingObject::GetGuild(int64_t guildId) {
  Bind();
  return ArenaRankingViews::ShowGuild(guildId, guildNameLabel.Get(), GuildIcon.Get(), GuildFlag.Get());
}
