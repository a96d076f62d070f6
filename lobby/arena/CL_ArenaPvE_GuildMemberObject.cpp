/*
 * Fills one guild member's row: Setup takes a board record and sets the member, the master's mark
 * and the score, while GetUserInfo takes an id alone. Both bind the views first.
 */
#include "lobby/arena/CL_ArenaPvE_GuildMemberObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_GuildMemberObject);

void CL_ArenaPvE_GuildMemberObject::Awake() { Bind(); }

void CL_ArenaPvE_GuildMemberObject::Bind() { BindRow("Text", "UnitThumb"); }

void CL_ArenaPvE_GuildMemberObject::Setup(const CWantedBossEventManager::LeaderBoardRecord& record, int64_t guildMasterId) {
  Bind();
  ShowMember(std::to_string(record.Id), record.Id == guildMasterId, true);
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(record.Score));
}

// The score label keeps the text it has, since an id alone brings no score.
void CL_ArenaPvE_GuildMemberObject::GetUserInfo(int64_t userId) {
  Bind();
  // A row reused for a member nobody has loaded shows no face rather than the earlier member's.
  ShowMember(std::to_string(userId), std::nullopt, true);
}
