/*
 * Fills one leaderboard row from a PvP record and from the user list's cache. Rank, score and
 * medal come straight from the record, while name and title need the cached account, so the users
 * have to be in the cache before Setup runs. Setup binds the views itself and therefore does not
 * depend on Awake having run.
 */
#include "lobby/arena/CL_ArenaPvP_PlayerRankingObject.h"

#include <cmath>

#include "core/app/CGlobalManager.h"
#include "core/text/CompositeFormat.h"
#include "data/CLocalizationManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CPlayerTitle.h"
#include "ui/views/CUI_PvpMedal.h"
#include "lobby/arena/ArenaRankingViews.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_PlayerRankingObject);

void CL_ArenaPvP_PlayerRankingObject::Awake() { Bind(); }

// There is no bound flag: each reference is looked up only while it is empty, so repeated calls
// change nothing that is already set.
void CL_ArenaPvP_PlayerRankingObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const char* path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(rankLabel, "Rank");
  bind(nameLabel, "Name");
  bind(scoreLabel, "Score");
  bind(pvpMedal, "Medal");
  bind(PlayerTitle, "Title");
  bind(RankImage, "RankImage");
  // The row's face: the player's favourite unit, no level or bonus marks over it.
  if (!unitThumb && root->Find("Thumb")) {
    TemplateViews::Bind(unitThumb, root, "Thumb");
    if (CUnitThumbView* thumb = unitThumb.Get()) {
      if (!thumb->UnitIcon && root->Find("Thumb/Icon")) TemplateViews::Bind(thumb->UnitIcon, root, "Thumb/Icon");
      thumb->ShowLevel(false);
      thumb->ShowBonus(false);
    }
  }
}

std::string CL_ArenaPvP_PlayerRankingObject::ScoreText(double score) {
  // Floored before formatting because N0 alone would round: 1234.9 becomes 1,234 and not 1,235.
  // NaN and infinity are shown as 0.
  const double whole = std::isfinite(score) ? std::floor(score) : 0.0;
  return CompositeFormat::Format(CLocalizationManager::GetString("Lobby.ArenaPvP.PointChangeFormat"),
                                 CompositeFormat::Format("{0:N0}", whole));
}

void CL_ArenaPvP_PlayerRankingObject::Setup(const PVP::PvpPlayerData* record) {
  Bind();
  if (!record) return;
  if (engine::Text* label = rankLabel.Get()) label->text(std::to_string(record->Rank));
  if (engine::Text* label = scoreLabel.Get()) label->text(ScoreText(record->Score));
  if (CUI_PvpMedal* medal = pvpMedal.Get())
    medal->LoadMedal(&record->Medal, engine::Color::white(), CUI_PvpMedal::AnimationOption::None);
  // The board's players were loaded into the user list before the rows: only the cache.
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto users = player ? player->UserList() : nullptr;
  // No user list, a record without a user id and a user missing from the cache all end as null
  // here, and the name then reads "--".
  auto user = users && record->UserId ? users->GetUserInCache(*record->UserId, false) : nullptr;
  const auto* account = user ? user->AccountInfo.get() : nullptr;
  if (engine::Text* label = nameLabel.Get()) label->text(account ? account->PlayerName() : std::string("--"));
  if (CPlayerTitle* title = PlayerTitle.Get())
    title->SetTitle(account ? account->Title : CPlayerInfo::CTitleData::FromTitleId(""));
  if (CUnitThumbView* thumb = unitThumb.Get()) {
    bool faced = false;
    ArenaRankingViews::ShowMember(record->UserId.value_or(""), nullptr, nullptr, thumb, &faced);
    // These calls follow ShowMember, so marks that filling the thumbnail may turn on still end up
    // hidden.
    thumb->ShowHappiness(false);
    thumb->ShowLevel(false);
    thumb->ShowBonus(false);
  }
}

std::string CL_ArenaPvP_PlayerRankingObject::ShownText() const {
  std::string out;
  // Absent labels are skipped, and the space is added only once there is text before it: "3", "--"
  // and "120" give "3 -- 120".
  for (const engine::Text* label : {rankLabel.Get(), nameLabel.Get(), scoreLabel.Get()})
    if (label) out += (out.empty() ? "" : " ") + label->text();
  return out;
}
