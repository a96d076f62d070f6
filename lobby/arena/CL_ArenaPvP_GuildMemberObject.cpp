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

void CL_ArenaPvP_GuildMemberObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(nameLabel, "Name");
  bind(levelLabel, "Level");
  bind(scoreLabel, "Score");
  bind(UnitThumbView, "Thumb");
  if (UnitThumbView && !UnitThumbView->UnitIcon && root->Find("Thumb/Icon"))
    TemplateViews::Bind(UnitThumbView->UnitIcon, root, "Thumb/Icon");
  TemplateViews::BindObject(guildMasterIcon, root, "Master");
}

void CL_ArenaPvP_GuildMemberObject::Setup(const PVP::PvpPlayerData& record, int64_t guildMasterId) {
  Bind();
  const std::string userId = record.UserId.value_or("");
  if (engine::GameObject* mark = guildMasterIcon.Get()) mark->SetActive(userId == std::to_string(guildMasterId));
  bool faced = false;
  ArenaRankingViews::ShowMember(userId, nameLabel.Get(), levelLabel.Get(), UnitThumbView.Get(), &faced);
  if (faced)
    if (CUnitThumbView* thumb = UnitThumbView.Get()) {
      thumb->ShowLevel(false);
      thumb->ShowBonus(false);
      thumb->ShowHappiness(false);
    }
  const double whole = std::isfinite(record.Score) ? std::floor(record.Score) : 0.0;
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(whole));
}
