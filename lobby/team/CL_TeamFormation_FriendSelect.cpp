/*
 * Runs the two steps by which a player borrows a support unit, both working on shared pages that
 * are looked up at each use and may be absent. The first step puts a selector over the team view.
 * The second loads the friend page in the LoadFriendSelect coroutine, guarded by a flag against a
 * second start, and a pick comes back through OnFriendSelect, which checks it before the team
 * formation page hears of it.
 */
#include "lobby/team/CL_TeamFormation_FriendSelect.h"

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_TeamFormationPage.h"
#include "lobby/team/CTeamSelectPage.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormation_FriendSelect);
CLIENT_REGISTER_COMPONENT(CL_TeamFormation_FriendList);

// ---- the place

void CL_TeamFormation_FriendSelect::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  // The team is set before Show turns the selector on, so it comes up for the right team.
  SetOverlay(_param.TeamIndex);
  Show(true, _param.Animated);
}

void CL_TeamFormation_FriendSelect::SetOverlay(int32_t teamIndex) {
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->SetOverlaySelector(teamIndex);
}

// Showing first brings up a team view that is hidden, because the selector lies on it. Hiding
// takes away only the selector and leaves the team view as it is.
void CL_TeamFormation_FriendSelect::Show(bool show, bool animated) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  if (!view) return;
  if (show && !view->IsShowing()) view->Show(true, animated);
  view->ShowOverlayUnitSelector(show, animated);
}

// ---- the player

CFriendSelectPage::CFriendPageParam CL_TeamFormation_FriendList::PageParam(ETeamStageGameMode mode) {
  CFriendSelectPage::CFriendPageParam param;
  param.ShowStranger = true;
  param.ShowFriendWithAnyChance = false;
  param.ShowFriendManagement = false;
  param.ShowSupportClassSelection = true;
  // WantedBoss is the one mode that takes support from the guild; Standard and the rest take it
  // from friends.
  param.Source = mode == ETeamStageGameMode::WantedBoss ? CFriendSelectPage::SupportSource::Guild
                                                        : CFriendSelectPage::SupportSource::Friend;
  return param;
}

void CL_TeamFormation_FriendList::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby.TeamSelect.FriendSelect"});
  Show(true, _param.Animated);
}

void CL_TeamFormation_FriendList::Show(bool show, bool animated) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  go->SetActive(show);
  if (show) {
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, animated);
    // A second show during a load starts no other coroutine. Otherwise the page is set up again on
    // each show, even when it already exists, so it follows the current game mode.
    if (!loadingFriendSelect) {
      loadingFriendSelect = true;
      if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(LoadFriendSelect(animated));
    }
  } else if (CFriendSelectPage* page = CFriendSelectPage::Instance()) {
    page->Show(false, animated);
  }
}

engine::IEnumerator CL_TeamFormation_FriendList::LoadFriendSelect(bool animated) {
  engine::Ref<CL_TeamFormation_FriendList> self(this);
  // Stays empty when the page already exists, since no loading box is opened then.
  std::optional<int32_t> box;
  if (!CFriendSelectPage::IsInstanceExist()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
    co_yield engine::WaitForSeconds(0.2f);
    co_yield CFriendSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.2f);
  }
  CFriendSelectPage* page = CFriendSelectPage::Instance();
  // The step or the page may have gone during the waits, so both are checked before a member is
  // touched. Clearing the flag here lets a later show try again.
  if (!self || !page) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
    if (CL_TeamFormation_FriendList* step = self.Get()) step->loadingFriendSelect = false;
    co_return;
  }
  CFriendSelectPage::CFriendPageParam param = PageParam(_param.GameMode);
  param.OnFriendSelect = [self](const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user,
                                FriendSupportClass supportClass) {
    if (CL_TeamFormation_FriendList* step = self.Get()) step->OnFriendSelect(user, supportClass);
  };
  co_yield page->SetUp(std::move(param));
  if (!self || !(page = CFriendSelectPage::Instance())) co_return;
  page->transform()->position(transform()->position());
  // The player may have left the step while the page was loading. Passing the object's active
  // state instead of true keeps the page hidden in that case.
  page->Show(self->gameObject()->activeSelf(), animated);
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
  loadingFriendSelect = false;
}

void CL_TeamFormation_FriendList::OnFriendSelect(const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user,
                                                 FriendSupportClass supportClass) {
  if (!user) return;
  // The class's number serves as the index of the support unit to fetch.
  auto support = user->GetSupportUnit(static_cast<int32_t>(supportClass));
  if (!support || !support->Unit) return;
  const CUnitLevel level = support->Unit->GetLevel();
  // The built data serves only as a test; the formation page receives the player and the class.
  auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(support->Unit->UnitId, support->Unit.get(), &level, false);
  _friendSupportClass = supportClass;
  // A support unit the design data cannot build, or a weapon it does not know, is refused.
  if (!data) return;
  // One bad weapon refuses the whole pick: with two known weapons and a third unknown, nothing is
  // passed on. A unit without weapons passes.
  for (const auto& weapon : support->Weapons)
    if (!weapon || !CDatabase::Action().GetData(weapon->ActionId)) return;
  if (CL_TeamFormationPage* page = TeamFormation.Get()) page->OnFriendSelected(user, supportClass);
}
