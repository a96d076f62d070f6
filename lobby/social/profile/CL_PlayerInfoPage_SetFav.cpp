/*
 * Lets the player pick a favourite unit in the lobby's shared unit list and keeps the local
 * account record, the top panel and the server in step. Go sets the header and calls Show, which
 * starts a coroutine that creates the list if needed, sets it up with a selection callback and
 * then displays it. That callback leads to OnUnitChosen, which writes the choice into the account
 * record before it starts the request; the request's coroutine undoes the write on an error.
 * Coroutines can outlive the page, so they hold a Ref to it and test that Ref after waiting.
 */
#include "lobby/social/profile/CL_PlayerInfoPage_SetFav.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CL_TopPlayerInfo.h"
#include "lobby/team/CUnitSelectPage.h"
#include "net/CGameServer.h"
#include "net/CGameServer_User.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_PlayerInfoPage_SetFav);

namespace {

// Called right after a choice and again once the request has ended, so the panel follows a
// restored favourite too. Does nothing while the lobby, its menu or the panel is absent.
void SetFavRefreshTopPanel() {
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get())
      if (CL_TopPlayerInfo* info = top->PlayerInfo.Get()) info->Refresh();
}

}  // namespace

void CL_PlayerInfoPage_SetFav::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  const bool animated = PageCson()->GetBoolean("Animated", false);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(true, animated);
      top->SetTitle(std::vector<std::string>{"Lobby.PlayerInfo.ChooseChar"});
    }
  Show(true, animated);
}

void CL_PlayerInfoPage_SetFav::Show(bool show, bool animated) {
  _show = show;
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr) list->Show(show, animated);
  if (!show) return;
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    // The coroutine runs on the lobby manager, not on this page, so leaving the page does not by
    // itself end it; _show is what tells it to stop.
    lobby->StartCoroutine(ShowUnitSelectPage(animated));
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.PlayerInfo.ChooseChar"});
  }
}

engine::IEnumerator CL_PlayerInfoPage_SetFav::ShowUnitSelectPage(bool anim) {
  engine::Ref<CL_PlayerInfoPage_SetFav> self(this);
  CUnitSelectPage::SetUpParam param;
  param.showEmpty = false;
  param.teamIndex = -1;
  param.blockInput = true;
  param.showBackground = true;
  param.onUnitSelectItemSelected = [self](CUnitSelectPage* list, std::shared_ptr<CB_UnitData> unit) {
    if (CL_PlayerInfoPage_SetFav* p = self.Get()) p->OnUnitChosen(list, unit);
  };
  if (!CUnitSelectPage::IsInstanceExist()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    auto create = CUnitSelectPage::CreateInstance();
    co_yield create;
    co_yield engine::WaitForSeconds(0.15f);
    if (CUI_Utility* u = CGlobalManager::UIUtility()) u->DismissLoadingBox(box);
  }
  CUnitSelectPage* list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
  if (!list || !self) co_return;
  auto setUp = list->SetUp(std::move(param));
  co_yield setUp;
  co_yield nullptr;
  // Looked up again because the list or the page may have gone during the waits. A false _show
  // means the player left during the set-up; without this check the list would open over another
  // page.
  list = CUnitSelectPage::IsInstanceExist() ? CUnitSelectPage::Instance() : nullptr;
  CL_PlayerInfoPage_SetFav* page = self.Get();
  if (!list || !page || !page->_show) co_return;
  list->transform()->position(page->transform()->position());
  list->Show(true, anim);
}

void CL_PlayerInfoPage_SetFav::OnUnitChosen(CUnitSelectPage* list, const std::shared_ptr<CB_UnitData>& unit) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  // A null unit changes nothing, but the list still closes and the lobby still goes back.
  if (unit && player) {
    auto& ac = *player->AccountInfo();
    // Both old values are copied before they are overwritten and travel with the request, which
    // needs them to undo the choice.
    const std::string previous = ac.RawFavoriteUnit();
    const std::vector<std::string> previousAccessories = ac.FavoriteUnitAccessoryIds;
    ac.FavoriteUnit(unit->m_id);
    auto owned = player->UnitInventory()->GetUnitByUnitId(unit->m_id, true);
    // The accessories must change together with the unit; a unit the inventory lacks gets an empty
    // list instead of keeping the former unit's accessories.
    ac.FavoriteUnitAccessoryIds = owned ? owned->AccessoryIds : std::vector<std::string>{};
    SetFavRefreshTopPanel();
    ++running_;
    if (CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr)
      global->StartCoroutine(ModifyUserFavUnit(unit->m_id, previous, previousAccessories));
  }
  if (list) list->Show(false, true);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

engine::IEnumerator CL_PlayerInfoPage_SetFav::ModifyUserFavUnit(std::string unitId, std::string previous,
                                                                std::vector<std::string> previousAccessories) {
  engine::Ref<CL_PlayerInfoPage_SetFav> self(this);
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->User()->API_Modify();
  engine::Coroutine running = CGlobalManager::Instance()->StartCoroutine(request->Request("", "", "", unitId));
  co_yield running;
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  if (request->isError()) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    // The profile shows what the server keeps: the previous favourite comes back.
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) {
      auto& ac = *player->AccountInfo();
      // Undone only while the favourite is still the one this request sent: if A is refused after
      // the player has already chosen B, B stays.
      if (ac.RawFavoriteUnit() == unitId) {
        ac.FavoriteUnit(previous);
        ac.FavoriteUnitAccessoryIds = previousAccessories;
      }
    }
  }
  SetFavRefreshTopPanel();
  if (CL_PlayerInfoPage_SetFav* p = self.Get()) --p->running_;
}
