/*
 * Runs the team formation screen: it routes the address below the page to a step (units, weapons,
 * field, friend support) or to the shared CTeamSelectPage view, and turns that view's callbacks
 * into edits of the player's teams. An edit usually fetches the team, changes it, puts it back
 * with SetTeam, starts a save and refreshes the view. The friend support choice is held twice, in
 * _URLParam and in the page's CSON, and AllTeams lays the chosen unit over the teams it returns.
 * Edits and step changes register a page-change watcher through AddPageChanger, which uploads the
 * teams once the player leaves. Callbacks that outlive a call hold the page through engine::Ref
 * and look it up again when they run.
 */
#include "lobby/team/CL_TeamFormationPage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/CB_UnitData.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/app/Clipboard.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_ResourcesBar_Item.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CL_TeamFormationPage_ShareCode.h"
#include "lobby/team/CL_TeamFormationPage_StandardTeamFormationProvider.h"
#include "net/CGameServer.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "net/CGameServer_TeamFormation.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/IPublishKit.h"
#include "data/CLocalizationManager.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormationPage);

namespace {

using Formation = CPlayerInfo::CTeamFormation;

// The pointer is not owning and is null without player info, so callers test it and fetch it again
// after a wait rather than keep it.
Formation* Teams() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation().get() : nullptr;
}

// Returns the id that CloseLoadingBox needs, or nullopt when there is no UI. Nothing closes the
// box by itself, so a coroutine that opens one has to close it on each way out.
std::optional<int32_t> OpenLoadingBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
void CloseLoadingBox(std::optional<int32_t> box) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
}

// A YES/NO box with a localised text; the answer goes to onYes only when it is YES.
void Confirm(const char* textId, std::function<void()> onYes) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Without a UI no question is asked and onYes does not run, so the edit is simply not made.
  if (!ui) return;
  ui->MessageBox(CLocalizationManager::GetString(std::string_view(textId)), CUI_MessageBox::MessageBoxType::YES_NO,
                 [onYes = std::move(onYes)](CUI_MessageBox* box, CUI_MessageBox::Result result) {
                   // The action runs before the box is dismissed; any other answer only closes the
                   // box.
                   if (result == CUI_MessageBox::Result::YES && onYes) onYes();
                   if (box) box->Dismiss();
                 });
}

// Runs a step task on the lobby manager, or on the global manager when there is no lobby.
void StartOnLobby(engine::IEnumerator task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(task));
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}
// For work that should not hang on the lobby manager, such as the upload started while the player
// leaves the page.
void StartOnGlobal(engine::IEnumerator task) {
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}

// Starts the save and returns without waiting for it, so an edited team has to be put back with
// SetTeam before this call.
void SaveTeams() {
  if (Formation* teams = Teams()) StartOnLobby(teams->Save());
}

}  // namespace

// Fills the references that are still empty by looking up children by name, so references set
// beforehand win. It runs once: the flag is set before the lookups, and a child added later is not
// picked up. SetUp, Show and the steps in Go all call it, so none of them depends on another
// having run first. A child that is not found leaves its reference empty, which is why users test
// Get().
void CL_TeamFormationPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!Blocker)
    if (engine::Transform* t = root->Find("Blocker")) Blocker = engine::Ref<engine::GameObject>(t->gameObject());
  // Only an anchor: SetTeamSelect moves the shared team view under it.
  if (!teamSelectTrs)
    if (engine::Transform* t = root->Find("TeamSelect")) teamSelectTrs = engine::Ref<engine::Transform>(t);
  if (!UnitSelection)
    if (engine::Transform* t = root->Find("UnitSelection"))
      UnitSelection = engine::Ref<CL_TeamFormation_UnitSelect>(t->gameObject()->GetComponent<CL_TeamFormation_UnitSelect>());
  if (!WeaponSelection)
    if (engine::Transform* t = root->Find("WeaponSelection"))
      WeaponSelection = engine::Ref<CL_TeamFormation_WeaponSelect>(t->gameObject()->GetComponent<CL_TeamFormation_WeaponSelect>());
  if (!FriendSelection)
    if (engine::Transform* t = root->Find("FriendSelect"))
      FriendSelection =
          engine::Ref<CL_TeamFormation_FriendSelect>(t->gameObject()->GetComponent<CL_TeamFormation_FriendSelect>());
  if (!FriendList)
    if (engine::Transform* t = root->Find("FriendList"))
      FriendList = engine::Ref<CL_TeamFormation_FriendList>(t->gameObject()->GetComponent<CL_TeamFormation_FriendList>());
  if (!FieldFormation)
    if (engine::Transform* t = root->Find("FieldFormation"))
      FieldFormation =
          engine::Ref<CL_TeamFormation_FieldFormation>(t->gameObject()->GetComponent<CL_TeamFormation_FieldFormation>());
}

// Steps that were not bound are skipped. Show calls this for showing as well as hiding, so the
// default view comes up without a step on top of it.
void CL_TeamFormationPage::HideSteps(bool animated) {
  if (CL_TeamFormation_UnitSelect* step = UnitSelection.Get()) step->Show(false, animated);
  if (CL_TeamFormation_WeaponSelect* step = WeaponSelection.Get()) step->Show(false, animated);
  if (CL_TeamFormation_FriendSelect* step = FriendSelection.Get()) step->Show(false, animated);
  if (CL_TeamFormation_FriendList* step = FriendList.Get()) step->Show(false, animated);
}

engine::IEnumerator CL_TeamFormationPage::SetUp() {
  Bind();
  _teamFormationProvider = std::make_shared<CL_TeamFormationPage_StandardTeamFormationProvider>();
  if (CL_TeamFormation_UnitSelect* step = UnitSelection.Get()) {
    // The step keeps this callback for later, so it captures a Ref and not `this`; a call after
    // the page is gone then does nothing.
    engine::Ref<CL_TeamFormationPage> self(this);
    step->OnUnitSelected = [self](std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> place,
                                  std::shared_ptr<CB_UnitData> data) {
      if (CL_TeamFormationPage* page = self.Get()) page->OnUnitSelected(place, data);
    };
  }
  if (CL_TeamFormation_FriendList* step = FriendList.Get()) step->TeamFormation = engine::Ref<CL_TeamFormationPage>(this);
  if (CL_TeamFormation_FieldFormation* step = FieldFormation.Get()) {
    engine::Ref<CL_TeamFormationPage> self(this);
    step->OnFieldFormationChanged = [self](int32_t teamIndex, std::optional<std::vector<CGridVector>> offsets) {
      if (CL_TeamFormationPage* page = self.Get()) page->OnFieldFormationChanged(teamIndex, offsets);
    };
  }
  // Nothing here waits; the co_return is what makes the function a coroutine, as its return type
  // demands.
  co_return;
}

// Takes the watcher out of the lobby's list, which would otherwise keep a callback for a page that
// no longer exists.
void CL_TeamFormationPage::OnDestroy() { RemovePageChanger(); }

void CL_TeamFormationPage::Show(bool show, bool animated) {
  Bind();
  // The object is switched on for showing but not switched off for hiding; hiding works through
  // the blocker, the view and the steps.
  if (engine::GameObject* go = gameObject(); go && show) go->SetActive(true);
  if (engine::GameObject* b = Blocker.Get()) b->SetActive(show);
  // On the first visit the view may not exist yet; SetTeamSelect then creates it and shows it
  // itself.
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(show, animated);
  HideSteps(animated);
}

void CL_TeamFormationPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The cson is dereferenced just below and handed on to the steps, so a null one becomes an empty
  // object.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  CSON::ToObject(*cson, param);
  auto [first, rest] = CUI_URL::UrlSeparateFirst(url);
  // The csons that OnEditUnitCallback and OnEditUnitWeaponCallback build set no stage or friend
  // support keys. Storing the parameters of such a step would replace the values in _URLParam that
  // the page still needs when the player comes back.
  if (first != "EditUnit" && first != "EditWeapon" && first != "FriendSelect") {
    _URLParam = param;
    _hasParam = true;
  }
  if (first == "EditUnit") {
    Bind();
    if (engine::GameObject* b = Blocker.Get()) b->SetActive(true);
    if (CL_TeamFormation_UnitSelect* step = UnitSelection.Get()) {
      // The step gets the address up to and including its own name as its parent, and what is left
      // as its own address. The return matters: falling through to GoToDefault would hide the step
      // again.
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    CLog::Error("UnitSelection == null, Go");
  } else if (first == "EditWeapon") {
    Bind();
    if (CL_TeamFormation_WeaponSelect* step = WeaponSelection.Get()) {
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    CLog::Error("WeaponSelection == null, Go");
  } else if (first == "EditFormation") {
    Bind();
    if (CL_TeamFormation_FieldFormation* step = FieldFormation.Get()) {
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    CLog::Error("FieldFormation == null, Go");
  } else if (first == "FriendSelect") {
    Bind();
    // This step lies over the default view, so the view is set up first. The other order would
    // hide the step, because GoToDefault calls Show and that calls HideSteps.
    GoToDefault(param);
    if (CL_TeamFormation_FriendSelect* step = FriendSelection.Get()) {
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    CLog::Error("FriendSelection == null, Go");
    // The default view is already up here; leaving now keeps GoToDefault from running a second
    // time below.
    return;
  } else if (first == "FriendList") {
    Bind();
    if (engine::GameObject* b = Blocker.Get()) b->SetActive(true);
    if (CL_TeamFormation_FriendList* step = FriendList.Get()) {
      step->Go(CUI_URL::CombineUrl(parent, first), rest, cson);
      return;
    }
    CLog::Error("FriendList == null, Go");
  }
  // Reached by an empty or unknown address, and by a known step whose component was not found,
  // after the error is logged.
  GoToDefault(param);
}

void CL_TeamFormationPage::GoToDefault(const URLParam& param) {
  Show(true, param.Animated);
  // Runs as a coroutine because the view may have to be created first. The top bar and the support
  // state below do not wait for it to finish.
  StartOnGlobal(SetTeamSelect(true, param.Animated));
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  CL_ResourcesBar* bar = top ? top->ResourcesBar.Get() : nullptr;
  if (top && bar) {
    top->SetTitle(std::vector<std::string>{"Lobby.TeamSelect.TeamEdit"});
    top->ShowBar(true, param.Animated);
    // Cleared before anything is added, so repeated visits do not pile up stamina entries.
    bar->ClearAllResources();
    // An empty LevelId means no stage is being entered: the top menu is hidden and no stamina is
    // listed. With a level, the stamina entry is added and given the stage's cost.
    if (param.LevelId.empty()) {
      top->Show(false, param.Animated);
      bar->UpdateResourcesBarCount();
    } else {
      bar->AddResources("_RB_STAMINA");
      bar->UpdateResourcesBarCount();
      if (CL_ResourcesBar_Item* entry = bar->GetResources("_RB_STAMINA"))
        if (auto stage = CDatabase::Chapter().GetChapterStageData(param.ChapterStageId))
          entry->SetStaminaUsing(CPlayerInfo::GetStageStamina(*stage));
      top->Show(true, param.Animated);
    }
  } else {
    CLog::Error("CLobbyManager.Instance.TopMenu != null && CLobbyManager.Instance.TopMenu.ResourcesBar != null");
  }
  // All three values are needed to name a support unit. A user id with a team index of 0 but a
  // unit index of -1, for example, does not count.
  const bool namesSupport =
      !param.FriendUserId.empty() && param.FriendReplaceTeamIndex >= 0 && param.FriendReplaceTeamUnitIndex >= 0;
  // Drops the support flag and the pending shift but leaves _URLParam alone. An address that does
  // name a support unit keeps the flag as it was; OnFriendSelected is what turns it on.
  if (!namesSupport) {
    _friendSupportEnabled = false;
    _overridedFriendReplaceTeamUnitIndex = -1;
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->OnFriendSupportCleared();
  }
}

// Makes sure the shared team view exists, moves it into this page, sets it up and picks the page
// it opens on. Each wait can outlast the page or the view, so both are looked up again afterwards.
engine::IEnumerator CL_TeamFormationPage::SetTeamSelect(bool show, bool animated) {
  engine::Ref<CL_TeamFormationPage> self(this);
  // The view is a single instance, so it is created only when none is there, behind a loading box.
  if (!CTeamSelectPage::IsInstanceExist()) {
    const auto box = OpenLoadingBox();
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CTeamSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseLoadingBox(box);
  }
  CL_TeamFormationPage* page = self.Get();
  CTeamSelectPage* view = CTeamSelectPage::Instance();
  if (!page || !view) co_return;
  if (engine::Transform* anchor = page->teamSelectTrs.Get()) {
    // The instance may hang under another parent, so it is moved to this page's anchor on each
    // visit and its local position set to zero.
    view->transform()->SetParent(anchor, false);
    view->transform()->localPosition(engine::Vector3{0, 0, 0});
  }
  co_yield view->SetUp(page);
  page = self.Get();
  view = CTeamSelectPage::Instance();
  if (!page || !view) co_return;
  if (page->_hasParam) {
    // A page stored for the way back wins over the one in the address. It is reset right after
    // use, so it counts for one return and the next visit follows the address again.
    view->SetPageDelayedToShow(page->_setPageWhenBack.value_or(page->_URLParam.Page_));
    page->_setPageWhenBack.reset();
  }
  if (show) view->Show(true, animated);
}

// Gives the stamina cost of the stage in the address, or 0 when no stage is named or its data is
// not found.
float CL_TeamFormationPage::StaminaUsing() {
  if (_URLParam.ChapterStageId.empty()) return 0.0f;
  auto stage = CDatabase::Chapter().GetChapterStageData(_URLParam.ChapterStageId);
  if (!stage) {
    CLog::Error("CDatabase.Chapter.GetChapterStageData(_URLParam.ChapterStageId) == null");
    return 0.0f;
  }
  // Divides by 100 and rounds down, so a stored cost of 1250 gives 12.
  return std::floor(static_cast<float>(CPlayerInfo::GetStageStamina(*stage)) / 100.0f);
}

// Returns the player's teams with the support unit put into its place. It is more than a getter:
// it writes into the Units of the returned team and can move the stored support index. Without an
// enabled, fully named support unit whose team index is in range, the teams come back as they are.
std::vector<std::shared_ptr<CL_TeamFormationPage::Team>> CL_TeamFormationPage::AllTeams() {
  Formation* teams = Teams();
  auto all = teams ? teams->GetAllTeam() : std::vector<std::shared_ptr<Team>>{};
  URLParam& p = _URLParam;
  if (!_friendSupportEnabled || p.FriendUserId.empty() || p.FriendReplaceTeamIndex < 0 || p.FriendReplaceTeamUnitIndex < 0 ||
      p.FriendReplaceTeamIndex >= static_cast<int32_t>(all.size()))
    return all;
  const auto& team = all[static_cast<size_t>(p.FriendReplaceTeamIndex)];
  if (!team) return all;
  // The support unit moves one place on once an own unit took its place, unless the team has a
  // single member.
  if (team->GetTeamMemberCount() != 1 && _overridedFriendReplaceTeamUnitIndex >= 0) {
    p.FriendReplaceTeamUnitIndex = _overridedFriendReplaceTeamUnitIndex;
    if (const auto& cson = PageCson()) cson->SetInt("FriendReplaceTeamUnitIndex", p.FriendReplaceTeamUnitIndex);
  }
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto owner = info ? info->UserList()->GetUserInCache(p.FriendUserId, false) : nullptr;
  // The support unit is laid in only if its owner is in the user cache and the place exists in
  // this team; otherwise the own unit stays visible.
  if (!owner || p.FriendReplaceTeamUnitIndex >= static_cast<int32_t>(team->Units.size())) return all;
  if (auto unit = owner->ToTeamUnit(team.get(), p.FriendReplaceTeamUnitIndex, static_cast<int32_t>(p.FriendSupportClass_)))
    team->Units[static_cast<size_t>(p.FriendReplaceTeamUnitIndex)] = unit;
  return all;
}

// ---- the steps (not part of this client yet) ----

void CL_TeamFormationPage::OnEditUnitWeaponCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex,
                                                    std::optional<Page> setPageWhenBack) {
  // Stored even when empty, so a page remembered from an earlier visit cannot leak into this one.
  _setPageWhenBack = setPageWhenBack;
  // Without the step the address falls back to the default view (logged there).
  AddPageChanger();
  if (view) view->Show(false, true);
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("TeamIndex", teamIndex);
  cson->SetInt("UnitIndex", unitIndex);
  GoToSubPage(CL_TeamFormation_WeaponSelect::URL, cson);
}
// Keeps both copies of the place in step. OnFriendSelected is handed only the user and the class
// and reads the place from _URLParam, so it has to be stored before a friend is picked.
void CL_TeamFormationPage::StoreFriendPlace(int32_t teamIndex, int32_t unitIndex) {
  _URLParam.FriendReplaceTeamIndex = teamIndex;
  _URLParam.FriendReplaceTeamUnitIndex = unitIndex;
  if (const auto& cson = PageCson()) {
    cson->SetInt("FriendReplaceTeamIndex", teamIndex);
    cson->SetInt("FriendReplaceTeamUnitIndex", unitIndex);
  }
}

void CL_TeamFormationPage::OpenFriendList() {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("GameMode", enumnames::Text(GameMode()));
  GoToSubPage(CL_TeamFormation_FriendList::URL, cson);
}

// With selfMode the player picks an own unit for the place on the unit step; without it the place
// is meant for a support unit and the friend list opens instead.
void CL_TeamFormationPage::OnEditUnitCallback(CTeamSelectPage* view, int32_t teamIndex, int32_t unitIndex, bool selfMode) {
  if (!selfMode) {
    // The support unit's card: the place is known, the player is chosen on the friend list.
    AddPageChanger();
    if (view) view->Show(false, true);
    StoreFriendPlace(teamIndex, unitIndex);
    OpenFriendList();
    return;
  }
  // Without the step the address falls back to the default view (logged there).
  AddPageChanger();
  if (view) view->Show(false, true);
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("TeamIndex", teamIndex);
  cson->SetInt("UnitIndex", unitIndex);
  cson->SetString("GameMode", enumnames::Text(GameMode()));
  GoToSubPage(CL_TeamFormation_UnitSelect::URL, cson);
}

void CL_TeamFormationPage::OnUnitSelected(const std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit>& teamUnit,
                                          const std::shared_ptr<CB_UnitData>&) {
  // An own unit put into the support unit's place moves the support unit one place on.
  const URLParam& p = _URLParam;
  if (!teamUnit || p.FriendUserId.empty() || p.FriendReplaceTeamIndex < 0 || p.FriendReplaceTeamUnitIndex < 0) return;
  CL_TeamFormation_UnitSelect* step = UnitSelection.Get();
  // Only a unit put exactly into the support unit's team and place causes a shift; edits of other
  // places leave it alone.
  if (!step || step->TeamIndex() != p.FriendReplaceTeamIndex || teamUnit->IndexInTeam() != p.FriendReplaceTeamUnitIndex)
    return;
  // The support unit at place 1 gets a noted shift to 2, which AllTeams applies on its next call.
  // In the last slot there is no next place, so nothing is noted.
  if (p.FriendReplaceTeamUnitIndex + 1 < CPlayerInfo::CTeamFormation::kUnitSlots)
    _overridedFriendReplaceTeamUnitIndex = p.FriendReplaceTeamUnitIndex + 1;
}
void CL_TeamFormationPage::OnEditUnitFieldFormationCallback(CTeamSelectPage* view, int32_t teamIndex) {
  Formation* teams = Teams();
  std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
  // An empty team has nobody to place on the field, so the player gets a message and the page
  // stays as it is.
  if (!team || team->GetTeamMemberCount() == 0) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBox(CLocalizationManager::GetString(
                         std::string_view("Lobby.TeamFormation.TeamFormation.Error_TeamFormation_NoMember")),
                     CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                       if (box) box->Dismiss();
                     });
    return;
  }
  AddPageChanger();
  if (view) view->Show(false, true);
  // The field step shows the scene, so the blur is faded out here; OnFieldFormationChanged puts it
  // back.
  QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.3f);
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("TeamIndex", teamIndex);
  GoToSubPage(CL_TeamFormation_FieldFormation::URL, cson);
}

// Ends the field step. Without offsets no team is changed or saved, but the blur is still restored
// and the address still goes back.
void CL_TeamFormationPage::OnFieldFormationChanged(int32_t teamIndex,
                                                   const std::optional<std::vector<CGridVector>>& offsets) {
  AddPageChanger();
  if (offsets) {
    Formation* teams = Teams();
    std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
    if (team) {
      // Limits the loop to the shorter list: 3 offsets for a team of 5 places set the first 3 and
      // leave the other 2 as they were.
      const size_t places = std::min(offsets->size(), team->Units.size());
      for (size_t i = 0; i < places; ++i)
        if (team->Units[i]) team->Units[i]->PosOffset = (*offsets)[i];
      teams->SetTeam(*team);
      SaveTeams();
    }
  }
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}
// The view is not hidden here, unlike for the unit and weapon steps, because Go lays this step
// over the default view.
void CL_TeamFormationPage::OnFriendBtnCallback(CTeamSelectPage*, int32_t teamIndex) {
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetInt("TeamIndex", teamIndex);
  cson->SetString("GameMode", enumnames::Text(GameMode()));
  GoToSubPage(CL_TeamFormation_FriendSelect::URL, cson);
}

void CL_TeamFormationPage::OnOverlayUnitSelectedCallback(CTeamSelectPage*, int32_t teamIndex, int32_t unitIndex) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  engine::Ref<CL_TeamFormationPage> self(this);
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine's frame. Captures would live in the temporary lambda, which is gone once
  // the coroutine resumes.
  StartOnLobby([](engine::Ref<CL_TeamFormationPage> page, int32_t team, int32_t place) -> engine::IEnumerator {
    // Waits one frame so that the step back is not mixed with the address that OpenFriendList
    // adds.
    co_yield nullptr;
    CL_TeamFormationPage* p = page.Get();
    if (!p) co_return;
    // Stored after the step back, since a Go to the default address replaces _URLParam.
    p->StoreFriendPlace(team, place);
    p->OpenFriendList();
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->ShowOverlayUnitSelector(false, true);
  }(self, teamIndex, unitIndex));
}

void CL_TeamFormationPage::OnFriendSelected(const std::shared_ptr<CPlayerInfo::CFriendList::CFriendUserData>& user,
                                            FriendSupportClass supportClass) {
  // Without a user nothing happens, not even the step back, so the list stays open.
  if (!user) return;
  // Comes before the writes below for the same reason as in OnOverlayUnitSelectedCallback: a Go to
  // the default address would replace them.
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
  const std::string userId = user->AccountInfo ? user->AccountInfo->PlayerId : std::string();
  _URLParam.FriendUserId = userId;
  _URLParam.FriendSupportClass_ = supportClass;
  if (const auto& cson = PageCson()) {
    cson->SetString("FriendUserId", userId);
    cson->SetString("FriendSupportClass", enumnames::Text(supportClass));
  }
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->OnFriendSupportSelected();
  _friendSupportEnabled = true;
  // A shift noted for the previous support unit does not apply to the new one.
  _overridedFriendReplaceTeamUnitIndex = -1;
  // The saved team keeps its own unit in the support unit's place.
  const URLParam& p = _URLParam;
  // Saves again only if the place exists and holds an own unit.
  if (Formation* teams = Teams())
    if (auto team = teams->GetTeam(p.FriendReplaceTeamIndex);
        team && p.FriendReplaceTeamUnitIndex >= 0 && p.FriendReplaceTeamUnitIndex < static_cast<int32_t>(team->Units.size()) &&
        team->Units[static_cast<size_t>(p.FriendReplaceTeamUnitIndex)] &&
        !team->Units[static_cast<size_t>(p.FriendReplaceTeamUnitIndex)]->UnitInvId.empty()) {
      team->Validate();
      teams->SetTeam(*team);
      SaveTeams();
    }
  // A negative index means no team was noted, and the display falls back to the first team.
  if (CTeamSelectPage* view = CTeamSelectPage::Instance())
    view->RefreshTeamDisplay(p.FriendReplaceTeamIndex < 0 ? 0 : p.FriendReplaceTeamIndex, Page::WEAPON);
}
// Saving here means writing the team to the clipboard as a share code; the stored teams are not
// touched. OnLoadTeam reads such a code back.
void CL_TeamFormationPage::OnSaveTeam(CTeamSelectPage*, int32_t teamIndex) {
  Formation* teams = Teams();
  std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
  engine::Clipboard::SetText(CL_TeamFormationPage_ShareCode::Encode(CL_TeamFormationPage_ShareCode::ToCodeText(team.get())));
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->MessageBox(CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.TeamFormation.Message_SaveTeam")),
                   CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                     if (box) box->Dismiss();
                   });
}

void CL_TeamFormationPage::OnLoadTeam(CTeamSelectPage*, int32_t teamIndex) {
  engine::Ref<CL_TeamFormationPage> self(this);
  Confirm("Lobby.TeamFormation.TeamFormation.Message_ConfirmLoadTeam", [self, teamIndex] {
    CL_TeamFormationPage* page = self.Get();
    if (!page) return;
    Formation* teams = Teams();
    std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
    // Read once the player has answered YES, so the code used is the one on the clipboard at that
    // moment, not when the button was pressed.
    const std::string code = engine::Clipboard::GetText();
    if (code.empty()) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_EMPTY_TEAM_CODE");
      return;
    }
    if (!team) return;
    // A refused code changes no team: it is read whole before any place changes.
    if (auto error = CL_TeamFormationPage_ShareCode::Load(code, *team)) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode(*error);
      return;
    }
    teams->SetTeam(*team);
    // The support place referred to the team as it was before loading, so it is dropped before the
    // display is refreshed.
    page->ClearFriendSupportState();
    SaveTeams();
    if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) StartOnLobby(info->UnitInventory()->Save());
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) {
      view->OnFriendSupportCleared();
      view->RefreshTeamDisplay(teamIndex, Page::WEAPON);
    }
    page->AddPageChanger();
  });
}
void CL_TeamFormationPage::OnClearFriendSupport(CTeamSelectPage* view, int32_t teamIndex) {
  // The class the player chose stays for the next support unit.
  const FriendSupportClass kept = _URLParam.FriendSupportClass_;
  ClearFriendSupportState();
  _URLParam.FriendSupportClass_ = kept;
  if (const auto& cson = PageCson()) cson->SetString("FriendSupportClass", enumnames::Text(kept));
  if (view) {
    view->OnFriendSupportCleared();
    view->RefreshTeamDisplay(teamIndex, Page::WEAPON);
  }
}
void CL_TeamFormationPage::OnChangedTeamName(CTeamSelectPage* view, int32_t teamIndex, const std::string& name,
                                             const std::string& oldName) {
  AddPageChanger();
  engine::Ref<CTeamSelectPage> viewRef(view);
  // Runs when the text check answers, which may be later. It therefore owns copies of both names
  // and holds the view through a Ref, and it fetches the team afresh.
  auto answer = [viewRef, teamIndex, name, oldName](bool allowed) {
    if (!allowed) {
      if (CTeamSelectPage* v = viewRef.Get())
        if (engine::InputField* input = v->TeamNameInput.Get()) input->text(oldName);
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_TEXT_NOT_ALLOWED");
      return;
    }
    Formation* teams = Teams();
    std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
    if (!team) return;
    team->TeamName(name);
    teams->SetTeam(*team);
    SaveTeams();
    if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
      auto params = CSON::New();
      params->SetString("role_name", name);
      params->SetString("before_name", oldName);
      params->SetString("reason", "team name");
      analytics->OnEvent(CAnalyticsEventType::Rename, params);
    }
    if (CTeamSelectPage* v = viewRef.Get()) v->RefreshTeamDisplay(teamIndex, Page::WEAPON);
  };
  CPublishManager* publish = CGlobalManager::Publish();
  auto kit = publish ? publish->GetPublishKit() : nullptr;
  // Without a kit the answer is not called at all, so the team keeps its old name.
  if (kit)
    kit->ReviewWordsDetailedCheckCallback(name, answer);
  else
    CLog::Error("No publish kit checks the team name");
  // Runs without waiting for the answer; an allowed name brings its own refresh from the callback.
  if (view) view->RefreshTeamDisplay(teamIndex, Page::WEAPON);
}

// ---- edits ----

void CL_TeamFormationPage::ClearFriendSupportState() {
  _URLParam.FriendUserId.clear();
  _URLParam.FriendReplaceTeamIndex = -1;
  _URLParam.FriendReplaceTeamUnitIndex = -1;
  _URLParam.FriendSupportClass_ = FriendSupportClass::Any;
  if (const auto& cson = PageCson()) {
    cson->SetString("FriendUserId", "");
    cson->SetInt("FriendReplaceTeamIndex", -1);
    cson->SetInt("FriendReplaceTeamUnitIndex", -1);
    cson->SetString("FriendSupportClass", enumnames::Text(FriendSupportClass::Any));
  }
  _friendSupportEnabled = false;
  _overridedFriendReplaceTeamUnitIndex = -1;
}

void CL_TeamFormationPage::OnClearTeam(CTeamSelectPage*, int32_t teamIndex) {
  engine::Ref<CL_TeamFormationPage> self(this);
  Confirm("Lobby.TeamFormation.TeamFormation.Message_ClearTeam", [self, teamIndex] {
    CL_TeamFormationPage* page = self.Get();
    if (!page) return;
    page->AddPageChanger();
    Formation* teams = Teams();
    std::shared_ptr<Team> team = teams ? teams->GetTeam(teamIndex) : nullptr;
    if (team) {
      // Empties the places but keeps them, so the team has as many slots as before; a cleared
      // place has no unit, no weapons and a default offset.
      for (auto& place : team->Units) {
        place->UnitInvId.clear();
        place->WeaponInvIds.clear();
        place->PosOffset = CGridVector();
      }
      team->TeamName("");
      teams->SetTeam(*team);
    }
    page->ClearFriendSupportState();
    SaveTeams();
    if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) StartOnLobby(info->UnitInventory()->Save());
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) {
      view->OnFriendSupportCleared();
      // If the team could not be found, the display goes to the first team instead of a bad index.
      view->RefreshTeamDisplay(team ? teamIndex : 0, Page::WEAPON);
    }
  });
}

// Checks the index before asking, so an invalid one is logged and no question appears.
// DoAutoFormation checks it again, because the teams may have changed by the time of the answer.
void CL_TeamFormationPage::OnAutoFormTeam(CTeamSelectPage*, int32_t teamIndex) {
  const auto all = AllTeams();
  if (teamIndex < 0 || static_cast<int32_t>(all.size()) <= teamIndex) {
    CLog::Error("(teamIndex < 0 || allTeam.Count <= teamIndex), OnAutoFormTeam(CTeamSelectPage teamSelect, int teamIndex)");
    return;
  }
  engine::Ref<CL_TeamFormationPage> self(this);
  Confirm("Lobby.TeamFormation.TeamFormation.Message_AutoFormTeam", [self, teamIndex] {
    if (CL_TeamFormationPage* page = self.Get()) StartOnLobby(page->DoAutoFormation(teamIndex));
  });
  AddPageChanger();
}

engine::IEnumerator CL_TeamFormationPage::DoAutoFormation(int32_t teamIndex) {
  const auto box = OpenLoadingBox();
  Formation* teams = Teams();
  // Taken directly and not through AllTeams, so a support unit does not end up in the saved team.
  auto all = teams ? teams->GetAllTeam() : std::vector<std::shared_ptr<Team>>{};
  if (teamIndex < 0 || teamIndex >= static_cast<int32_t>(all.size())) {
    CloseLoadingBox(box);
    co_return;
  }
  std::shared_ptr<Team> team = all[static_cast<size_t>(teamIndex)];
  std::shared_ptr<ITeamFormationProvider> provider =
      _teamFormationProvider ? _teamFormationProvider : std::make_shared<CL_TeamFormationPage_StandardTeamFormationProvider>();
  // The page may be destroyed during this wait, so no member is used from here on. The local
  // shared pointers keep the provider and the team alive.
  co_yield provider->GetAutoFormation(team, GameMode());
  team->Validate();
  // Fetched again because the player info may have changed during the wait.
  if ((teams = Teams())) {
    teams->SetTeam(*team);
    // Waited for, unlike SaveTeams, so the loading box stays until the save is done.
    co_yield teams->Save();
  }
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->RefreshTeamDisplay(teamIndex, Page::WEAPON);
  CloseLoadingBox(box);
}

// ---- leaving and entering ----

void CL_TeamFormationPage::AddPageChanger() {
  if (_addedPageChanger) return;
  CLobbyManager* lobby = CLobbyManager::Instance();
  if (!lobby) return;
  engine::Ref<CL_TeamFormationPage> self(this);
  _pageChangerHandle = lobby->AddPostPageChangeCallback([self](const std::string& url, const std::shared_ptr<CSON>&) {
    if (CL_TeamFormationPage* page = self.Get()) page->OnPageChanged(url);
  });
  _addedPageChanger = true;
}

void CL_TeamFormationPage::RemovePageChanger() {
  // A negative handle means nothing is registered, which makes repeated calls harmless;
  // OnPageChanged and UploadTeamFormation both end up here.
  if (_pageChangerHandle >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(_pageChangerHandle);
  _pageChangerHandle = -1;
  _addedPageChanger = false;
}

void CL_TeamFormationPage::OnPageChanged(const std::string& url) {
  // While "TeamFormation" occurs in the address, the player counts as still being on the page and
  // nothing is uploaded.
  if (url.find("TeamFormation") == std::string::npos) {
    // The upload outlives the page change; the watcher goes at once so it runs only once.
    StartOnGlobal(UploadTeamFormation());
    RemovePageChanger();
  }
  // Only a value that is already set is changed: after the weapon step the view then opens on its
  // weapon page.
  if (url.find("EditWeapon") != std::string::npos && _setPageWhenBack) _setPageWhenBack = Page::WEAPON;
}

// Sends the saved teams to the server, then removes the watcher, closes the loading box and runs
// the callback, in that order. The callback also runs if there is no game server.
engine::IEnumerator CL_TeamFormationPage::UploadTeamFormation(std::function<void()> callback) {
  engine::Ref<CL_TeamFormationPage> self(this);
  const auto box = OpenLoadingBox();
  // The request takes its own copy of the list, so edits made while it is running do not reach
  // into it.
  std::vector<CPlayerInfo::CTeamFormation::TeamFormationInfo> saved;
  if (Formation* teams = Teams())
    if (auto record = teams->GetRawData()) saved = record->Teams;
  if (CGameServer* server = CGlobalManager::GameServer()) {
    auto request = server->TeamFormation()->API_Update();
    co_yield request->Request(std::move(saved));
  }
  // The teams have just been sent, so the watcher is removed; otherwise the next page change would
  // upload them again.
  if (CL_TeamFormationPage* page = self.Get()) page->RemovePageChanger();
  CloseLoadingBox(box);
  if (callback) callback();
}

void CL_TeamFormationPage::OnEnterStage(CTeamSelectPage*, int32_t teamIndex, std::function<void(bool)> callback) {
  if (!OnSelectTeamCallback) return;
  engine::Ref<CL_TeamFormationPage> self(this);
  // The stage is entered from the upload's callback, so the teams are sent before the handler is
  // told to start.
  StartOnGlobal(UploadTeamFormation([self, teamIndex, callback = std::move(callback)] {
    CL_TeamFormationPage* page = self.Get();
    // The page or its handler may have gone during the upload; the caller is then told false
    // instead of being left without an answer.
    if (!page || !page->OnSelectTeamCallback) {
      if (callback) callback(false);
      return;
    }
    const URLParam& p = page->_URLParam;
    // The support unit belongs to one team. With support noted for team 2, entering with team 2
    // passes the friend along, while entering with team 0 passes an empty id, -1 and Any.
    if (teamIndex == p.FriendReplaceTeamIndex)
      page->OnSelectTeamCallback(teamIndex, p.FriendUserId, p.FriendReplaceTeamUnitIndex, p.FriendSupportClass_, callback);
    else
      page->OnSelectTeamCallback(teamIndex, "", -1, FriendSupportClass::Any, callback);
  }));
}

// ---- the basic strategy ----

int32_t CL_TeamFormationPage::BasicTeamFormationProvider::GetUnitFormationScore(const CPlayerInfo::CUnitInventory::Unit& unit) {
  const CUnitLevel level = unit.GetLevel();
  // A weighted sum, higher is better. Unit level 20, break level 2, passives 3 and 4, skill 5 and
  // max level 30 give 20000 + 200 + 120 + 30 = 20350. The parts are added, not ranked strictly, so
  // a large lower part can outweigh a small higher one.
  return 1000 * level.m_UnitLevel + 100 * unit.BreakLevel() +
         10 * (unit.Passive1Level() + unit.Passive2Level() + unit.SkillLevel()) + unit.MaxLevel();
}

// Ranks a weapon by the rarity of its action; one without action data scores 0.
int32_t CL_TeamFormationPage::BasicTeamFormationProvider::GetWeaponScore(const CPlayerInfo::CWeaponInventory::Weapon& weapon) {
  auto action = CDatabase::Action().GetData(weapon.ActionId);
  return action && action->m_desc ? action->m_desc->m_rarity : 0;
}

// Does all its work at once and has no wait inside; it is a coroutine so that other providers may
// take their time.
engine::IEnumerator CL_TeamFormationPage::BasicTeamFormationProvider::GetAutoFormation(std::shared_ptr<Team> team,
                                                                                      StageGameMode) {
  if (team) Fill(*team);
  co_return;
}
// Greedy filling: units and weapons are sorted by score, the best units take the places in order,
// and each then picks up to ten weapons from what is left. Earlier places therefore get the better
// weapons.
void CL_TeamFormationPage::BasicTeamFormationProvider::Fill(Team& team) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return;
  using UnitPtr = std::shared_ptr<CPlayerInfo::CUnitInventory::Unit>;
  using WeaponPtr = std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>;
  std::vector<std::pair<int32_t, UnitPtr>> units;
  for (auto& u : info->UnitInventory()->GetAllUnit(true))
    if (u) units.emplace_back(GetUnitFormationScore(*u), u);
  // The stable sort keeps inventory order among equal scores, so the same inventory gives the same
  // team.
  std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::pair<int32_t, WeaponPtr>> weapons;
  for (auto& w : info->WeaponInventory()->GetAllWeapons(true))
    if (w) weapons.emplace_back(GetWeaponScore(*w), w);
  std::stable_sort(weapons.begin(), weapons.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  // Counts each action over the whole team, while deckCount below starts anew for each place.
  std::unordered_map<std::string, int32_t> teamCount;
  // With 3 units for 5 places only the first 3 are filled; the last 2 keep what they held.
  const size_t places = std::min(units.size(), team.Units.size());
  for (size_t p = 0; p < places; ++p) {
    auto& place = team.Units[p];
    if (!place) continue;
    const UnitPtr& unit = units[p].second;
    place->UnitInvId = unit->InvId();
    const CUnitLevel level = unit->GetLevel();
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(unit->UnitId, unit.get(), &level, false);
    if (!data) continue;
    place->WeaponInvIds.clear();
    std::unordered_map<std::string, int32_t> deckCount;
    size_t i = 0;
    // The index moves on only when a weapon is skipped. After a pick, a limited weapon is erased
    // and the next one slides into its index, while an unlimited one stays to be tried again. Each
    // round thus skips, erases or fills a slot, so the loop ends.
    while (i < weapons.size() && place->WeaponInvIds.size() < 10) {
      // A copy of the pointer, not a reference, because erasing from the list below would leave a
      // reference pointing at another entry.
      const WeaponPtr w = weapons[i].second;
      auto action = CDatabase::Action().GetData(w->ActionId);
      if (!action || !action->m_desc) {
        ++i;
        continue;
      }
      const auto& classes = action->m_desc->m_unitClass;
      const auto limits = CActionReader::ReadWeaponData(*action);
      // A missing count reads as 0. With a deck limit of 2 and a team limit of 3, an unlimited
      // weapon goes twice to the first fitting unit, once to the second and to no one after that.
      if (!data->ContainClass(classes) || deckCount[w->ActionId] >= limits.DeckLimit ||
          teamCount[w->ActionId] >= limits.TeamLimit) {
        ++i;
        continue;
      }
      place->WeaponInvIds.push_back(w->InvId());
      ++deckCount[w->ActionId];
      ++teamCount[w->ActionId];
      // Removed from the shared list so that a later place cannot be given the same inventory
      // item.
      if (!limits.UnlimitedStock) weapons.erase(weapons.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}
