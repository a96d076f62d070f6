/*
 * Fills one player's row of a board and offers its team display to other pages. Bind finds the
 * row's views once and BindTeam collects three lists that run in step, one entry per slot. Setup
 * then passes the record's team to ShowTeam and reads the name from the user cache, so the caller
 * loads the users before it fills the rows.
 */
#include "lobby/arena/CL_ArenaPvE_PlayerRankingObject.h"

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "data/CUnitLevel.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/views/CUnitThumbView.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvE_PlayerRankingObject);

void CL_ArenaPvE_PlayerRankingObject::Awake() { Bind(); }

// Safe to repeat: a reference already set is kept, a path the layout lacks is skipped, and the
// team slots are collected only while their list is empty.
void CL_ArenaPvE_PlayerRankingObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const std::string& path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(rankLabel, "Rank");
  bind(nameLabel, "Text");
  bind(scoreLabel, "Score");
  bind(RankImage, "RankImage");
  if (unitThumbLists.empty()) BindTeam(root, "Team", unitThumbLists, emptyThumbLists, supportIconLists);
}

void CL_ArenaPvE_PlayerRankingObject::BindTeam(engine::Transform* root, const std::string& path,
                                               std::vector<engine::Ref<CUnitThumbView>>& thumbs,
                                               std::vector<engine::Ref<engine::GameObject>>& empties,
                                               std::vector<engine::Ref<engine::GameObject>>& supports) {
  for (int32_t i = 0; i < kTeamSlots; ++i) {
    // Slots are numbered from 0 without a gap: with Slot0, Slot1 and Slot3 in the layout, the
    // search ends at the missing Slot2 and two slots are bound.
    const std::string slot = path + "/Slot" + std::to_string(i);
    if (!root->Find(slot)) break;
    engine::Ref<CUnitThumbView> thumb;
    if (root->Find(slot + "/Thumb")) TemplateViews::Bind(thumb, root, slot + "/Thumb");
    if (CUnitThumbView* t = thumb.Get(); t && !t->UnitIcon) TemplateViews::Bind(t->UnitIcon, root, slot + "/Thumb/Icon");
    engine::Ref<engine::GameObject> empty, support;
    TemplateViews::BindObject(empty, root, slot + "/Empty");
    TemplateViews::BindObject(support, root, slot + "/Support");
    // Pushed even when the slot has no such view, so that index i means the same slot in the three
    // lists.
    thumbs.push_back(thumb);
    empties.push_back(empty);
    supports.push_back(support);
  }
}

void CL_ArenaPvE_PlayerRankingObject::Setup(const CWantedBossEventManager::LeaderBoardRecord& record) {
  Bind();
  ShowTeam(record.Team, unitThumbLists, emptyThumbLists, supportIconLists);
  rankImage_.Show(record.Rank, RankImage.Get(), rankLabel.Get());
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(record.Score));
  GetUserName(record.Id);
}

void CL_ArenaPvE_PlayerRankingObject::ShowTeam(const CWantedBossEventManager::CTeam& team,
                                               const std::vector<engine::Ref<CUnitThumbView>>& thumbs,
                                               const std::vector<engine::Ref<engine::GameObject>>& empties,
                                               const std::vector<engine::Ref<engine::GameObject>>& supports) {
  using Owner = CWantedBossEventManager::EOwnerType;
  // The slots lead, not the team: with four slots and three units, slot 3 gets its empty mark, and
  // units beyond the last slot are not shown.
  for (size_t i = 0; i < thumbs.size(); ++i) {
    CUnitThumbView* thumb = thumbs[i].Get();
    engine::GameObject* empty = i < empties.size() ? empties[i].Get() : nullptr;
    engine::GameObject* support = i < supports.size() ? supports[i].Get() : nullptr;
    if (i >= team.Units.size()) {
      if (empty) empty->SetActive(true);
      if (support) support->SetActive(false);
      if (thumb) thumb->gameObject()->SetActive(false);
      continue;
    }
    const auto& unit = team.Units[i];
    // Set before the table lookup, so the mark is right for this team even when the unit turns out
    // to be unknown.
    if (support) support->SetActive(unit.Owner == Owner::SUPPORT);
    const CUnitLevel level = unit.GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit.UnitId, &unit.AccessoryIds, &level, true);
    // A unit the table does not know leaves its slot as it was.
    if (!data) continue;
    if (empty) empty->SetActive(false);
    if (!thumb) continue;
    // Another player's unit: no inventory of ours holds it.
    auto owned = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unit.UnitId, level, CPlayerInfo::EOwnership::STRANGER,
                                                                   &unit.AccessoryIds);
    // The thumbnail takes over both records, so neither may be used after this call.
    thumb->SetUnitData(std::move(data), std::move(owned), CUnitThumbView::EFrameSize::SMALL);
    thumb->ShowHappiness(false);
    thumb->ShowBonus(false);
    thumb->gameObject()->SetActive(true);
  }
}

// Reads the cache and requests nothing: a player loaded later keeps "--" until the row is filled
// again.
void CL_ArenaPvE_PlayerRankingObject::GetUserName(int64_t userId) {
  Bind();
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto users = player ? player->UserList() : nullptr;
  auto user = users ? users->GetUserInCache(std::to_string(userId), false) : nullptr;
  const auto* account = user ? user->AccountInfo.get() : nullptr;
  if (engine::Text* label = nameLabel.Get()) label->text(account ? account->PlayerName() : std::string("--"));
}
