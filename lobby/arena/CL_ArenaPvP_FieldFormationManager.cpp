#include "lobby/arena/CL_ArenaPvP_FieldFormationManager.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "assets/CAssetLoader.h"
#include "core/app/CLoadingScreen.h"
#include "battle/buffs/CB_Buff.h"
#include "data/CAssetDependencyUtility.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "battle/buffs/CB_BuffData.h"
#include "battle/core/CB_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "player/CB_TeamData.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/hud/CBUI_Formation.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "assets/loading/CPerSceneCache.h"
#include "core/base/CLog.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/app/Application.h"
#include "engine/app/Resources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/scene/SceneManager.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "graphics/scene/CL_WorldBoss3DRenderer.h"
#include "graphics/scene/QvLobbySpawnChar.h"
#include "lobby/arena/CL_ArenaPvE_RankingPage.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormation.h"
#include "lobby/arena/ArenaRows.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_StrongholdPanel.h"
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl_UnitPanel.h"
#include "core/math/CTransformExtension.h"
#include "data/CB_Database_UnitData.h"
#include "engine/anim/Animator.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateManager.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_OverlayManager.h"

CLIENT_REGISTER_COMPONENT(CL_ArenaPvP_FieldFormationManager);

namespace {

constexpr const char* kArenaFieldLog = "CL_ArenaPvP_FieldFormationManager";

// A press that a screen control (a menu button, the unit panel, the lobby's bars) can take is that
// control's, never the unit's behind it.
bool ArenaFieldControlAt(engine::Vector2 screen) {
  thread_local std::vector<engine::RaycastResult> hits;
  engine::EventSystem::Raycast(screen, hits);
  for (const auto& hit : hits)
    for (engine::Transform* t = hit.gameObject.Get() ? hit.gameObject.Get()->transform() : nullptr; t; t = t->parent())
      if (engine::ExecuteEvents::CanHandle<engine::IPointerDownHandler>(t->gameObject()) ||
          engine::ExecuteEvents::CanHandle<engine::IPointerClickHandler>(t->gameObject()))
        return true;
  return false;
}

// The page in front of the field takes presses: shown, on the field itself (not one of its sub
// pages), not paused, and no box open over it.
CL_ArenaPvP_FieldFormation* ArenaFieldTakingPage() {
  CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance();
  if (!page || !page->gameObject()->activeInHierarchy() || page->Paused() || !page->Control()) return nullptr;
  engine::Transform* frame = page->transform()->Find("Frame");
  if (!frame || !frame->gameObject()->activeInHierarchy()) return nullptr;
  if (CUI_OverlayManager* overlay = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIOverlay() : nullptr;
      overlay && overlay->HasOverlayItem())
    return nullptr;
  return page;
}

void ArenaFieldReleaseUnused() {
  if (CPerSceneCache* cache = CPerSceneCache::Instance()) cache->ClearCache();
  engine::GC::Collect();
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace

const int32_t CL_ArenaPvP_FieldFormationManager::ExpandMenuParam = engine::Animator::StringToHash("Expand");

void CL_ArenaPvP_FieldFormationManager::Awake() {
  CSingleton<CL_ArenaPvP_FieldFormationManager>::Awake();
  BindMenu();
  // The field's controls come up once its defence stands.
  Show(false, false);
}

void CL_ArenaPvP_FieldFormationManager::BindMenu() {
  if (_menuBound) return;
  _menuBound = true;
  engine::Ref<CL_ArenaPvP_FieldFormationManager> self(this);
  auto bind = [&](engine::Ref<IUI_Button>& slot, void (CL_ArenaPvP_FieldFormationManager::*handler)()) {
    IUI_Button* button = slot.Get();
    if (!button) return;
    _menuHandles.emplace_back(slot, button->OnPressed.Add([self, handler](IUI_Button*) {
      if (CL_ArenaPvP_FieldFormationManager* field = self.Get()) (field->*handler)();
    }));
  };
  bind(MenuButton, &CL_ArenaPvP_FieldFormationManager::OnMenuButton);
  bind(AddUnitButton, &CL_ArenaPvP_FieldFormationManager::OnAddUnitButton);
  bind(AddTrapButton, &CL_ArenaPvP_FieldFormationManager::OnAddTrapButton);
  bind(ChangeStrongholdButton, &CL_ArenaPvP_FieldFormationManager::OnChangeStrongholdButton);
  bind(TestButton, &CL_ArenaPvP_FieldFormationManager::OnTestButton);
  if (engine::Animator* animator = MenuAnimator.Get(); animator && !animator->HasParameter("Expand"))
    animator->AddParameter("Expand", engine::AnimatorControllerParameterType::Bool);
  ApplyMenu();
  if (CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = UnitPanel.Get()) {
    panel->Show(false, false);
    panel->EventCallback = [self](CL_ArenaPvP_FieldFormationControl_UnitPanel::EButtonEvent event, const std::string& id) {
      if (CL_ArenaPvP_FieldFormationManager* field = self.Get()) field->OnUnitPanelEvent(static_cast<int32_t>(event), id);
    };
  }
  if (CL_ArenaPvP_FieldFormationControl_StrongholdPanel* panel = StrongholdPanel.Get()) {
    panel->Show(false, false);
    panel->EventCallback = [self](CL_ArenaPvP_FieldFormationControl_StrongholdPanel::EButtonEvent, const std::string&) {
      if (CL_ArenaPvP_FieldFormationManager* field = self.Get()) field->OnChangeStrongholdButton();
    };
  }
}

void CL_ArenaPvP_FieldFormationManager::ApplyMenu() {
  if (engine::Animator* animator = MenuAnimator.Get()) animator->SetBool("Expand", _expandMenu);
  // The folded menu shows its button alone, whether or not the animator has a clip to play.
  if (IUI_Button* add = AddUnitButton.Get())
    if (engine::Transform* items = add->transform()->parent()) items->gameObject()->SetActive(_expandMenu);
}

void CL_ArenaPvP_FieldFormationManager::OnMenuButton() {
  _expandMenu = !_expandMenu;
  ApplyMenu();
}

void CL_ArenaPvP_FieldFormationManager::OnAddUnitButton() {
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (control && static_cast<size_t>(control->GetDefenseUnitCount()) >= kMaxUnits) {
    if (CUI_Utility* ui = CGlobalManager::UIUtility())
      ui->MessageBoxOk(CLocalizationManager::GetString("Battle.PvP.Mess.DefenseCharOverLimit"));
    return;
  }
  if (_param.OnAddUnit) _param.OnAddUnit();
}

void CL_ArenaPvP_FieldFormationManager::OnAddTrapButton() {
  if (CUI_Utility* ui = CGlobalManager::UIUtility())
    ui->MessageBoxOk(CLocalizationManager::GetString("Battle.PvP.Mess.FeatureUnreleased"));
}

void CL_ArenaPvP_FieldFormationManager::OnChangeStrongholdButton() {
  CloseStrongholdPanel(true);
  // The keep is taken off and the other stands in its place, with its own HUD.
  ReturnPanels();
  CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!control) return;
  control->ExchangeStronghold();
  if (_param.OnChangeStringHold) _param.OnChangeStringHold();
}

void CL_ArenaPvP_FieldFormationManager::OnTestButton() {
  if (_param.OnTestPlay) _param.OnTestPlay();
}

void CL_ArenaPvP_FieldFormationManager::Show(bool show, bool animated) {
  _uiShown = show;
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  if (!show) {
    CloseUnitPanel(animated);
    CloseStrongholdPanel(animated);
  }
}

void CL_ArenaPvP_FieldFormationManager::ShowInfoButton(int32_t unitId, bool show) {
  if (unitId < 0) return;
  if (CB_UnitView* view = CB_UnitView::OfUnit(unitId))
    if (CBFI_HUD* hud = view->hud()) hud->ShowShowUnitInfoBtn(show);
}

bool CL_ArenaPvP_FieldFormationManager::OpenUnitPanel(const std::string& unitInvId) {
  CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = UnitPanel.Get();
  const int32_t unitId = BattleUnitOf(unitInvId);
  CB_UnitView* view = unitId < 0 ? nullptr : CB_UnitView::OfUnit(unitId);
  CBFI_HUD* hud = view ? view->hud() : nullptr;
  if (!panel || !hud) return false;
  CloseStrongholdPanel(false);
  if (_infoUnit != unitId) ShowInfoButton(_infoUnit, false);
  ShowInfoButton(unitId, true);
  _infoUnit = unitId;
  if (CB_Manager* manager = CbManager.Get()) manager->TriggerSpawnEvent(nullptr);
  if (!hud->AttachToUnitInfoPanel(panel->gameObject())) return false;
  CTransformExtension::Reset(panel->transform());
  panel->_unitInvId = unitInvId;
  auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(unitInvId);
  ArenaRows::SetText(panel->transform(), "Body/Name", unit ? CB_Database_UnitData::GetUnitName(unit->UnitId) : unitInvId);
  panel->Show(false, false);
  panel->Show(true, true);
  return true;
}

bool CL_ArenaPvP_FieldFormationManager::OpenStrongholdPanel() {
  CL_ArenaPvP_FieldFormationControl_StrongholdPanel* panel = StrongholdPanel.Get();
  const int32_t unitId = _strongHold.second;
  CB_UnitView* view = unitId < 0 ? nullptr : CB_UnitView::OfUnit(unitId);
  CBFI_HUD* hud = view ? view->hud() : nullptr;
  if (!panel || !hud) return false;
  CloseUnitPanel(false);
  ShowInfoButton(unitId, true);
  _infoUnit = unitId;
  if (!hud->AttachToUnitInfoPanel(panel->gameObject())) return false;
  CTransformExtension::Reset(panel->transform());
  panel->_unitInvId.clear();
  const std::string name = CB_Database_UnitData::GetUnitName(_strongHold.first);
  ArenaRows::SetText(panel->transform(), "Body/Name", name.empty() ? _strongHold.first : name);
  panel->Show(false, false);
  panel->Show(true, true);
  return true;
}

void CL_ArenaPvP_FieldFormationManager::CloseUnitPanel(bool animated) {
  CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = UnitPanel.Get();
  if (!panel || !panel->IsShow()) return;
  panel->Show(false, animated);
  ShowInfoButton(_infoUnit, false);
  _infoUnit = -1;
}

void CL_ArenaPvP_FieldFormationManager::CloseStrongholdPanel(bool animated) {
  CL_ArenaPvP_FieldFormationControl_StrongholdPanel* panel = StrongholdPanel.Get();
  if (!panel || !panel->IsShow()) return;
  panel->Show(false, animated);
  ShowInfoButton(_infoUnit, false);
  _infoUnit = -1;
}

std::string CL_ArenaPvP_FieldFormationManager::PanelUnit() const {
  const CL_ArenaPvP_FieldFormationControl_UnitPanel* panel = UnitPanel.Get();
  return panel && panel->IsShow() ? panel->_unitInvId : std::string();
}

bool CL_ArenaPvP_FieldFormationManager::StrongholdPanelShown() const {
  const CL_ArenaPvP_FieldFormationControl_StrongholdPanel* panel = StrongholdPanel.Get();
  return panel && panel->IsShow();
}

void CL_ArenaPvP_FieldFormationManager::ReturnPanels() {
  engine::Transform* home = transform()->Find("UI/Panels");
  if (!home) return;
  for (engine::MonoBehaviour* panel : {static_cast<engine::MonoBehaviour*>(UnitPanel.Get()),
                                       static_cast<engine::MonoBehaviour*>(StrongholdPanel.Get())})
    if (panel && panel->transform()->parent() != home) panel->transform()->SetParent(home, true);
}

void CL_ArenaPvP_FieldFormationManager::OnUnitPanelEvent(int32_t event, const std::string& unitInvId) {
  using EButtonEvent = CL_ArenaPvP_FieldFormationControl_UnitPanel::EButtonEvent;
  CloseUnitPanel(true);
  switch (static_cast<EButtonEvent>(event)) {
    case EButtonEvent::CHANGE_UNIT:
      if (_param.OnChangeUnit) _param.OnChangeUnit(unitInvId);
      return;
    case EButtonEvent::EDIT_UNIT:
      if (_param.OnEditUnit) _param.OnEditUnit(unitInvId);
      return;
    case EButtonEvent::DELETE_UNIT:
      // The unit goes with its HUD: the panel comes home first.
      ReturnPanels();
      if (BattleUnitOf(unitInvId) >= 0 && _param.OnRemoveUnit) _param.OnRemoveUnit(unitInvId);
      return;
  }
}

void CL_ArenaPvP_FieldFormationManager::OnDestroy() {
  for (auto& [ref, handle] : _menuHandles)
    if (IUI_Button* button = ref.Get()) button->OnPressed.Remove(static_cast<int>(handle));
  _menuHandles.clear();
  // Destroyed in the middle (the lobby torn down): the lobby's camera control is not left off.
  SetViewControl(false);
  Restore();
  DropOwnHud();
  CSingleton<CL_ArenaPvP_FieldFormationManager>::OnDestroy();
}

CB_Manager* CL_ArenaPvP_FieldFormationManager::Manager() {
  // The battle manager's carrier is a child of the field's object; its manager comes with it once
  // the child has woken.
  if (!CbManager)
    if (engine::Transform* child = transform()->Find("BattleSystem")) {
      child->gameObject()->SetActive(true);
      CbManager = engine::Ref<CB_Manager>(child->gameObject()->GetComponent<CB_Manager>());
    }
  return CbManager.Get();
}

void CL_ArenaPvP_FieldFormationManager::SetViewControl(bool on) {
  if (on == _viewControlOn) return;
  _viewControlOn = on;
  CBUI_ViewControl* view = CBUI_ViewControl::Instance();
  if (!view) return;
  if (on) {
    view->StartViewControl();
  } else {
    view->StopPlayerControl();
    view->StopViewControl();
  }
  view->CollisionEnable(on);
}

std::optional<std::string> CL_ArenaPvP_FieldFormationManager::UnitAtScreen(engine::Vector2 screen) const {
  CB_Manager* manager = CbManager.Get();
  CB_Camera* camera = CB_Camera::Instance();
  if (!_shown || !manager || !manager->TrueWorldData() || !camera || !camera->mainCamera.Get()) return std::nullopt;
  const CGridVector floor = CGridVector::From(camera->ToFloorPosition(screen));
  // The nearest unit whose circle holds the point on the floor.
  std::optional<std::string> best;
  float bestSq = 0.0f;
  auto consider = [&](const std::string& invId, int32_t unitId) {
    auto object = unitId < 0 ? nullptr : manager->TrueWorldData()->GetUnitObject(unitId);
    if (!object) return;
    const float sq = (object->m_position - floor).sqrMagnitudeFloat();
    const float r = std::max(object->m_radius.unit, 0.5f);
    if (sq <= r * r && (!best || sq < bestSq)) {
      best = invId;
      bestSq = sq;
    }
  };
  for (const auto& [invId, unitId] : _units) consider(invId, unitId);
  consider(std::string(), _strongHold.second);
  return best;
}

bool CL_ArenaPvP_FieldFormationManager::OnUnitHudEvent(CBFI_HUD::EHudEvent event, const std::string& unitInvId,
                                                       engine::Vector2 screen, int32_t touches) {
  CL_ArenaPvP_FieldFormation* page = ArenaFieldTakingPage();
  if (!page) return true;
  if (event == CBFI_HUD::EHudEvent::MOUSE_DOWN) {
    // The stronghold stands where the field puts it; only placed units are picked up.
    if (unitInvId.empty() || touches > 1 || !page->PressUnit(unitInvId, screen)) return true;
    SetViewControl(false);
    return false;
  }
  // The stronghold is never dragged: any release on it with one touch opens its panel, and the
  // event goes on.
  if (unitInvId.empty()) {
    if (event == CBFI_HUD::EHudEvent::MOUSE_UP && touches <= 1) page->OpenStrongholdPanel();
    return true;
  }
  if (page->Control()->Dragging().empty()) return true;
  DragHeldUnit(screen);
  page->ReleaseUnit(screen, touches);
  SetViewControl(true);
  return false;
}

void CL_ArenaPvP_FieldFormationManager::DragHeldUnit(engine::Vector2 screen) {
  CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance();
  CB_Camera* camera = CB_Camera::Instance();
  if (!page || !page->Control() || page->Control()->Dragging().empty() || !camera || !camera->mainCamera.Get()) return;
  const CGridVector floor = CGridVector::From(camera->ToFloorPosition(screen));
  page->DragUnitTo(floor - CGridVector(fieldOrigin.x, fieldOrigin.y));
}

void CL_ArenaPvP_FieldFormationManager::Update() {
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  const bool down = button && button->IsPressed();
  const bool pressed = down && !_pointerWasDown;
  const bool released = !down && _pointerWasDown;
  _pointerWasDown = down;
  CL_ArenaPvP_FieldFormation* page = _shown ? ArenaFieldTakingPage() : nullptr;
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  const int32_t touches = engine::EventSystem::CurrentTouchCount();
  if (pressed && page && !ArenaFieldControlAt(at)) {
    _pressed = UnitAtScreen(at);
    if (_pressed) OnUnitHudEvent(CBFI_HUD::EHudEvent::MOUSE_DOWN, *_pressed, at, touches);
    // A press on the free field (or on the keep, which passes it on) is the camera's: its drag
    // pans the battle camera over the field.
    const bool unitHeld = page->Control() && !page->Control()->Dragging().empty();
    CBUI_ViewControl* view = CBUI_ViewControl::Instance();
    if (!unitHeld && view && _viewControlOn && view->enabled()) {
      engine::PointerEventData data;
      data.position = at;
      view->OnPointerDown(data);
      _cameraPressed = true;
    }
  }
  if (released && _pressed) {
    const std::string unit = *_pressed;
    _pressed.reset();
    OnUnitHudEvent(CBFI_HUD::EHudEvent::MOUSE_UP, unit, at, touches);
  }
  if ((released || !page) && _cameraPressed) {
    _cameraPressed = false;
    if (CBUI_ViewControl* view = CBUI_ViewControl::Instance()) {
      engine::PointerEventData data;
      data.position = at;
      view->OnPointerUp(data);
    }
  }
  // A held unit let go of elsewhere (the page paused, a box opened): it goes back where it stood.
  if (!page && _pressed) {
    _pressed.reset();
    if (CL_ArenaPvP_FieldFormation* any = CL_ArenaPvP_FieldFormation::Instance(); any && any->Control())
      any->Control()->PointerUp(at, 0.0, 2);
  }
  const bool holding = page && !page->Control()->Dragging().empty();
  if (_shown) SetViewControl(page && !holding);
  // The battle's HUD refresh clears the move mark of every unit that is not acting; on the field
  // each placed unit can be moved, and wears it.
  if (_shown)
    for (const auto& [invId, unitId] : _units)
      if (CB_UnitView* view = CB_UnitView::OfUnit(unitId))
        if (CBFI_HUD* hud = view->hud()) hud->UpdateMoveCount(true);
}

void CL_ArenaPvP_FieldFormationManager::LateUpdate() {
  if (!_shown || !_pressed) return;
  DragHeldUnit(engine::InputSystem::mouse().position());
}

namespace {

// The loading screen the page came in under stays until the field is built.
void FieldLoadingOut() {
  CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr;
  if (screen && screen->gameObject()->activeInHierarchy()) screen->StartCoroutine(screen->FadeOut());
}

// A light loading screen covers the field while it is built and while it is taken down.
// The fade runs on the global manager's object (the screen may be inactive until it starts).
engine::Coroutine StartFieldLoadingIn() {
  CLoadingScreen* screen = CGlobalManager::IsInstanceExist() ? CGlobalManager::Loading() : nullptr;
  if (!screen) return {};
  return CGlobalManager::Instance()->StartCoroutine(screen->FadeIn(CLoadingScreen::EMode::LIGHT));
}
// The same, waited for a bounded while only.
engine::IEnumerator FieldLoadingIn() {
  auto fade = StartFieldLoadingIn();
  for (int32_t frame = 0; frame < 120 && !fade.IsDone(); ++frame) co_yield nullptr;
}

// What stayed of the field settles for a moment before the lobby's own views come back.
constexpr float kRestoreWaitSeconds = 1.0f;

}  // namespace

engine::IEnumerator CL_ArenaPvP_FieldFormationManager::SetUp(std::string formationLevelId, ControlSource control,
                                                              Param param) {
  // Started, not waited for: a visit's set-up that waited here could miss the field a visit just
  // before it is making.
  StartFieldLoadingIn();
  ArenaFieldReleaseUnused();
  co_yield nullptr;
  // The field of a visit just left may still be going away (its battle cleaned up, its scene
  // unloaded, then itself destroyed): a new visit set up on it would go with it, so it waits.
  for (int32_t frame = 0; IsInstanceExist() && Instance()->_visitStarted && frame < kSetupWaitFrames; ++frame)
    co_yield nullptr;
  if (!IsInstanceExist()) {
    CAssetLoader::ObjectLoader<engine::ObjectTemplate> loader;
    co_yield loader.GetAsset(kTemplateId, true);
    if (loader.obj) {
      loader.obj->Instantiate();
      co_yield engine::WaitForEndOfFrame();
    }
  }
  engine::Ref<CL_ArenaPvP_FieldFormationManager> field(Instance());
  if (!field) {
    // The page keeps its own markers; only the battle field is missing.
    CLog::Error(std::string("The defence field could not be made from its template ") + kTemplateId, kArenaFieldLog);
    FieldLoadingOut();
    co_return;
  }
  co_yield field->SetUpAndShow(std::move(formationLevelId), std::move(control), std::move(param));
}

CGridVector CL_ArenaPvP_FieldFormationManager::FieldPoint(CGridVector controlPoint) const {
  return controlPoint + CGridVector(fieldOrigin.x, fieldOrigin.y);
}

namespace {

void AddDefenceDependencies(IAssetDependencyList& list, std::unordered_set<std::string>& needed) {
  for (EDependencyMode mode : {EDependencyMode::BATTLE, EDependencyMode::PREVIEW})
    CAssetDependencyUtility::GetAllAssetIds(list, mode, needed);
}

}  // namespace

void CL_ArenaPvP_FieldFormationManager::AddUnitAssetIds(const PVP::PVPDefenseHouse_Unit& entry,
                                                         std::unordered_set<std::string>& needed) const {
  auto unit = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(entry.InvId);
  if (!unit) return;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const CUnitLevel level = unit->GetLevel();
  if (auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unit->UnitId, &unit->AccessoryIds, &level, false, true))
    AddDefenceDependencies(*data, needed);
  for (const auto& card : entry.Cards) {
    if (card.Type != PVP::PVPDefenseHouse_UnitCardType::WEAPON) continue;
    auto weapon = player && player->WeaponInventory() ? player->WeaponInventory()->GetWeaponByInvId(card.InvId, false) : nullptr;
    if (!weapon) {
      CLog::Error("WeaponInventory still does not contain weapon with invId " + card.InvId + "!!!", kArenaFieldLog);
      continue;
    }
    if (auto action = CDatabase::Action().GetData(weapon->ActionId)) AddDefenceDependencies(*action, needed);
  }
}

void CL_ArenaPvP_FieldFormationManager::AddStrongholdAssetIds(const std::string& unitId,
                                                               std::unordered_set<std::string>& needed) {
  if (auto keep = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(unitId, nullptr, nullptr, false))
    AddDefenceDependencies(*keep, needed);
}

std::vector<std::string> CL_ArenaPvP_FieldFormationManager::DefenceAssetIds() const {
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!control) return {};
  std::unordered_set<std::string> needed;
  for (const auto& entry : control->DefenseUnits) AddUnitAssetIds(entry, needed);
  AddStrongholdAssetIds(control->StrongHoldId(), needed);
  std::vector<std::string> ids(needed.begin(), needed.end());
  std::sort(ids.begin(), ids.end());
  return ids;
}

void CL_ArenaPvP_FieldFormationManager::UseBattleCollision() {
  CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!control) return;
  engine::Ref<CL_ArenaPvP_FieldFormationManager> self(this);
  control->SetCollisionTest([self](const std::string& unitInvId, CGridVector point, CGridUnit radius) {
    CL_ArenaPvP_FieldFormationManager* field = self.Get();
    CB_Manager* manager = field ? field->CbManager.Get() : nullptr;
    const CL_ArenaPvP_FieldFormationControl* control = field && field->_control ? field->_control() : nullptr;
    if (!manager || !manager->Collision || !control) return false;
    // A unit the control has let go of still stands until the next sync takes it off: the place
    // it leaves is free for its successor.
    std::vector<int32_t> gone;
    for (const auto& [invId, id] : field->_units)
      if (!control->GetDefenseUnit(invId)) gone.push_back(id);
    return manager->Collision->IsObjectCollides(field->BattleUnitOf(unitInvId), field->FieldPoint(point), radius, false,
                                                false, CB_Manager_Collision::EUnitCollideMode::BLOCK, false, &gone);
  });
}

int32_t CL_ArenaPvP_FieldFormationManager::BattleUnitOf(const std::string& unitInvId) const {
  auto it = _units.find(unitInvId);
  return it == _units.end() ? -1 : it->second;
}

int32_t CL_ArenaPvP_FieldFormationManager::SpawnDefender(const std::string& unitId, const std::string& name,
                                                         CGridVector at) {
  CB_Manager* manager = CbManager.Get();
  if (!manager) return -1;
  // The level's spawn record of the defence (the stronghold's own, or a defence unit's), with the
  // unit and, for a defence unit, the inventory unit's levels written into a copy of it: its side,
  // behaviour, defence skill, levels and block check are the record's. Without a record the
  // defence is the player's and stands still.
  const std::shared_ptr<CSON>& templ = name.empty() ? StrongHoldUnitTemplate : DefenseUnitTemplate;
  std::shared_ptr<CSON> record = templ ? templ->Clone() : CSON::New();
  record->SetString("Id", unitId);
  auto owned = CPlayerInfo::CurrentUnitInventory().GetUnitByInvId(name);
  if (owned) {
    const CUnitLevel level = owned->GetLevel();
    record->SetInt("Level", level.m_UnitLevel);
    record->SetInt("SkillLevel", level.m_SkillLevel);
    record->SetInt("Passive1Level", level.m_Passive1Level);
    record->SetInt("Passive2Level", level.m_Passive2Level);
    record->SetInt("DefenseLevel", level.m_DefenseLevel);
    record->SetInt("LevelBreak", level.LevelBreak);
    record->SetInt("ExtraStarLevel", level.m_ExtraStarLevel);
  } else if (!templ || !record->ContainsKey("Level")) {
    // The stronghold stands at the player's level, as the attack meets it.
    if (CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr)
      if (auto account = player->AccountInfo()) record->SetInt("Level", account->PlayerLevel());
  }
  CB_FieldBuff_General::UnitInfo info = CB_FieldBuff_General::UnitInfo::FromCSON(record);
  if (!templ) {
    info.info.Team = EB_Team::Player1;
    info.info.Behaviour = IB_UnitView::EBehaviourType::NONE;
  }
  if (owned) info.info.AccessoryIds = owned->AccessoryIds;
  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = unitId;
  sud.name = name;
  sud.position = at;
  // The stronghold stands where its record puts it (its area moved by its offset, clear of other
  // units when the record asks for the check); a defence unit where the control placed it, on a
  // point its snap found free.
  if (name.empty() && templ && !info.info.LocationId.empty())
    if (auto place = CB_FieldBuff_General::getSpawnLoc(info.info.LocationId, info)) sud.position = *place;
  sud.team = info.info.Team;
  sud.behaviour = info.info.Behaviour;
  sud.behaviourParam = info.Param;
  sud.unitParam = info.Param;
  sud.loadDefenseSkill = info.info.LoadDefenseSkill;
  sud.accessoryIds = info.info.AccessoryIds;
  sud.Ownership = CPlayerInfo::EOwnership::SELF;
  // A record without a break level stands the unit unbroken: the field draws nothing at random.
  // A placed unit keeps its favourability, which a spawn record does not carry.
  sud.level = CUnitLevel(info.info.Level, info.info.SkillLevel, info.info.Passive1Level, info.info.Passive2Level,
                         std::max(info.info.LevelBreak, 0), info.info.ExtraStarLevel,
                         owned ? owned->GetLevel().m_FavorabilityLevel : 1, info.info.DefenseLevel);
  const int32_t id = manager->SpawnUnit(sud, false);
  if (id < 0) {
    CLog::Warn("The defence field could not stand the unit " + unitId, kArenaFieldLog);
    return id;
  }
  // The unit's own HUD stands over it; the field reads the pointer on its units itself, so the
  // HUD's own press handling (its move, its info-button tap) stays out of it. A placed unit wears
  // the move mark: it can be picked up and moved.
  if (CB_UnitView* view = CB_UnitView::OfUnit(id))
    if (CBFI_HUD* hud = view->hud()) {
      if (!name.empty()) hud->UpdateMoveCount(true);
      hud->RegisterOnHudEvent(kHudListenerId, [](CBFI_HUD::EHudEvent, const CBFI_HUD::HUDEventData&, CB_UnitView*) {
        return false;
      });
    }
  return id;
}

void CL_ArenaPvP_FieldFormationManager::TakeOff(int32_t unitId) {
  CB_Manager* manager = CbManager.Get();
  if (!manager || unitId < 0) return;
  // A panel under the leaving unit's HUD would go with it.
  if (unitId == _infoUnit) {
    CloseUnitPanel(false);
    CloseStrongholdPanel(false);
  }
  ReturnPanels();
  KillUnitObject(unitId);
}

void CL_ArenaPvP_FieldFormationManager::KillUnitObject(int32_t unitId) {
  CB_Manager* manager = CbManager.Get();
  auto unit = manager && manager->TrueWorldData() ? manager->TrueWorldData()->GetUnitObject(unitId) : nullptr;
  if (!unit) return;
  // A unit taken off the field leaves nothing behind: no buff of it outlives it, not even one
  // that would live on through its death.
  CB_Buff::LoopBuffData(unit->m_buff, [](const CB_Buff::BuffDataPtr& record) {
    if (const auto& buff = record->m_buff()) buff->Detach();
  });
  unit->m_hp = 0;
  unit->Kill();
  // Its view goes once the battle's steps queued so far have played, if nothing took it before.
  engine::Ref<CB_Manager> owner(manager);
  CB_Coroutine_Utility::WaitQueue([owner, unitId] {
    if (CB_Manager* m = owner.Get()) m->CleanUpUnit(unitId);
  });
}

void CL_ArenaPvP_FieldFormationManager::SyncUnits() {
  CB_Manager* manager = CbManager.Get();
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!_shown || !manager || !control || !manager->TrueWorldData()) return;
  if (_preloading) {
    _syncAfterPreload = true;
    return;
  }
  // What is new: a swapped stronghold, units not standing yet, and whether one took a leaver's
  // place. What left goes at once; what comes stands once its assets are in.
  const bool keepSwapped = _strongHold.first != control->StrongHoldId();
  if (keepSwapped && _strongHold.second >= 0) {
    TakeOff(_strongHold.second);
    _strongHold = {std::string(), -1};
  }
  bool leaving = false;
  for (auto it = _units.begin(); it != _units.end();) {
    if (!control->GetDefenseUnit(it->first)) {
      TakeOff(it->second);
      it = _units.erase(it);
      leaving = true;
    } else {
      ++it;
    }
  }
  std::unordered_set<std::string> needed;
  bool arriving = false;
  for (const auto& entry : control->DefenseUnits)
    if (!_units.count(entry.InvId)) {
      arriving = true;
      AddUnitAssetIds(entry, needed);
    }
  if (!keepSwapped && !arriving) {
    SyncUnitsNow();
    return;
  }
  const bool swap = keepSwapped || (leaving && arriving);
  std::vector<std::string> ids;
  if (!swap) ids.assign(needed.begin(), needed.end());
  std::sort(ids.begin(), ids.end());
  StartCoroutine(PreloadThenSync(swap, std::move(ids)));
}

engine::IEnumerator CL_ArenaPvP_FieldFormationManager::PreloadThenSync(bool swap, std::vector<std::string> ids) {
  engine::Ref<CL_ArenaPvP_FieldFormationManager> self(this);
  _preloading = true;
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
  if (swap) {
    // A swap starts from an empty cache: what the old unit or keep needed goes unless the rest
    // of the defence needs it too.
    CAssetLoader::CleanCache();
    engine::Resources::UnloadUnusedAssets();
    ids = DefenceAssetIds();
  }
  if (!ids.empty()) co_yield CAssetLoader::LoadAssetsOnCache(std::move(ids), kPreloadAtOnce);
  // A change made while loading: what the defence needs now and the cache lacks is loaded too.
  while (self && _syncAfterPreload) {
    _syncAfterPreload = false;
    std::vector<std::string> missing;
    for (std::string& id : DefenceAssetIds())
      if (!CAssetLoader::IsObjectOnCache(id)) missing.push_back(std::move(id));
    if (!missing.empty()) co_yield CAssetLoader::LoadAssetsOnCache(std::move(missing), kPreloadAtOnce);
  }
  if (CUI_Utility* after = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
    after->DismissLoadingBox(box);
  if (!self) co_return;
  _preloading = false;
  SyncUnitsNow();
}

void CL_ArenaPvP_FieldFormationManager::SyncUnitsNow() {
  CB_Manager* manager = CbManager.Get();
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  if (!_shown || !manager || !control || !manager->TrueWorldData()) return;
  // The stronghold: the other of the two stands in its place once it is swapped.
  if (_strongHold.first != control->StrongHoldId()) {
    TakeOff(_strongHold.second);
    _strongHold = {control->StrongHoldId(), SpawnDefender(control->StrongHoldId(), std::string(), _keepPoint)};
  }
  // Units no longer placed leave first, so a newcomer may take a freed place.
  for (auto it = _units.begin(); it != _units.end();) {
    if (!control->GetDefenseUnit(it->first)) {
      TakeOff(it->second);
      it = _units.erase(it);
    } else {
      ++it;
    }
  }
  const auto& units = CPlayerInfo::CurrentUnitInventory();
  for (const auto& entry : control->DefenseUnits) {
    const CGridVector at = FieldPoint(control->GetUnitPosition(entry.InvId).value_or(CGridVector{}));
    auto it = _units.find(entry.InvId);
    if (it == _units.end()) {
      auto unit = units.GetUnitByInvId(entry.InvId);
      if (!unit) continue;
      const int32_t id = SpawnDefender(unit->UnitId, entry.InvId, at);
      if (id >= 0) _units.emplace(entry.InvId, id);
      continue;
    }
    if (auto object = manager->TrueWorldData()->GetUnitObject(it->second)) {
      object->m_position = at;
      if (CB_UnitView* view = CB_UnitView::OfUnit(it->second)) view->transform()->position(at.ToVector3());
    }
  }
}

engine::IEnumerator CL_ArenaPvP_FieldFormationManager::SetUpAndShow(std::string formationLevelId, ControlSource control,
                                                                     Param pageParam) {
  engine::Ref<CL_ArenaPvP_FieldFormationManager> self(this);
  engine::Ref<CB_BGMControl> music(CB_BGMControl::Instance());
  _visitStarted = true;
  _control = std::move(control);
  _param = std::move(pageParam);
  waitForamtionEnded = false;
  _shown = false;
  _units.clear();
  _strongHold = {std::string(), -1};

  auto level = formationLevelId.empty() ? nullptr : CDatabase::Level().GetData(formationLevelId);
  if (!level) {
    CLog::Error("The defence field has no formation level to stand on: " + formationLevelId, kArenaFieldLog);
    FieldLoadingOut();
    engine::Object::Destroy(gameObject());
    co_return;
  }
  const std::string fieldScene(level->m_sceneName.view());

  // The stage map's 3D view would stand in front of the field; its page shows it again itself.
  if (CL_StageSelectPage* select = CL_StageSelectPage::Instance()) select->ShowStageSelect3D(false, false);
  PutLobbyViewsAside();
  // The lobby's scene graphics would be laid over the field's own until it goes.
  if (QvPerSceneSettingManager* graphics = QvPerSceneSettingManager::Instance()) {
    _lobbyGraphics = engine::Ref<QvPerSceneSettingManager>(graphics);
    graphics->enabled(false);
  }
  if (CL_Tarnwick_CameraControl* lobbyCamera = CL_Tarnwick_CameraControl::Instance()) lobbyCamera->enabled(false);
  CB_Manager* manager = Manager();
  if (manager) {
    manager->gameObject()->SetActive(true);
    manager->SetAsMainInstance();
  }
  if (CB_Camera* camera = CB_Camera::Instance()) {
    _battleCamera = engine::Ref<CB_Camera>(camera);
    camera->GetCameraSetting(_cameraSetting);
    _cameraSaved = true;
    CB_Camera::CCameraSetting placing = _cameraSetting.Clone();
    placing.cameraTrsPos = engine::Vector3(kCameraX, kCameraY, kCameraZ);
    placing.offsetTrsPos = cameraOffsetPos;
    placing.offsetTrsRot = cameraOffsetRot;
    placing.shouldUpdate = true;
    camera->SetCameraSetting(placing, false);
  }
  if (CB_CameraPerSceneSetting* perScene = CB_CameraPerSceneSetting::Instance()) perScene->CameraBound = cameraBound;
  CB_UnitView::InstallViewFactory();
  // The battle's interface: the units' field HUDs and the camera's drag over the field. It goes
  // with the field.
  if (!CBUI_Manager::IsInstanceExist()) {
    co_yield CBUI_Manager::LoadBattleHUD([this](CBUI_Manager* ui) {
      if (ui) _ownHud = engine::Ref<engine::GameObject>(ui->gameObject());
    });
    if (!self) co_return;
  }

  // The battle with no team of its own; its formation step hands back and the battle stays idle.
  auto param = std::make_shared<CB_Manager::CBattleParam>();
  param->levelId = formationLevelId;
  param->canSave = false;
  param->fadeOutLoading = false;
  auto emptyTeam = std::make_shared<CB_TeamData>();
  emptyTeam->m_teamName = EB_Team::Player1;
  param->teamData.push_back(std::move(emptyTeam));
  auto readyFlag = std::make_shared<bool>(false);
  param->formationCallback = [readyFlag](const std::vector<CGridVector>&) {
    *readyFlag = true;
    return false;
  };
  if (manager) {
    manager->StartCoroutine(manager->Setup(param));
    for (int32_t frame = 0; self && !*readyFlag && !waitForamtionEnded; ++frame) {
      manager = CbManager.Get();
      if (!manager || manager->setupFailed()) break;
      // The interface's placement panel asks for a team's places, of which the field has none:
      // it is confirmed as it opens, so the battle hands its formation step back at once.
      if (CBUI_Manager* ui = CBUI_Manager::Instance())
        if (CBUI_Formation* placement = ui->Reference.Formation.Get(); placement && placement->IsPlacing())
          placement->ConfirmBtnCB();
      if (frame >= kSetupWaitFrames) {
        CLog::Error("The defence field's battle did not reach its formation", kArenaFieldLog);
        break;
      }
      co_yield nullptr;
    }
  } else {
    CLog::Error("The defence field has no battle manager", kArenaFieldLog);
  }
  if (!self) co_return;
  const bool ready = *readyFlag && CbManager.Get() && !CbManager.Get()->setupFailed();
  if (ready) {
    if (CBUI_Manager* ui = CBUI_Manager::Instance()) ui->SetUIState(CBUI_Manager::EUIState::Setup, false);
    ReadFieldPlaces(*level);
    ReadUnitTemplates(*level);
    UseBattleCollision();
    // What the defence's units and the stronghold need is in the asset cache before they stand,
    // eight loads at a time, under a silent loading box.
    if (std::vector<std::string> ids = DefenceAssetIds(); !ids.empty()) {
      CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
      const std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Slient) : std::nullopt;
      co_yield CAssetLoader::LoadAssetsOnCache(std::move(ids), kPreloadAtOnce);
      if (CUI_Utility* after = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
        after->DismissLoadingBox(box);
      if (!self) co_return;
    }
    _shown = true;
    SyncUnitsNow();
    // The battle camera looks at the defence's spawn area.
    if (CB_Camera* camera = CB_Camera::Instance())
      camera->FocusCenterPoint(CGridVector(fieldOrigin.x, fieldOrigin.y).ToVector3(), 6.0f, 0.1f);
    // The defence stands on the battle field itself: the page's own map of it gives way, and the
    // blurred picture the pages before it left behind is faded out unless a sub page holds it.
    // Its menu comes up with it, unless a sub page stands in front of the field.
    if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance()) {
      page->ShowFieldMap(false);
      if (!page->Paused()) QvCameraPauseBlurManager::FadeoutBlurAndRestoreToNormal(0.3f);
      Show(false, false);
    }
    // Built: the loading screen gives way to the field.
    FieldLoadingOut();
    if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance())
      Show(page->gameObject()->activeInHierarchy() && !page->Paused(), true);
    CLog::Info("Defence field: " + std::to_string(_units.size()) + " unit(s) stand on the field", kArenaFieldLog);
    while (self && !waitForamtionEnded) co_yield nullptr;
    if (!self) co_return;
  }
  _shown = false;
  _pressed.reset();
  SetViewControl(false);
  Show(false, true);
  ReturnPanels();
  co_yield FieldLoadingIn();
  if (!self) co_return;
  if (CL_ArenaPvP_FieldFormation* page = CL_ArenaPvP_FieldFormation::Instance()) page->ShowFieldMap(true);

  if ((manager = CbManager.Get())) co_yield manager->CleanUp();
  if (!self) co_return;
  DropOwnHud();
  if (!fieldScene.empty() && engine::SceneManager::GetSceneByName(fieldScene).isLoaded())
    if (auto op = engine::SceneManager::UnloadSceneAsync(fieldScene))
      for (int32_t frame = 0; !op->isDone() && frame < kSetupWaitFrames; ++frame) co_yield nullptr;
  if (!self) co_return;
  ArenaFieldReleaseUnused();
  Restore();
  if ((manager = CbManager.Get())) manager->gameObject()->SetActive(false);
  co_yield engine::WaitForSecondsRealtime(kRestoreWaitSeconds);
  if (!self) co_return;
  if (CB_BGMControl* m = music.Get()) m->SetAsMainInstance();
  _units.clear();
  _strongHold = {std::string(), -1};
  engine::Object::Destroy(gameObject());
  FieldLoadingOut();
}

// The wanted boss's 3D view, the townsfolk walking the lobby square and the player's team about it
// would stand in the field's picture; what was shown is hidden until the field goes.
void CL_ArenaPvP_FieldFormationManager::PutLobbyViewsAside() {
  auto putAside = [this](engine::GameObject* go) {
    if (!go || !go->activeSelf()) return;
    go->SetActive(false);
    _putAside.emplace_back(go);
  };
  for (CL_ArenaPvE_RankingPage* ranking : engine::GameObject::FindObjectsOfType<CL_ArenaPvE_RankingPage>(false))
    if (CL_WorldBoss3DRenderer* view = ranking->BossView(); view && view->gameObject()->activeSelf()) {
      _putAside.emplace_back(view->gameObject());
      ranking->ShowWorldBoss3D(false, false);
    }
  for (QvLobbySpawnChar* townsfolk : engine::GameObject::FindObjectsOfType<QvLobbySpawnChar>(false))
    for (const auto& walker : townsfolk->allSpawnedGO) putAside(walker.Get());
  // The player's team standing about the square stands where the field's defence stands.
  for (CL_Tarnwick_TeammateManager* team : engine::GameObject::FindObjectsOfType<CL_Tarnwick_TeammateManager>(false))
    for (const auto& member : team->spawnedUnits)
      if (CB_UnitViewRef* model = member.Get()) putAside(model->gameObject());
}

void CL_ArenaPvP_FieldFormationManager::Restore() {
  for (const auto& go : _putAside)
    if (engine::GameObject* shown = go.Get()) shown->SetActive(true);
  _putAside.clear();
  if (QvPerSceneSettingManager* graphics = _lobbyGraphics.Get()) {
    graphics->enabled(true);
    graphics->SetAsMainInstance();
  }
  _lobbyGraphics = engine::Ref<QvPerSceneSettingManager>();
  if (CL_Tarnwick_CameraControl* lobbyCamera = CL_Tarnwick_CameraControl::Instance()) lobbyCamera->enabled(true);
  if (CB_Camera* camera = _battleCamera.Get(); camera && _cameraSaved) {
    camera->SetCameraSetting(_cameraSetting, false);
    camera->SetUIReduceWrapPos(false);
  }
  _cameraSaved = false;
}

void CL_ArenaPvP_FieldFormationManager::DropOwnHud() {
  if (engine::GameObject* hud = _ownHud.Get()) engine::Object::Destroy(hud);
  _ownHud = engine::Ref<engine::GameObject>();
}

void CL_ArenaPvP_FieldFormationManager::ReadUnitTemplates(CB_LevelData& level) {
  const CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr;
  // The defence as an arena level reads it: its stronghold at the player's account level.
  auto stronghold = CSON::New();
  stronghold->SetString("Id", control ? control->StrongHoldId() : std::string(CL_ArenaPvP_FieldFormationControl::kStrongHold2));
  int32_t accountLevel = 1;
  if (CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr)
    if (auto account = player->AccountInfo()) accountLevel = account->PlayerLevel();
  stronghold->SetInt("Level", accountLevel);
  auto arena = CSON::New();
  arena->SetObject("StrongHold", stronghold);
  auto record = CSON::New();
  record->SetObject("ArenaPVP", arena);
  auto param = level.m_param()->Clone();
  param->RepaceElement(*record);
  const CB_FieldBuff_ArenaPVP::CLevelInfo info = CB_FieldBuff_ArenaPVP::LoadData(*param);
  DefenseUnitTemplate = info.ArenaPVP.UnitTemplate;
  StrongHoldUnitTemplate = info.ArenaPVP.StrongHold;
  if (!DefenseUnitTemplate)
    CLog::Warn("The defence field's level " + std::string(level.RowId()) + " gives no unit template: the defence stands as the player's",
               kArenaFieldLog);
}

void CL_ArenaPvP_FieldFormationManager::ReadFieldPlaces(CB_LevelData& level) {
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  // The defence's units stand on the field's spawn area: its centre is the control's origin.
  if (auto area = marker ? marker->GetAreaById(kSpawnAreaId) : nullptr) {
    fieldOrigin = area->Position;
    // The units stand on the scene's own free points inside the area's box, in the area's frame.
    if (auto box = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(area))
      if (CL_ArenaPvP_FieldFormationControl* control = _control ? _control() : nullptr) {
        const CGridVector origin(fieldOrigin.x, fieldOrigin.y);
        std::vector<CGridVector> points;
        if (auto found = marker->GetAllPoints(origin, CGridUnit(0.0f), CGridUnit(std::max(box->Size.x, box->Size.y))))
          for (CGridVector p : *found) points.push_back(p - origin);
        control->UseSpawnArea(CL_ArenaPvP_FieldFormationControl::SpawnArea{CGridVector{}, CGridUnit(box->Size.y / 2.0f),
                                                                            CGridUnit(box->Size.x / 2.0f),
                                                                            box->GridRotation()},
                              std::move(points));
      }
  } else {
    CLog::Warn(std::string("The defence field's scene has no spawn area ") + kSpawnAreaId +
                   ": the defence stands around the field object's own origin",
               kArenaFieldLog);
  }
  // The keep stands where the level's stronghold record puts it: at its area (the unit template's,
  // as the arena's battle places its stronghold, when the record names none), moved by its offset.
  // Without one it stands just beyond the spawn area's east edge, never on a unit's point.
  auto arena = level.m_param()->GetObject("ArenaPVP");
  auto keep = arena ? arena->GetObject("StrongHold") : nullptr;
  auto templ = arena ? arena->GetObject("UnitTemplate") : nullptr;
  std::string locationId = keep ? keep->GetString("LocationId", "") : std::string();
  if (locationId.empty() && templ) locationId = templ->GetString("LocationId", "");
  const CGridVector offset(keep ? keep->GetFloat("XOffset", 0.0f) : 0.0f, keep ? keep->GetFloat("YOffset", 0.0f) : 0.0f);
  if (auto area = marker && !locationId.empty() ? marker->GetAreaById(locationId) : nullptr) {
    _keepPoint = area->GetAreaSpacePosition(offset);
    return;
  }
  CLog::Warn("The defence field's level places no stronghold on its field: the keep stands beside the spawn area",
             kArenaFieldLog);
  _keepPoint = FieldPoint(CGridVector(CL_ArenaPvP_FieldFormation::kFieldHalfWidth + 2.0f, 0.0f));
}
