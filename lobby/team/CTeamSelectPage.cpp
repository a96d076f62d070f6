/*
 * Turns the controller's teams into one visible row, and turns presses on that row and its buttons
 * into controller calls. Bind wires the template's children once and SetUp supplies the
 * controller; after that, page, stamina and team changes meet in Redraw, which reads the teams
 * again, lets the list settle the selected index and gives the row a fresh model. Visibility takes
 * a slower path: Show records a request, and LateUpdate applies the merged result and redraws.
 * Redraw returns at once without a controller, so SetUp has to come before anything can be drawn.
 * Callbacks that may run later hold the view through a Ref and test it first.
 */
#include "lobby/team/CTeamSelectPage.h"

#include <algorithm>

#include "assets/CAssetLoader.h"
#include "core/app/CGlobalManager.h"
#include "core/math/CTransformExtension.h"
#include "data/CB_Database_UnitData.h"
#include "data/CGameSetting.h"
#include "engine/app/Application.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/units/CL_UnitStaminaRefill.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CWeaponDescription.h"
#include "ui/widgets/CUI_UGUIButton.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage);

namespace {

void SetText(const engine::Ref<engine::Text>& ref, const std::string& text) {
  if (engine::Text* t = ref.Get()) t->text(text);
}
// Switches the whole object the button sits on. A ref that was never bound is skipped, so a
// template may leave a button out.
void SetActive(const engine::Ref<IUI_Button>& ref, bool active) {
  if (IUI_Button* b = ref.Get())
    if (engine::GameObject* go = b->gameObject()) go->SetActive(active);
}

void SetActiveObject(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
// A missing global manager, player info or account counts as being in no guild, so guild support
// stays unavailable until all three are there.
bool InAGuild() {
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  return info && info->AccountInfo() && info->AccountInfo()->IsInAGuild();
}

}  // namespace

// A caller that arrives while another is making the view waits for that to end and then finds the
// instance, so overlapping calls do not make two.
engine::IEnumerator CTeamSelectPage::CreateInstance() {
  while (Creating()) co_yield nullptr;
  if (IsInstanceExist()) co_return;
  // Make runs over several frames and reports through these shared holders, which are read once it
  // has been awaited. A null view afterwards means that nothing was made.
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CTeamSelectPage*>(nullptr);
  {
    // The mark covers the making alone: the block ends its life before the next yield. It works on
    // the same flag that the waiting loop above reads.
    lobbycanvas::MakingMark mark(Creating());
    co_yield lobbycanvas::Make<CTeamSelectPage>(kTemplateId, "team select view", root, made);
  }
  CTeamSelectPage* view = *made;
  engine::GameObject* go = *root;
  if (!view) co_return;
  co_yield nullptr;
  CTransformExtension::Reset(go->transform());
  // This records a hide for the next late update. If the caller asks for a show before then, the
  // merge lets that show win, so the view does not blink off first.
  view->Show(false, false);
}

void CTeamSelectPage::Awake() {
  CSingleton<CTeamSelectPage>::Awake();
  Bind();
  // A device reporting exactly 1200 MB still returns here. Both scene handles then stay 0, which
  // OnDestroy reads as not subscribed.
  if (engine::SystemInfo::systemMemorySize() <= kKeepAcrossScenesMemoryMB) return;
  CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
  if (!global) return;
  engine::Ref<CTeamSelectPage> self(this);
  sceneUnloadedHandle_ = global->OnSceneUnloaded.Add([self] {
    if (CTeamSelectPage* view = self.Get()) view->ParkForSceneChange();
  });
  sceneLoadedHandle_ = global->OnSceneLoaded.Add([self] {
    if (CTeamSelectPage* view = self.Get()) view->ReturnToLobby();
  });
}

// Moves the view out of the scene that is unloading, since it would otherwise be destroyed along
// with its parent there.
void CTeamSelectPage::ParkForSceneChange() {
  CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
  if (!global) return;
  transform()->SetParent(global->transform(), true);
  Show(false, false);
  // The hide above is just a recorded request, and an inactive object gets no late update to apply
  // it, so the object is switched off directly. The request stays pending until a later show
  // overrides it.
  gameObject()->SetActive(false);
  // The page that set the view up goes with the scene; the next one sets it up again.
  _param = nullptr;
}

// Changes nothing and returns false while the lobby or its page area is missing, so it can be
// called again every frame until it succeeds.
bool CTeamSelectPage::TryReturnToLobby() {
  CLobbyManager* lobby = CLobbyManager::IsInstanceExist() ? CLobbyManager::Instance() : nullptr;
  engine::Transform* wrap = lobby ? lobby->CanvasWrap.Get() : nullptr;
  if (!wrap) return false;
  transform()->SetParent(wrap, false);
  CTransformExtension::Reset(transform());
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) rect->sizeDelta({0.0f, 0.0f});
  Show(false, false);
  return true;
}

void CTeamSelectPage::ReturnToLobby() {
  if (TryReturnToLobby()) return;
  // The load can be announced before the lobby has bound its page area: the parked view waits,
  // frame by frame, on the global manager (it is inactive itself), until the area is there, a
  // page takes the view elsewhere, or the view goes.
  CGlobalManager* global = CGlobalManager::IsInstanceExist() ? CGlobalManager::Instance() : nullptr;
  if (!global) return;
  // The refs are passed as parameters instead of being captured. A coroutine copies its parameters
  // into its own frame, whereas captures would live in this temporary closure, which is gone after
  // the statement, long before the later frames run.
  global->StartCoroutine([](engine::Ref<CTeamSelectPage> view, engine::Ref<CGlobalManager> owner) -> engine::IEnumerator {
    for (;;) {
      CTeamSelectPage* v = view.Get();
      CGlobalManager* g = owner.Get();
      // A parent other than the global manager means that someone has already placed the view
      // elsewhere; moving it now would undo that.
      if (!v || !g || v->transform()->parent() != g->transform()) co_return;
      if (v->TryReturnToLobby()) co_return;
      co_yield nullptr;
    }
  }(engine::Ref<CTeamSelectPage>(this), engine::Ref<CGlobalManager>(global)));
}

// Undoes each subscription made in Awake and Bind. Targets that have gone already are skipped, and
// the handles are reset so that none is removed twice.
void CTeamSelectPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  // This handle is unset at -1, so 0 counts as a real one here, unlike the team and scene handles
  // below, where 0 means unset.
  if (engine::InputField* input = TeamNameInput.Get(); input && nameEditHandle_ >= 0) input->onEndEdit.Remove(nameEditHandle_);
  nameEditHandle_ = -1;
  if (CTeamSelectPage_TeamList* list = _teamList.Get(); list && teamChangedHandle_) list->OnChangedTeam.Remove(teamChangedHandle_);
  teamChangedHandle_ = 0;
  if (CGlobalManager::IsInstanceExist()) {
    if (sceneUnloadedHandle_) CGlobalManager::Instance()->OnSceneUnloaded.Remove(sceneUnloadedHandle_);
    if (sceneLoadedHandle_) CGlobalManager::Instance()->OnSceneLoaded.Remove(sceneLoadedHandle_);
  }
  sceneUnloadedHandle_ = sceneLoadedHandle_ = 0;
  CSingleton<CTeamSelectPage>::OnDestroy();
}

// Subscribes the action to the button's press and stores the button with its handle for OnDestroy.
// The action gets a live view and need not test it; a null button is ignored.
void CTeamSelectPage::Relay(IUI_Button* button, std::function<void(CTeamSelectPage&)> action) {
  if (!button) return;
  engine::Ref<CTeamSelectPage> self(this);
  subscriptions_.emplace_back(engine::Ref<IUI_Button>(button), button->OnPressed.Add([self, action](IUI_Button*) {
    if (CTeamSelectPage* view = self.Get()) action(*view);
  }));
}

void CTeamSelectPage::Bind() {
  // Both Awake and SetUp call Bind, and SetUp runs again for every new controller. Without this
  // guard each run would subscribe the handlers once more, and one press would act several times.
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  // Keeps a ref that is already filled and leaves it empty when the path does not exist, so the
  // component is not requested on a missing child.
  auto button = [root](engine::Ref<IUI_Button>& ref, const char* path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(GoToStageBtn, "Buttons/GoToStage");
  button(PracticeBtn, "Buttons/Practice");
  button(EditWeaponBtn, "Buttons/EditWeapon");
  button(AutoFormTeamBtn, "Buttons/AutoForm");
  button(EditFormationBtn, "Buttons/EditFormation");
  button(FriendBtn, "Buttons/Friend");
  TemplateViews::Bind(FriendBtnText, root, "Buttons/Friend/Text");
  auto object = [root](engine::Ref<engine::GameObject>& ref, const char* path) {
    if (!ref)
      if (engine::Transform* t = root->Find(path)) ref = engine::Ref<engine::GameObject>(t->gameObject());
  };
  object(FriendDisabledBtn, "Buttons/FriendDisabled");
  object(SupportFriendIcon, "Buttons/Friend/FriendIcon");
  object(SupportGuildIcon, "Buttons/Friend/GuildIcon");
  object(SaveBtnDisabled, "Buttons/SaveDisabled");
  object(LoadBtnDisabled, "Buttons/LoadDisabled");
  button(ClearTeamBtn, "Buttons/ClearTeam");
  button(RecoverStaminaBtn, "Buttons/RecoverStamina");
  button(SaveBtn, "Buttons/Save");
  button(LoadBtn, "Buttons/Load");
  button(ButtonL, "ButtonL");
  button(ButtonR, "ButtonR");
  TemplateViews::Bind(TeamNameText, root, "TeamControl/TeamName");
  TemplateViews::Bind(TeamIndexText, root, "TeamControl/TeamIndex");
  TemplateViews::Bind(GoToStageStaminaText, root, "Buttons/GoToStage/Stamina");
  TemplateViews::Bind(TeamNameInput, root, "TeamControl/TeamNameInput");
  if (engine::InputField* input = TeamNameInput.Get()) {
    engine::Ref<CTeamSelectPage> self(this);
    nameEditHandle_ = input->onEndEdit.Add([self](const std::string& name) {
      CTeamSelectPage* view = self.Get();
      if (!view || !view->_param) return;
      const auto teams = view->_param->AllTeams();
      // The index is -1 until a first redraw has chosen a team, and the controller's list may have
      // shrunk since the last one, so the range is checked before the lookup.
      if (view->_teamIndex < 0 || view->_teamIndex >= static_cast<int32_t>(teams.size())) return;
      const auto& team = teams[static_cast<size_t>(view->_teamIndex)];
      const std::string old = team ? team->TeamName() : std::string();
      // Ending an edit without changing the text tells the controller nothing.
      if (name != old) view->_param->OnChangedTeamName(view, view->_teamIndex, name, old);
    });
  }
  // The shown team's row and its cards, one per place.
  if (engine::Transform* row = root->Find("Team"))
    if (auto* item = row->gameObject()->GetComponent<CTeamSelectPage_TeamItem>()) {
      _teamRow = engine::Ref<CTeamSelectPage_TeamItem>(item);
      // This is a copy taken once, so the row must have its units by now; units it gains later do
      // not appear in it.
      cards = item->units;
    }
  TemplateViews::Bind(_teamList, root, "Team");
  if (CTeamSelectPage_TeamList* list = _teamList.Get()) {
    engine::Ref<CTeamSelectPage> self(this);
    teamChangedHandle_ = list->OnChangedTeam.Add([self](int32_t index) {
      if (CTeamSelectPage* view = self.Get()) view->OnChangedTeam(index);
    });
  }
  TemplateViews::Bind(_WeaponDescription, root, "WeaponDescription");
  TemplateViews::Bind(_overlayUnitSelect, root, "OverlayUnitSelect");
  if (CTeamSelectPage_OverlayUnitSelector* overlay = _overlayUnitSelect.Get()) {
    engine::Ref<CTeamSelectPage> self(this);
    overlay->OnSelect = [self](std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit> unit) {
      CTeamSelectPage* view = self.Get();
      if (!view || !view->_param || !unit) return;
      // The unit's own team; a place not bound to one belongs to the shown team.
      const auto* team = unit->GetTeam();
      view->_param->OnOverlayUnitSelectedCallback(view, team ? team->Index() : view->_teamIndex, unit->IndexInTeam());
    };
  }
  // Shared by the stage and the practice button. The controller may answer later, when the view
  // could be gone, and support is dropped on a positive answer alone: a refused entry keeps the
  // borrowed unit.
  auto enter = [](CTeamSelectPage& v) {
    if (!v._param) return;
    engine::Ref<CTeamSelectPage> self(&v);
    v._param->OnEnterStage(&v, v._teamIndex, [self](bool ok) {
      if (CTeamSelectPage* view = self.Get(); view && ok) view->OnFriendSupportCleared();
    });
  };
  Relay(GoToStageBtn.Get(), enter);
  Relay(PracticeBtn.Get(), enter);
  // Every page other than the unit page leads back to the unit page, so the button works as a
  // toggle.
  Relay(EditWeaponBtn.Get(), [](CTeamSelectPage& v) { v.SetPage(v._pageType == Page::UNIT ? Page::WEAPON : Page::UNIT, true); });
  Relay(AutoFormTeamBtn.Get(), [](CTeamSelectPage& v) {
    if (v._param) v._param->OnAutoFormTeam(&v, v._teamIndex);
  });
  Relay(EditFormationBtn.Get(), [](CTeamSelectPage& v) {
    if (v._param) v._param->OnEditUnitFieldFormationCallback(&v, v._teamIndex);
  });
  Relay(FriendBtn.Get(), [](CTeamSelectPage& v) { v.OnFriendBtn(); });
  Relay(ClearTeamBtn.Get(), [](CTeamSelectPage& v) {
    if (v._param) v._param->OnClearTeam(&v, v._teamIndex);
  });
  Relay(RecoverStaminaBtn.Get(), [](CTeamSelectPage& v) { v.StartCoroutine(v.ShowStaminaPanel(v._teamIndex)); });
  Relay(SaveBtn.Get(), [](CTeamSelectPage& v) {
    if (v._param) v._param->OnSaveTeam(&v, v._teamIndex);
  });
  Relay(LoadBtn.Get(), [](CTeamSelectPage& v) {
    if (v._param) v._param->OnLoadTeam(&v, v._teamIndex);
  });
  // The neighbour's index is passed on unchecked: from the first team this asks for -1. Redraw
  // hides the arrow at either end of the list.
  Relay(ButtonL.Get(), [](CTeamSelectPage& v) { v.SetTeamIndex(v._teamIndex - 1); });
  Relay(ButtonR.Get(), [](CTeamSelectPage& v) { v.SetTeamIndex(v._teamIndex + 1); });
}

// The controller is kept as a plain pointer and not owned. It has to outlive its use here, until
// another SetUp replaces it or parking clears it.
engine::IEnumerator CTeamSelectPage::SetUp(ITeamSelectController* param) {
  Bind();
  _param = param;
  SetText(GoToStageStaminaText, CLocalizationManager::GetFormattedString("Lobby.StageSelect.GoStaminaNeededFormat",
                                                                        {param ? param->StaminaUsing() : 0.0f}));
  const bool enter = param && param->ShowEnterStageBtn();
  const bool practice = param && param->UsePracticeBtn();
  // At most one of the two shows. With entering allowed and practice on, the practice button
  // stands in for the stage button; with entering not allowed, both are hidden.
  SetActive(GoToStageBtn, enter && !practice);
  SetActive(PracticeBtn, enter && practice);
  // A PvP practice fights the defence as it stands: its placement is not edited here.
  SetActive(EditFormationBtn, !(param && param->GameMode() == ETeamStageGameMode::PVP && practice));
  // Support units are offered where the opener allows them: PvP takes none, and the wanted boss
  // lends guild members' units only to a player in a guild. Where none can be borrowed the
  // button shows disabled.
  const ETeamStageGameMode mode = param ? param->GameMode() : ETeamStageGameMode::Standard;
  SetActiveObject(SupportFriendIcon, mode != ETeamStageGameMode::WantedBoss);
  SetActiveObject(SupportGuildIcon, mode == ETeamStageGameMode::WantedBoss);
  // For example, a wanted boss opened by a player in no guild, with the friend button wanted,
  // shows the disabled object and hides the live button. When the button is not wanted, neither of
  // them shows.
  const bool friendDisabled = (mode == ETeamStageGameMode::WantedBoss && !InAGuild()) || mode == ETeamStageGameMode::PVP;
  const bool showFriend = param && param->ShowFriendBtn();
  SetActiveObject(FriendDisabledBtn, friendDisabled && showFriend);
  SetActive(FriendBtn, !friendDisabled && showFriend);
  // The label depends on the game mode, so it is written again for the new controller. While a
  // support unit is in use the label offers to clear it and must stay.
  if (!_friendSupportEnabled) OnFriendSupportCleared();
  // Share codes are offered where the game constants switch them on.
  auto setting = CGameSetting::Get();
  // A missing setting, constant table or section ends in null, which switches the share codes off
  // just as a false value does.
  auto constants = setting && setting->GameConstant ? setting->GameConstant->GetObject("TeamSelectPage") : nullptr;
  const bool shareCodes = constants && constants->GetBoolean("EnableSaveLoadButton", false);
  SetActive(SaveBtn, shareCodes);
  SetActive(LoadBtn, shareCodes);
  SetActiveObject(SaveBtnDisabled, !shareCodes);
  SetActiveObject(LoadBtnDisabled, !shareCodes);
  // Redraw has already put the controller's stamina into the model, so the flag is enough here and
  // no value is set.
  Redraw([](CTeamSelectPage_TeamItem::TeamItemData& m) {
    m.DoSetPageOnce = true;
    m.DoSetStaminaOnce = true;
  });
  // Nothing above suspends; this statement is what makes the function a coroutine that callers can
  // await.
  co_return;
}

// Folds one more request into the pending state. For example, a plain hide, a plain show and then
// an animated hide in one frame give HideNotAnimated, ShowNotAnimated and finally ShowAnimated.
// The order of show and hide does not matter: once a show is pending, a later hide in that frame
// cannot cancel it.
CTeamSelectPage::EShowState CTeamSelectPage::MergeShowRequest(EShowState before, bool show, bool anim) {
  using S = EShowState;
  switch (before) {
    case S::Idle:
      return show ? (anim ? S::ShowAnimated : S::ShowNotAnimated) : (anim ? S::HideAnimated : S::HideNotAnimated);
    case S::ShowAnimated:
      return before;
    case S::ShowNotAnimated:
      // An animated request of either kind makes the show animated.
      return anim ? S::ShowAnimated : before;
    case S::HideAnimated:
      // The animation asked for by the hide carries over, so even a plain show becomes an animated
      // one here.
      return show ? S::ShowAnimated : before;
    case S::HideNotAnimated:
      if (show) return anim ? S::ShowAnimated : S::ShowNotAnimated;
      return anim ? S::HideAnimated : before;
  }
  return before;
}

void CTeamSelectPage::Show(bool show, bool anim) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  // An inactive object gets no late update, so without this the recorded show would never be
  // applied. A hide needs no such step and leaves the object active until then.
  if (show) go->SetActive(true);
  _showState = MergeShowRequest(_showState, show, anim);
}

void CTeamSelectPage::LateUpdate() {
  if (_showState != EShowState::Idle) MergedShowAction();
}

void CTeamSelectPage::MergedShowAction() {
  const EShowState state = _showState;
  // Cleared before the state is applied, so that a request made while applying it is kept for the
  // next late update instead of being wiped out.
  _showState = EShowState::Idle;
  const bool show = state == EShowState::ShowAnimated || state == EShowState::ShowNotAnimated;
  const bool anim = state == EShowState::ShowAnimated || state == EShowState::HideAnimated;
  ApplyShow(show, anim);
}

void CTeamSelectPage::ApplyShow(bool show, bool anim) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  // A page set for the next show waits through any number of hides. It is taken before the redraw
  // below, so the row's model already carries it.
  if (show && _setPageDelayed) {
    _pageType = *_setPageDelayed;
    _setPageDelayed.reset();
    if (CTeamSelectPage_TeamList* list = _teamList.Get()) list->SetPage(_pageType);
  }
  // Read before it is overwritten: going from hidden to shown resets the row's team, while showing
  // a view that already shows leaves it alone.
  const bool wasShowing = _show;
  _show = show;
  go->SetActive(show);
  if (show) {
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->ShowInstructionBtn(true, "Party", "Party");
    // The row enters; a view that comes back takes its team anew.
    Redraw([anim, wasShowing](CTeamSelectPage_TeamItem::TeamItemData& m) {
      m.AnimShow = anim;
      m.DoShowOnce = true;
      m.DoSetPageOnce = true;
      m.DoResetTeamOnce = !wasShowing;
      m.DoSetStaminaOnce = true;
    });
  }
}

void CTeamSelectPage::SetPage(Page page, bool anim) {
  _pageType = page;
  if (CTeamSelectPage_TeamList* list = _teamList.Get()) list->SetPage(page);
  Redraw([anim](CTeamSelectPage_TeamItem::TeamItemData& m) {
    m.DoSetPageOnce = true;
    m.AnimSetPage = anim;
  });
}

// The value given here replaces the controller's for this one draw, because the callback runs
// after Redraw has filled the model. The next redraw takes the controller's value again.
void CTeamSelectPage::SetStamina(float staminaUsing) {
  Redraw([staminaUsing](CTeamSelectPage_TeamItem::TeamItemData& m) {
    m.DoSetStaminaOnce = true;
    m.StaminaUsing = staminaUsing;
  });
}

// The index is not read: the selected team is redrawn, whichever one was named.
void CTeamSelectPage::RefreshTeamDisplay(int32_t, Page pageToMarkDirty) {
  Redraw([pageToMarkDirty](CTeamSelectPage_TeamItem::TeamItemData& m) {
    m.DoResetTeamOnce = true;
    m.DoMarkPageDirtyOnce = true;
    m.MarkPageDirty = pageToMarkDirty;
  });
}

CWeaponDescription* CTeamSelectPage::WeaponDescription() const { return _WeaponDescription.Get(); }

// The tween and the anchor are kept in this view and handed over on each call, so that successive
// calls work on the same pair.
void CTeamSelectPage::ShowWeaponDescription(engine::GameObject* anchor, std::shared_ptr<CB_ActionData> actionData, EWeaponQuality quality) {
  CWeaponDescription::ShowForWeapon(_WeaponDescription.Get(), _weaponDescriptionTween, _weaponDescriptionAnchor, anchor, actionData,
                                    quality);
}

// Without a controller or teams this does nothing. With a list, the index is passed on as it came
// and _teamIndex follows through OnChangedTeam; the two flags are not read.
void CTeamSelectPage::SetTeamIndex(int32_t teamIndex, bool, bool) {
  const int32_t count = _param ? static_cast<int32_t>(_param->AllTeams().size()) : 0;
  if (count <= 0) return;
  if (CTeamSelectPage_TeamList* list = _teamList.Get()) {
    // The list turns to the team and reports the change, which redraws the row.
    list->ShowTeam(teamIndex);
    return;
  }
  // With four teams, a request for 4 becomes 3 and a request for -1 becomes 0.
  _teamIndex = std::clamp(teamIndex, 0, count - 1);
  Redraw();
}

void CTeamSelectPage::OnChangedTeam(int32_t index) {
  // Stored before the checks, so the view keeps the list's index even when there is no such team
  // to describe.
  _teamIndex = index;
  if (index < 0 || !_param) return;
  const auto teams = _param->AllTeams();
  if (index >= static_cast<int32_t>(teams.size())) return;
  const auto& team = teams[static_cast<size_t>(index)];
  if (engine::InputField* input = TeamNameInput.Get()) input->text(team ? team->TeamName() : std::string());
  SetText(TeamIndexText, CLocalizationManager::GetFormattedString("Lobby.TeamFormation.TeamFormation.TeamIndex", {index + 1}));
  // A change the list reports on its own (a swipe, a dot) binds the row to the new team.
  if (!redrawing_) Redraw();
}

// Takes the units from the player's own formation, not from the controller's teams. A loading box
// covers the wait, and both ways out dismiss it.
engine::IEnumerator CTeamSelectPage::ShowStaminaPanel(int32_t teamIndex) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // The UI is looked up again when closing, because frames may have passed since the box was
  // opened and it may be gone by then.
  auto close = [box] {
    if (CUI_Utility* u = CGlobalManager::UIUtility(); u && box) u->DismissLoadingBox(box);
  };
  CL_UnitStaminaRefill::Param param;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (auto team = info ? info->TeamFormation()->GetTeam(teamIndex) : nullptr)
    for (const auto& place : team->Units) {
      // An empty place keeps its slot empty on the page.
      param.UnitInvIds.push_back(place ? place->UnitInvId : std::string());
      // Ids and counts run in parallel: a team of five places with one empty gives five ids, one
      // of them blank, and five zeros.
      param.UnitRefillCount.push_back(0);
    }
  engine::Ref<CTeamSelectPage> self(this);
  param.OnSubmitCallback = [self, teamIndex](CL_UnitStaminaRefill* page, bool) {
    // Refilling changes what the cards show, so the team is redrawn with its weapon page marked
    // dirty before the refill page closes.
    if (CTeamSelectPage* view = self.Get()) view->RefreshTeamDisplay(teamIndex, Page::WEAPON);
    if (page) page->Show(false, true);
  };
  param.OnCancelCallback = [](CL_UnitStaminaRefill* page) {
    if (page) page->Show(false, true);
  };
  if (!CL_UnitStaminaRefill::IsInstanceExist()) co_yield CL_UnitStaminaRefill::CreateInstance();
  engine::Ref<CL_UnitStaminaRefill> page(CL_UnitStaminaRefill::Instance());
  if (!page) {
    engine::Debug::LogWarning("The stamina refill page could not be made");
    close();
    co_return;
  }
  // The page is filled before it is shown. From here on the code uses locals and refs, not members
  // of the view.
  co_yield page->Setup(std::move(param));
  close();
  // The page is fetched again because it may have been destroyed while its setup was running.
  if (CL_UnitStaminaRefill* p = page.Get()) p->Show(true, true);
}

// The button has several meanings, tried in order: a missing guild stops it with a message, a
// support unit in use is dropped, an open place selection is left, and otherwise the controller is
// asked to offer support units.
void CTeamSelectPage::OnFriendBtn() {
  if (!_param) return;
  if (_param->GameMode() == ETeamStageGameMode::WantedBoss && !InAGuild()) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxLocalizationKey("Lobby.ArenaPvE.NoGuildSupportError");
    return;
  }
  if (_friendSupportEnabled) {
    // The controller is told first, while the view still counts the support unit as in use; the
    // flag and the label change afterwards.
    _param->OnClearFriendSupport(this, _teamIndex);
    OnFriendSupportCleared();
    return;
  }
  // While the support unit's place is chosen, the button leaves that step.
  if (_overlayShowing) {
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
    return;
  }
  _param->OnFriendBtnCallback(this, _teamIndex);
}

void CTeamSelectPage::OnFriendSupportCleared() {
  _friendSupportEnabled = false;
  const bool guild = _param && _param->GameMode() == ETeamStageGameMode::WantedBoss;
  SetText(FriendBtnText, CLocalizationManager::GetString(std::string_view(
                             guild ? "Lobby.TeamFormation.TeamFormation.SelectGuildSupport" : "Lobby.TeamFormation.TeamFormation.Friend")));
}

void CTeamSelectPage::OnFriendSupportSelected() {
  _friendSupportEnabled = true;
  SetText(FriendBtnText, CLocalizationManager::GetString(std::string_view("Lobby.TeamFormation.TeamFormation.ClearFriendSupport")));
}

// The order matters: the row must already be on the right team and show its unit faces before the
// overlay is given that row.
void CTeamSelectPage::SetOverlaySelector(int32_t teamIndex) {
  SetTeamIndex(teamIndex);
  SetPage(Page::UNIT, false);
  if (CTeamSelectPage_OverlayUnitSelector* overlay = _overlayUnitSelect.Get()) overlay->SetTeam(_teamRow.Get());
}

void CTeamSelectPage::ShowOverlayUnitSelector(bool show, bool) {
  _overlayShowing = show;
  if (CTeamSelectPage_OverlayUnitSelector* overlay = _overlayUnitSelect.Get()) overlay->Show(show, false);
  // While the support unit's place is chosen the list holds its team.
  if (CTeamSelectPage_TeamList* list = _teamList.Get()) list->ScrollEnabled = !show;
  if (engine::Transform* mark = transform()->Find("OverlayMark")) mark->gameObject()->SetActive(show);
  Redraw();
  // This must follow the redraw, which sets the arrows from the team index alone. On the second of
  // three teams the redraw turns both on, and these lines turn them off again while the place is
  // being chosen.
  SetActive(ButtonL, !show && _teamIndex > 0);
  if (_param) SetActive(ButtonR, !show && _teamIndex + 1 < static_cast<int32_t>(_param->AllTeams().size()));
}

void CTeamSelectPage::Redraw(const std::function<void(CTeamSelectPage_TeamItem::TeamItemData&)>& once) {
  if (!_param) return;
  const auto teams = _param->AllTeams();
  if (CTeamSelectPage_TeamList* list = _teamList.Get()) {
    // The list selects the player's remembered team among the bound ones.
    redrawing_ = true;
    const int32_t count = static_cast<int32_t>(teams.size());
    // The second argument is true when the team count has changed. The stored count starts at -1,
    // so the first binding passes true; going from five teams to five passes false, and from five
    // to six true.
    list->SetTeams(teams, count != _boundTeamCount);
    _boundTeamCount = count;
    redrawing_ = false;
    // The list's choice replaces the view's own index. Without a list the old index is kept and
    // clamped below.
    _teamIndex = list->TeamIndex();
  }
  // An empty list has to leave here: the clamp below would get an upper bound of -1 under a lower
  // bound of 0, which std::clamp does not allow.
  if (teams.empty()) return;
  // Without a list, the starting index of -1 becomes 0 here, so the first team shows.
  _teamIndex = std::clamp(_teamIndex, 0, static_cast<int32_t>(teams.size()) - 1);
  const auto& team = teams[static_cast<size_t>(_teamIndex)];
  SetText(TeamNameText, team ? team->TeamName() : std::string());
  if (engine::InputField* input = TeamNameInput.Get()) input->text(team ? team->TeamName() : std::string());
  SetText(TeamIndexText, CLocalizationManager::GetFormattedString("Lobby.TeamFormation.TeamFormation.TeamIndex", {_teamIndex + 1}));
  const float stamina = _param->StaminaUsing();
  SetActive(ButtonL, _teamIndex > 0);
  SetActive(ButtonR, _teamIndex + 1 < static_cast<int32_t>(teams.size()));
  CTeamSelectPage_TeamItem* row = _teamRow.Get();
  if (!row) return;
  auto model = std::make_shared<CTeamSelectPage_TeamItem::TeamItemData>();
  model->Team = team;
  model->Page = _pageType;
  model->IsCurrentlyActive = true;
  model->Show = _show;
  model->GameMode = _param->GameMode();
  model->StaminaUsing = stamina;
  engine::Ref<CTeamSelectPage> self(this);
  // The cards' presses edit their place: its unit, or its deck.
  model->OnUnitEdit = [self](CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem* card, std::shared_ptr<CTeamSelectPage_UnitItem::TeamUnit> unit) {
    CTeamSelectPage* view = self.Get();
    if (!view || !view->_param || !unit || !card) return;
    // While the support unit's place is being chosen, a card names that place.
    if (view->_overlayShowing) {
      view->_param->OnOverlayUnitSelectedCallback(view, view->_teamIndex, unit->IndexInTeam());
      return;
    }
    // A place without a unit is passed on as well, so that one can be chosen for it; the weapon
    // edit below refuses such a place.
    view->_param->OnEditUnitCallback(view, view->_teamIndex, unit->IndexInTeam(), card->Selfmode());
  };
  model->OnWeaponEdit = [self](CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, std::shared_ptr<CTeamSelectPage_UnitItem::TeamUnit> unit,
                               Page restore) {
    CTeamSelectPage* view = self.Get();
    if (!view || !view->_param || !unit || unit->UnitInvId.empty()) return;
    view->_param->OnEditUnitWeaponCallback(view, view->_teamIndex, unit->IndexInTeam(), restore);
  };
  // Runs after the model has its regular values, so a caller can both raise flags and override
  // what was filled in.
  if (once) once(*model);
  // The row keeps the model: binding it again (a slot refresh) repeats none of its once-flags.
  engine::RectTransform* rect = row->RectTransform();
  // The row keeps its present size; without a rect it is bound with a size of zero.
  const engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2();
  row->SetData(model, _teamIndex, HolderStatus::Using, engine::Rect(0.0f, 0.0f, size.x, size.y));
  // The row has moved to a team or turned its cards: once they have settled, each card culls the
  // face it no longer shows.
  if (row->gameObject()->activeInHierarchy()) row->UpdateItemsClippingList();
}
