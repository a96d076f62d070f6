/*
 * Shows the unit catalogue in the shared select page and leads from a picked card to the unit's
 * detail address. Go sets the top menu and starts SetUnitListPage on the lobby manager; that
 * coroutine creates the select page if there is none, sets it up and shows it, and a pick returns
 * through OnUnitPicked. Show(false) has to undo both halves, the running coroutine and the shared
 * page.
 */
#include "lobby/units/CL_UnitIndexPage.h"

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_UnitIndexPage);

engine::IEnumerator CL_UnitIndexPage::SetUp() { co_return; }

std::vector<CUnitSelectPage::DataPtr> CL_UnitIndexPage::Catalogue() {
  std::vector<CUnitSelectPage::DataPtr> out;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!CDatabase::Unit().IsLoaded()) return out;
  for (const auto& row : CDatabase::Unit().GetAllData()) {
    if (!row || !row->m_param() || !row->m_param()->GetBoolean("InvUnit", false)) continue;
    // A row the player has no unit for still gets an entry, with a null unit; without player info
    // that holds for every row.
    auto unit = info ? info->UnitInventory()->GetUnitByUnitId(row->m_id, true) : nullptr;
    out.push_back(std::make_shared<CUnitSelectPage::UnitInventoryData>(row, unit));
  }
  return out;
}

void CL_UnitIndexPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The parameters are dereferenced below, so a null object is replaced first.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  parentUrl_ = parent;
  URLParam param;
  CSON::ToObject(*cson, param);
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr) {
    top->SetTitle(std::optional<std::vector<std::string>>(std::vector<std::string>{"Lobby", "UnitIndex", "UnitIndex"}));
    top->Show(false, param.Animated);
    top->ShowBar(true, param.Animated);
  }
  if (lobby) {
    // A second Go can come while the first coroutine still waits; stopping the old one keeps the
    // two from both setting up the shared page.
    if (started_) lobby->StopCoroutine(_setUnitListPageCo);
    _setUnitListPageCo = lobby->StartCoroutine(SetUnitListPage(param.Animated));
    started_ = true;
  }
  Show(true, param.Animated);
}

engine::IEnumerator CL_UnitIndexPage::SetUnitListPage(bool animated) {
  CUnitSelectPage::SetUpParam setup;
  setup.showEmpty = false;
  setup.teamIndex = -1;
  setup.ShouldCheckExploreFlag = false;
  setup.HideLevelSort = true;
  setup.ResetFilter = true;
  setup.UnitSourceFunc = [] { return Catalogue(); };
  // The select page keeps the callback and is not owned by this page, so the callback holds a Ref
  // and checks it.
  engine::Ref<CL_UnitIndexPage> self(this);
  setup.onUnitSelectItemSelected = [self](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    if (CL_UnitIndexPage* page = self.Get()) page->OnUnitPicked(picked);
  };
  if (!CUnitSelectPage::Instance()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CUnitSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  CUnitSelectPage* select = CUnitSelectPage::Instance();
  if (!select) co_return;
  co_yield select->SetUp(std::move(setup));
  // The instance is fetched again because it may have gone while SetUp was running.
  if ((select = CUnitSelectPage::Instance())) {
    CTransformExtension::Reset(select->transform());
    select->Show(true, animated);
  }
}

void CL_UnitIndexPage::OnUnitPicked(const std::shared_ptr<CB_UnitData>& picked) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!picked || !info || !info->UnitInventory()->GetUnitByUnitId(picked->m_id, true)) return;
  // The detail pages through the player's own units only, in the order the catalogue shows them.
  auto ids = std::make_shared<CSON>();
  auto list = std::make_shared<CSON>();
  int32_t n = 0;
  if (CUnitSelectPage* select = CUnitSelectPage::Instance())
    for (const auto& id : select->UnitIdList())
      if (info->UnitInventory()->GetUnitByUnitId(id, true)) list->Item(n++)->String(id);
  ids->SetArray("UnitIdList", list);
  ids->SetBoolean("Animated", true);
  ids->SetString("UnitId", picked->m_id);
  ids->SetString("FriendUserId", "");
  CUI_URL::Go(kDetailUrl, ids);
}

void CL_UnitIndexPage::Show(bool show, bool animated) {
  gameObject()->SetActive(show);
  if (!show && started_) {
    // Left running on the lobby manager, the coroutine would reach its own Show(true) and bring
    // the select page back after this page was hidden.
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->StopCoroutine(_setUnitListPageCo);
    // A coroutine stopped halfway never reaches its own DismissLoadingBox, so its box is dismissed
    // here.
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissAllLoadingBox();
  }
  if (CUnitSelectPage* select = CUnitSelectPage::Instance()) select->Show(show, animated);
}
