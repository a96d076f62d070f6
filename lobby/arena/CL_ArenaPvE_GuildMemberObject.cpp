#include "lobby/arena/CL_ArenaPvE_GuildMemberObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "lobby/pages/TemplateViews.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_GuildMemberObject);

void CL_ArenaPvE_GuildMemberObject::Awake() { Bind(); }

void CL_ArenaPvE_GuildMemberObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(nameLabel, "Text");
  bind(levelLabel, "Level");
  bind(scoreLabel, "Score");
  TemplateViews::BindObject(guildMasterIcon, root, "Master");
  if (!UnitThumbView && root->Find("UnitThumb")) {
    TemplateViews::Bind(UnitThumbView, root, "UnitThumb");
    if (CUnitThumbView* thumb = UnitThumbView.Get()) {
      if (!thumb->UnitIcon) TemplateViews::Bind(thumb->UnitIcon, root, "UnitThumb/Icon");
      // A member's face only: no level, no event badge.
      thumb->ShowLevel(false);
      thumb->ShowBonus(false);
    }
  }
}

void CL_ArenaPvE_GuildMemberObject::Setup(const CWantedBossEventManager::LeaderBoardRecord& record, int64_t guildMasterId) {
  Bind();
  if (engine::GameObject* mark = guildMasterIcon.Get()) mark->SetActive(record.Id == guildMasterId);
  GetUserInfo(record.Id);
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(record.Score));
}

void CL_ArenaPvE_GuildMemberObject::GetUserInfo(int64_t userId) {
  Bind();
  CUnitThumbView* thumb = UnitThumbView.Get();
  // A row reused for a member nobody has loaded shows no face rather than the earlier member's.
  if (thumb) thumb->gameObject()->SetActive(false);
  bool faced = false;
  ArenaRankingViews::ShowMember(std::to_string(userId), nameLabel.Get(), levelLabel.Get(), thumb, &faced);
  if (faced && thumb) {
    thumb->gameObject()->SetActive(true);
    thumb->ShowHappiness(false);
    thumb->ShowBonus(false);
    thumb->ShowLevel(false);
  }
}
