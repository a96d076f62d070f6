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

void CL_ArenaPvE_PlayerRankingObject::Bind() {
  engine::Transform* root = transform();
  auto bind = [root](auto& ref, const std::string& path) {
    if (!ref && root->Find(path)) TemplateViews::Bind(ref, root, path);
  };
  bind(rankLabel, "Rank");
  bind(nameLabel, "Text");
  bind(scoreLabel, "Score");
  bind(RankImage, "RankImage");
  if (unitThumbLists.empty())
    for (int32_t i = 0; i < kTeamSlots; ++i) {
      const std::string slot = "Team/Slot" + std::to_string(i);
      if (!root->Find(slot)) break;
      engine::Ref<CUnitThumbView> thumb;
      bind(thumb, slot + "/Thumb");
      if (CUnitThumbView* t = thumb.Get(); t && !t->UnitIcon) TemplateViews::Bind(t->UnitIcon, root, slot + "/Thumb/Icon");
      engine::Ref<engine::GameObject> empty, support;
      TemplateViews::BindObject(empty, root, slot + "/Empty");
      TemplateViews::BindObject(support, root, slot + "/Support");
      unitThumbLists.push_back(thumb);
      emptyThumbLists.push_back(empty);
      supportIconLists.push_back(support);
    }
}

void CL_ArenaPvE_PlayerRankingObject::Setup(const CWantedBossEventManager::LeaderBoardRecord& record) {
  Bind();
  using Owner = CWantedBossEventManager::EOwnerType;
  for (size_t i = 0; i < unitThumbLists.size(); ++i) {
    CUnitThumbView* thumb = unitThumbLists[i].Get();
    engine::GameObject* empty = i < emptyThumbLists.size() ? emptyThumbLists[i].Get() : nullptr;
    engine::GameObject* support = i < supportIconLists.size() ? supportIconLists[i].Get() : nullptr;
    if (i >= record.Team.Units.size()) {
      if (empty) empty->SetActive(true);
      if (support) support->SetActive(false);
      if (thumb) thumb->gameObject()->SetActive(false);
      continue;
    }
    const auto& unit = record.Team.Units[i];
    const CUnitLevel level = unit.GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit.UnitId, &unit.AccessoryIds, &level, true);
    // A unit the table does not know leaves its slot as it was.
    if (!data) continue;
    if (empty) empty->SetActive(false);
    if (thumb) {
      // Another player's unit: no inventory of ours holds it.
      auto owned = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unit.UnitId, level, CPlayerInfo::EOwnership::STRANGER,
                                                                     &unit.AccessoryIds);
      thumb->SetUnitData(std::move(data), std::move(owned), CUnitThumbView::EFrameSize::SMALL);
      thumb->ShowHappiness(false);
      thumb->ShowBonus(false);
      thumb->gameObject()->SetActive(true);
    }
    if (support) support->SetActive(unit.Owner == Owner::SUPPORT);
  }
  rankImage_.Show(record.Rank, RankImage.Get(), rankLabel.Get());
  if (engine::Text* label = scoreLabel.Get()) label->text(ArenaRankingViews::PointsText(record.Score));
  GetUserName(record.Id);
}

void CL_ArenaPvE_PlayerRankingObject::GetUserName(int64_t userId) {
  Bind();
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  auto users = player ? player->UserList() : nullptr;
  auto user = users ? users->GetUserInCache(std::to_string(userId), false) : nullptr;
  const auto* account = user ? user->AccountInfo.get() : nullptr;
  if (engine::Text* label = nameLabel.Get()) label->text(account ? account->PlayerName() : std::string("--"));
}
