#include "lobby/weapons/CL_WeaponFieldGuidePage.h"

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CForge.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_WeaponFieldGuidePage);

engine::IEnumerator CL_WeaponFieldGuidePage::SetUp() {
  cards_.Bind(transform(), "List/Card");
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) {
    co_yield player->WeaponInventory()->Load();
    co_yield player->Forge()->Load();
  }
}

void CL_WeaponFieldGuidePage::BuildCatalogue() {
  cards_.Bind(transform(), "List/Card");
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  entries_ = Catalogue(CDatabase::Action().GetAllData(), [player](const std::string& id) {
    return player && (player->WeaponInventory()->WeaponExist(id) || player->Forge()->ProductHistoryExist(id));
  });
  const int32_t shown = std::min<int32_t>(static_cast<int32_t>(entries_.size()), kShownCards);
  const auto cards = cards_.Fill(shown, kCardsPerLine, engine::Vector2(400.0f, -260.0f));
  int32_t obtained = 0;
  for (const auto& e : entries_) obtained += e.Obtained ? 1 : 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    const Entry& e = entries_[i];
    const std::string name = e.ActionData->m_name();
    WeaponPageRows::SetText(cards[i], "Name", e.Obtained ? (name.empty() ? e.ActionData->m_desc->m_id : name)
                                                         : CLocalizationManager::GetString("WeaponFieldGuide.NotObtained"));
    WeaponPageRows::SetText(cards[i], "Rarity", std::string(static_cast<size_t>(std::clamp(e.ActionData->m_desc->m_rarity, 0, 6)), '*'));
    WeaponPageRows::SetColor(cards[i], ".", e.Obtained ? engine::Color(0.45f, 0.4f, 0.6f, 1.0f) : engine::Color(0.55f, 0.55f, 0.55f, 1.0f));
  }
  if (engine::Transform* count = transform()->Find("Progress"))
    WeaponPageRows::SetText(count->gameObject(), ".", std::to_string(obtained) + " / " + std::to_string(entries_.size()));
}

void CL_WeaponFieldGuidePage::Show(bool show, bool) { gameObject()->SetActive(show); }

void CL_WeaponFieldGuidePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, std::move(cson));
  Show(true, _PageCson->GetBoolean("Animated", false));
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Weapon", "FieldGuide"});
  BuildCatalogue();
}
