/*
 * Runs the battle HUD: it installs itself as the battle manager's UI, passes UI states to the
 * registered screen parts, and decides who receives back and pointer presses. A state change goes
 * through SetUIState, where listeners can refuse it, and then at once or after a delay through
 * ApplyUIState to the components. Open overlay items form a stack that, together with the cut-in
 * flag, decides when field control is unmasked. The field pieces live in a second registry used
 * for layout, visibility and hit tests. The enemy-move banner at the end registers here but times
 * itself.
 */
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_PreparationScreens.h"
#include "battle/hud/CBUI_MenuBar.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/EventSystem.h"
#include "engine/input/InputSystem.h"
#include "battle/hud/CBUI_ModePresentation.h"

#include <algorithm>
#include <cctype>

#include "assets/CAssetLoader.h"
#include "assets/CAssetResolver.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "battle/core/IB_UnitView.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_BattleUI.h"
#include "battle/hud/CBUI_DropList.h"
#include "battle/hud/CBUI_FullUnitInfo.h"
#include "battle/hud/CBUI_RubbishBin.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_AreaPreviewManager.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CActionReader.h"
#include "data/CB_LevelData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/loop/YieldInstruction.h"
#include "player/CGameProgressManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"

// Runs another coroutine to its end inside the current one, handing on what it yields. It expands
// to a whole loop, so it works just as a statement in a coroutine body. The loop variable is
// scoped to that loop, so one function can use the macro several times.
#define CB_INLINE_LOAD(routine)                                     \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

CLIENT_REGISTER_COMPONENT(CBUI_Manager);
CLIENT_REGISTER_COMPONENT(CBUI_EnemyMovingPanel);

namespace {
std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Whether the player's regular inventory holds the flag item.
bool HoldsFlag(const std::string& flag) {
  // An empty name, a missing player or a missing inventory all count as not holding the flag, so
  // callers fall back to the locked or first-time case.
  if (flag.empty() || !CGlobalManager::IsInstanceExist()) return false;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return false;
  return player->Inventory()->ItemExist(flag, CPlayerInfo::CInventory::EItemType::flag,
                                        CPlayerInfo::CInventory::EInventoryType::REGULAR);
}

// Casts an interface pointer across to its behaviour so that its destruction can be noticed later.
// The tracked flag separates two cases that both give an empty reference: a component that is no
// behaviour and has no lifetime to watch, and a behaviour that has since been destroyed. The
// registries skip just the second.
template <class T>
engine::Ref<engine::MonoBehaviour> AliveRef(T* com, bool& tracked) {
  auto* behaviour = dynamic_cast<engine::MonoBehaviour*>(com);
  tracked = behaviour != nullptr;
  return engine::Ref<engine::MonoBehaviour>(behaviour);
}
}  // namespace

// Reading the property runs the getter, which may fix the cached mode for this battle, so even a
// read can change state.
CBUI_Manager::AutoModeProperty::operator EAutoMode() const { return owner_->GetGameAutoMode(); }

// The value read back may differ from the one assigned: the setter turns it into NON_AUTO when
// auto mode is unavailable or locked.
CBUI_Manager::AutoModeProperty& CBUI_Manager::AutoModeProperty::operator=(EAutoMode mode) {
  owner_->SetGameAutoMode(mode);
  return *this;
}

CBUI_Manager::CReference::CReference() : AreaPreviewer(std::make_shared<CBUI_AreaPreviewManager>()) {}

void CBUI_Manager::Awake() {
  CSingleton<CBUI_Manager>::Awake();
  // Does nothing when no battle manager exists yet; Start and Update try again.
  InstallOn();
  // The game modes reach the HUD through the presentation it installs.
  if (!gameObject()->GetComponent<CBUI_ModePresentation>()) gameObject()->AddComponent<CBUI_ModePresentation>();
  if (engine::Transform* layer = transform()->Find("FieldHUD")) {
    // The units stand beneath the screen parts.
    layer->SetAsFirstSibling();
    m_fieldHudLayer = engine::Ref<engine::Transform>(layer);
    if (engine::Transform* look = layer->Find("UnitHudTemplate")) {
      m_unitHudTemplate = engine::Ref<engine::GameObject>(look->gameObject());
      // The template stays in the scene as a source to refer to, so it is switched off to keep it
      // from showing as a unit's HUD of its own.
      look->gameObject()->SetActive(false);
    }
  }
}

void CBUI_Manager::Start() {
  InstallOn();
  if (!m_backAdded && CGlobalManager::IsInstanceExist())
    if (CUI_Utility* utility = CGlobalManager::UIUtility()) {
      // The callback holds a reference rather than a bare pointer, so a back press after the HUD's
      // destruction does nothing. The second argument is the key by which OnDestroy removes the
      // callback.
      utility->AddBackCallback([self = engine::Ref<CBUI_Manager>(this)] {
        if (self) self->OnBack();
      }, this);
      m_backAdded = true;
    }
}

void CBUI_Manager::OnDestroy() {
  if (m_backAdded && CGlobalManager::IsInstanceExist())
    if (CUI_Utility* utility = CGlobalManager::UIUtility()) utility->RemoveBackCallback(this);
  // The UI is taken away only if the current battle manager is the one installed on and its UI
  // still belongs to this HUD. A HUD that has replaced this one keeps its place.
  if (CB_Manager* manager = CB_Manager::Instance(); manager && manager == m_installedOn)
    if (auto ui = std::dynamic_pointer_cast<CBUI_BattleUI>(manager->BattleUI); ui && ui->Manager() == this)
      manager->BattleUI.reset();
  CSingleton<CBUI_Manager>::OnDestroy();
}

// Null means the current battle manager. Calling this again is harmless: when the manager's UI
// already points at this HUD it returns early, otherwise a new UI object replaces whatever was
// there.
void CBUI_Manager::InstallOn(CB_Manager* manager) {
  if (!manager) manager = CB_Manager::Instance();
  if (!manager) return;
  if (auto ui = std::dynamic_pointer_cast<CBUI_BattleUI>(manager->BattleUI); ui && ui->Manager() == this) return;
  manager->BattleUI = std::make_shared<CBUI_BattleUI>(this);
  m_installedOn = manager;
}

// ---- state

int32_t CBUI_Manager::AddUIStateListener(DOnUIStateChanged listener) {
  // Ids keep rising and are not handed out again after a removal, so removing with an old id finds
  // nothing instead of hitting a newer listener.
  const int32_t id = m_nextListenerId++;
  OnUIStateChanged.push_back(Listener{id, std::move(listener)});
  return id;
}

void CBUI_Manager::RemoveUIStateListener(int32_t id) {
  auto it = std::find_if(OnUIStateChanged.begin(), OnUIStateChanged.end(), [id](const Listener& l) { return l.id == id; });
  if (it != OnUIStateChanged.end()) OnUIStateChanged.erase(it);
}

// Listeners are asked before anything changes. The first one to return false ends the call: the
// later listeners are not asked, the current state stays, and a delayed change already waiting
// still goes ahead.
void CBUI_Manager::SetUIState(EUIState state, bool animated, float timeDelay) {
  // A copy: a listener may remove itself while it is asked.
  const auto listeners = OnUIStateChanged;
  for (const auto& listener : listeners)
    if (listener.fn && !listener.fn(state, animated)) return;
  // The new state is recorded at once, even with a delay, so for that time the recorded state runs
  // ahead of what the components show.
  _currentUIState = state;
  // A waiting change is dropped so that it cannot overwrite a newer one. If PlayerTurn was set
  // with a delay of 0.5 and EnemyTurn follows after 0.2 seconds without delay, PlayerTurn is not
  // applied any more.
  if (_setUIStateCor) {
    StopCoroutine(_setUIStateCor);
    _setUIStateCor = engine::Coroutine();
  }
  if (timeDelay <= 0.0f) ApplyUIState(state, animated);
  else _setUIStateCor = StartCoroutine(DelayedUIState(state, animated, timeDelay));
  if (CB_Camera* camera = CB_Camera::Instance()) camera->SetUIReduceWrapPos(CPlayerSetting_GameSetting::ReduceUIScale());
}

engine::IEnumerator CBUI_Manager::DelayedUIState(EState state, bool anim, float delay) {
  // The wait runs on real time, so the battle's speed setting does not shorten it.
  co_yield engine::WaitForSecondsRealtime(delay);
  // The handle is cleared before the state is applied. A component may call SetUIState while it is
  // being told, and with the handle still set that call would stop the very coroutine that is
  // running.
  _setUIStateCor = engine::Coroutine();
  ApplyUIState(state, anim);
}

void CBUI_Manager::ApplyUIState(EState state, bool anim) {
  // Walks a copy, since a component may register another while it handles the state, and growing
  // the original list would invalidate the loop. Destroyed behaviours are skipped; an untracked
  // component is called without a check, so its pointer must stay valid as long as it is
  // registered.
  const auto components = _battleUIComponent;
  for (const auto& entry : components) {
    if (entry.tracked && !entry.alive) continue;
    entry.com->OnUIState(state, anim);
  }
  if (state == EState::PlayerTurn_CardControl) SetTempZoomDelayed(1.0f);
  else CancelTempZoomDelayed();
}

// ---- registries

void CBUI_Manager::AddBattleUIComponent(IBUI_Component* com) {
  // Null is ignored, but duplicates are not looked for: a component added twice hears each state
  // twice. Callers keep their own guard, as CBUI_EnemyMovingPanel does with m_registered.
  if (!com) return;
  Entry entry;
  entry.com = com;
  entry.alive = AliveRef(com, entry.tracked);
  _battleUIComponent.push_back(entry);
}

void CBUI_Manager::AddBattleFIComponent(IBFI_Component* com) {
  if (!com) return;
  FieldEntry entry;
  entry.com = com;
  entry.alive = AliveRef(com, entry.tracked);
  _battleFIComponent.push_back(entry);
}

void CBUI_Manager::RemoveBattleFIComponent(IBFI_Component* com) {
  // Takes off the first matching entry and does nothing if there is none. The pointer is just
  // compared, so a component can call this from its own teardown.
  auto it = std::find_if(_battleFIComponent.begin(), _battleFIComponent.end(),
                         [com](const FieldEntry& e) { return e.com == com; });
  if (it != _battleFIComponent.end()) _battleFIComponent.erase(it);
}

engine::Canvas* CBUI_Manager::ScreenCanvas() const {
  // A component added later goes after the kept one, so the first canvas stays the first until
  // it is destroyed.
  if (engine::Canvas* kept = m_screenCanvas.Get()) return kept;
  engine::Canvas* found = GetComponent<engine::Canvas>();
  m_screenCanvas = found;
  return found;
}

// Tells how far a unit's plate must move to stay clear of the others. The first call in a frame
// lays out all plates together and also fixes the drawing order; later calls in that frame just
// look up the result. A HUD without a plate, or one added after that first call, gets 0.
float CBUI_Manager::UnitHudLift(const CBFI_HUD* hud) {
  if (!hud) return 0.0f;
  if (m_hudLayoutFrame != engine::Time::frameCount()) {
    m_hudLayoutFrame = engine::Time::frameCount();
    m_hudLifts.clear();
    std::vector<engine::Rect> rects;
    // The pieces are drawn as the field shows their units: the farther first, so a nearer unit's
    // circle and plate lie over those of a unit behind it. The camera looks down on the field, so
    // a unit's feet stand the lower on the screen the nearer it is.
    std::vector<std::pair<float, engine::Transform*>> pieces;
    for (const FieldEntry& entry : _battleFIComponent) {
      if (entry.tracked && !entry.alive) continue;
      const auto* unitHud = dynamic_cast<const CBFI_HUD*>(entry.com);
      if (!unitHud) continue;
      if (engine::GameObject* piece = unitHud->ScreenPiece())
        if (const std::optional<engine::Rect> at = unitHud->ScreenRect()) pieces.emplace_back(at->y, piece->transform());
      const std::optional<engine::Rect> rect = unitHud->PlateRect();
      if (!rect) continue;
      // Both lists grow in the same step, so the lift at index i belongs to the HUD at index i.
      // Adding to one without the other would give plates their neighbours' lifts.
      m_hudLifts.emplace_back(unitHud, 0.0f);
      rects.push_back(*rect);
    }
    const std::vector<float> lifts = CBUI_Utility::SeparateLabels(rects, kUnitHudGap);
    for (size_t i = 0; i < m_hudLifts.size() && i < lifts.size(); ++i) m_hudLifts[i].second = lifts[i];
    // Sorts by falling height: pieces at 120, 300 and 210 become 300, 210, 120, and the last is
    // drawn on top. The stable sort leaves units of equal height in registration order, so they do
    // not swap places from frame to frame.
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Checks whether the siblings already stand in this order, comparing neighbours, so that the
    // hierarchy is touched only when something moved. If it is, moving each piece to the end in
    // sorted order leaves them in that order behind any other siblings.
    bool ordered = true;
    for (size_t i = 1; i < pieces.size() && ordered; ++i)
      ordered = pieces[i].second->parent() == pieces[i - 1].second->parent() &&
                pieces[i].second->GetSiblingIndex() > pieces[i - 1].second->GetSiblingIndex();
    if (!ordered)
      for (const auto& [distance, piece] : pieces) piece->SetAsLastSibling();
  }
  for (const auto& [laidOut, lift] : m_hudLifts)
    if (laidOut == hud) return lift;
  return 0.0f;
}

void CBUI_Manager::ShowFieldUI(bool on) {
  // The copy keeps the walk valid if a component registers or removes itself in Show. Whether an
  // entry is alive is checked at its turn, so a behaviour destroyed by an earlier one is passed
  // over.
  const auto components = _battleFIComponent;
  for (const auto& entry : components)
    if (!entry.tracked || entry.alive) entry.com->Show(on);
}

void CBUI_Manager::ShowFieldUIAllGraphic(bool on) {
  const auto components = _battleFIComponent;
  for (const auto& entry : components)
    if (!entry.tracked || entry.alive) entry.com->ShowAllGraphics(on);
}

// ---- overlay items

void CBUI_Manager::MaskBattleControl(bool mask) {
  m_masked = mask;
  if (!CInputManager::IsInstanceExist()) return;
  if (mask) CInputManager::Instance()->MaskActionMap({BATTLE_CONTROL});
  else CInputManager::Instance()->UnmaskActionMap({BATTLE_CONTROL});
}

// Field control comes back only when no overlay item is open and no cut-in is running. Closing a
// panel during a cut-in therefore leaves it masked.
void CBUI_Manager::UnmaskIfClear() {
  if (OverlayItemStack.empty() && !cutInMode) MaskBattleControl(false);
}

void CBUI_Manager::RegisterOverlayItem(IBattleOverlayItem* item) {
  if (!item) return;
  // The stack holds bare pointers and owns nothing. An item has to unregister before it is
  // destroyed, because back presses and HasAutoBlock call straight into it. The newest item stands
  // last and is dismissed first.
  OverlayItemStack.push_back(item);
  MaskBattleControl(true);
}

void CBUI_Manager::UnregisterOverlayItem(IBattleOverlayItem* item) {
  // An item may leave from the middle of the stack, not just from the top. An unknown item removes
  // nothing, yet the mask is still checked.
  auto it = std::find(OverlayItemStack.begin(), OverlayItemStack.end(), item);
  if (it != OverlayItemStack.end()) OverlayItemStack.erase(it);
  UnmaskIfClear();
}

bool CBUI_Manager::IsItemInManage(IBattleOverlayItem* item) const {
  return std::find(OverlayItemStack.begin(), OverlayItemStack.end(), item) != OverlayItemStack.end();
}

// Returns true whenever an item was open, even if it refused to close, so a back press on a
// refusing item is used up and does not go on to the menu. The item is searched for after Dismiss
// rather than popped, because popping would take off the one beneath when the item has already
// unregistered itself.
bool CBUI_Manager::DismissLastOverlayItem() {
  if (OverlayItemStack.empty()) return false;
  IBattleOverlayItem* top = OverlayItemStack.back();
  if (top->Dismiss()) {
    // The item usually took itself off already.
    auto it = std::find(OverlayItemStack.begin(), OverlayItemStack.end(), top);
    if (it != OverlayItemStack.end()) OverlayItemStack.erase(it);
  }
  UnmaskIfClear();
  return true;
}

void CBUI_Manager::DismissAllOverlayItem() {
  // Every willing item closes; a refusing top item ends the walk, so it cannot loop.
  while (!OverlayItemStack.empty()) {
    // Progress is measured by the stack's size: three willing items go 3, 2, 1, 0. An item that
    // opens another while closing leaves the size unchanged and so ends the walk as well.
    const size_t before = OverlayItemStack.size();
    DismissLastOverlayItem();
    if (OverlayItemStack.size() >= before) break;
  }
}

bool CBUI_Manager::IsDiscardingCard() const {
  CBUI_RubbishBin* bin = Reference.RubbishBin.Get();
  return bin && bin->EnteredCard();
}

void CBUI_Manager::ShowDropList() {
  CBUI_DropList* list = Reference.DropList.Get();
  if (!list) return;
  CB_Manager* manager = CB_Manager::Instance();
  // Without a battle manager or drop box the list still opens, with nothing in it.
  list->SetUp(manager && manager->DropBox ? manager->DropBox->Dropped : std::vector<CB_Manager_DropBox::DropsItem>{});
  list->Show(true, true);
}

bool CBUI_Manager::HasOverlayUI() const { return !OverlayItemStack.empty() || MenuOpen; }

// Stricter than HasOverlayUI: an open item blocks auto mode only if it says so, while an open menu
// blocks it in any case.
bool CBUI_Manager::HasAutoBlock() const {
  for (IBattleOverlayItem* item : OverlayItemStack)
    if (item->StopAutoMode()) return true;
  return MenuOpen;
}

bool CBUI_Manager::HadOverlayUIThisFrame() const { return LastFrameNumberWithOverlayUI == engine::Time::frameCount(); }

// Returns true when the press was used. The order sets the priority: the global overlay, then the
// battle's own overlay items, then a blocked screen, which swallows the press, and last the menu.
// Before the battle is set up, presses are left alone.
bool CBUI_Manager::OnBack() {
  if (CGlobalManager::IsInstanceExist())
    if (CUI_OverlayManager* overlay = CGlobalManager::UIOverlay(); overlay && overlay->HasOverlayItemThisFrame())
      return false;
  if (!CB_Manager::Instance() || !CB_Manager::SetUpEnded()) return false;
  // The frame is noted before the dismissal, which may empty the stack. Code running later in the
  // frame can then still learn from HadOverlayUIThisFrame that the press met an overlay.
  if (HasOverlayUI()) LastFrameNumberWithOverlayUI = engine::Time::frameCount();
  if (DismissLastOverlayItem() || ScreenInputBlocked()) return true;
  // Otherwise the back key opens or closes the battle menu, where the bar offers it.
  CBUI_MenuBar* bar = CBUI_Utility::Part<CBUI_MenuBar>(this, "MenuBar");
  if (!bar || !bar->IsShowing() || !bar->IsMenuEnable()) return false;
  bar->ShowMenu(!bar->IsMenuShowing(), true);
  return true;
}

// ---- auto mode

bool CBUI_Manager::GameAutoModeAvailable() const {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->levelData()) return false;
  // A level that does not mention the key allows auto mode.
  return manager->levelData()->m_param()->GetBoolean("GameAutoModeAvailable", true);
}

bool CBUI_Manager::GameAutoModeUnlocked() const {
  if (!CGlobalManager::IsInstanceExist()) return false;
  CGameProgressManager* progress = CGlobalManager::GameProgress();
  return progress && HoldsFlag(progress->GetAutoFightFlag());
}

// The saved setting is read once and then kept for this HUD. Before a level is loaded and after
// the battle has ended the answer is NON_AUTO without being cached, so a read that comes too early
// does not settle the mode.
CBUI_Manager::EAutoMode CBUI_Manager::GetGameAutoMode() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->levelData()) return EAutoMode::NON_AUTO;
  if (manager->gamePhase() == CB_Manager::EGamePhase::ENDED) return EAutoMode::NON_AUTO;
  if (!_gameAutoMode) {
    _gameAutoMode = GameAutoModeAvailable() && GameAutoModeUnlocked()
                        ? static_cast<EAutoMode>(CPlayerSetting_GameSetting::GameAutoMode())
                        : EAutoMode::NON_AUTO;
  }
  return *_gameAutoMode;
}

void CBUI_Manager::SetGameAutoMode(EAutoMode mode) {
  if (_gameAutoMode && *_gameAutoMode == mode) return;
  if (GameAutoModeAvailable() && GameAutoModeUnlocked()) {
    // Writes the player's setting as well as the cache, so a later HUD, which starts with an empty
    // cache, takes up the same mode.
    CPlayerSetting_GameSetting::GameAutoMode(static_cast<int32_t>(mode));
    _gameAutoMode = mode;
  } else {
    // Only the cache changes here; the saved preference survives a level in which auto mode cannot
    // be used.
    _gameAutoMode = EAutoMode::NON_AUTO;
  }
}

// ---- screen control

void CBUI_Manager::ShowUnitInfo(bool show, const std::shared_ptr<CB_UnitObject>& unitObj) {
  if (CBUI_FullUnitInfo* panel = Reference.FullUnitInfo.Get()) panel->ShowUnitInfo(show, unitObj);
}

bool CBUI_Manager::IsUnitInfoShowing() const {
  CBUI_FullUnitInfo* panel = Reference.FullUnitInfo.Get();
  return panel && panel->IsShowing();
}

void CBUI_Manager::ShowWeaponInfo(bool show, const std::shared_ptr<CB_ActionData>& ad, EWeaponQuality quality) {
  if (CBUI_FullWeaponInfo* panel = Reference.FullWeaponInfo.Get()) panel->SetWeapon(show, ad, quality);
  ShowWeaponDescriptionTooltips(show);
}

void CBUI_Manager::ShowWeaponDescriptionTooltips(bool show) {
  if (CBUI_FullWeaponInfo* panel = Reference.FullWeaponInfo.Get()) panel->ShowWeaponDescriptionTooltips(show);
}

// Hiding goes to the Setup state. Showing does not restore a remembered state but works one out
// from the battle's phase and current unit.
void CBUI_Manager::ShowAllUI(bool on) {
  if (!on) {
    SetUIState(EState::Setup, true, 0.0f);
    // Setup puts the whole HUD away, the unit and weapon panels with it.
    ShowUnitInfo(false, nullptr);
    ShowWeaponInfo(false, nullptr, EWeaponQuality::POOR);
    return;
  }
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  if (manager->gamePhase() == CB_Manager::EGamePhase::FORMATION) {
    SetUIState(EState::Formation, true, 0.0f);
    return;
  }
  auto unit = manager->m_currentUnit();
  if (!unit) return;
  auto view = manager->UnitView(unit->m_id);
  // Being run by hand counts before the team does. A unit that is not manual and belongs neither
  // to Enemy nor to World matches no branch, so the state stays as it was.
  if (view && view->behaviourType() == IB_UnitView::EBehaviourType::MANUAL) SetUIState(EState::PlayerTurn, true, 0.0f);
  else if (unit->m_team == EB_Team::Enemy || unit->m_team == EB_Team::World) SetUIState(EState::EnemyTurn, true, 0.0f);
}

void CBUI_Manager::DropPlayerInput() {
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // Outside an action selection there is nothing to undo, so callers can use this freely, as
  // SetCutInMode does when entering and when leaving.
  if (!selection || !selection->InActionSelection()) return;
  selection->UIClearCard();
  selection->UIEvent_MoveCancel();
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ReFresh(true);
}

void CBUI_Manager::SetAllScreenInputBlock(bool block) {
  // The block object's own active flag is the state when it exists, and m_blocked serves when it
  // does not. ScreenInputBlocked makes the same choice, so the two have to change together.
  if (BlockGameObject) BlockGameObject->SetActive(block);
  else m_blocked = block;
  if (!block) return;
  DropPlayerInput();
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
}

bool CBUI_Manager::ScreenInputBlocked() const { return BlockGameObject ? BlockGameObject->activeSelf() : m_blocked; }

void CBUI_Manager::SetCutInMode(bool on) {
  // Set before anything else, because UnmaskIfClear reads it on the way out. Leaving a cut-in
  // lifts the input block but does not bring the HUD back: the Setup state stays until another one
  // is set. If an overlay item is still open, field control also stays masked.
  cutInMode = on;
  DropPlayerInput();
  if (on) {
    ShowAllUI(false);
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
    SetAllScreenInputBlock(true);
    MaskBattleControl(true);
  } else {
    SetAllScreenInputBlock(false);
    UnmaskIfClear();
  }
}

void CBUI_Manager::SetTurn(CB_WorldData* worldData) {
  if (!worldData) return;
  shownTick = worldData->TimeTick();
  auto unit = worldData->m_currentUnit();
  // Having no current unit counts as the enemy's turn. For a Player1 unit nothing is set here, so
  // its state must come from elsewhere, such as ShowAllUI.
  if (!unit || unit->m_team != EB_Team::Player1) SetUIState(EState::EnemyTurn, true, 0.0f);
}

void CBUI_Manager::SetLevelUI(const std::shared_ptr<CB_LevelData>& levelData) {
  if (!levelData) return;
  const auto& param = levelData->m_param();
  // Without the key the menu is shown and enabled. A value that matches no branch leaves both
  // fields as they were, and upper-casing makes "false" and "FALSE" the same.
  if (!param->ContainsKey("ShowMenu")) {
    m_menuBarShown = true;
    m_menuBtnEnabled = true;
  } else {
    const std::string value = Upper(param->GetString("ShowMenu", ""));
    if (value == "TRUE") {
      m_menuBarShown = true;
      m_menuBtnEnabled = true;
    } else if (value == "FALSE") {
      m_menuBarShown = false;
    } else if (value == "FALSE_ON_FIRST_TIME") {
      // The level's id doubles as the name of a flag item: the bar stays hidden until the player
      // holds it. The branch below uses the same flag but affects only whether the button is
      // enabled, not whether the bar is shown.
      m_menuBarShown = HoldsFlag(levelData->m_id);
    } else if (value == "DISABLE_ON_FIRST_TIME") {
      m_menuBtnEnabled = HoldsFlag(levelData->m_id);
    }
  }
  if (!param->ContainsKey("ShowRubbishBin")) {
    m_rubbishBinShown = true;
  } else {
    const std::string value = Upper(param->GetString("ShowRubbishBin", ""));
    if (value == "TRUE") m_rubbishBinShown = true;
    else if (value == "FALSE") m_rubbishBinShown = false;
  }
  if (param->ContainsKey("GameSpeed")) {
    const int32_t speed = param->GetInt("GameSpeed", 1);
    // The setting is a step, not a factor: 2 gives 1.5, 3 gives 2.0, 4 gives 4.0, and anything
    // else 1.0. All three time scales get the same value; without the key they are left untouched.
    const float scale = speed == 4 ? 4.0f : speed == 3 ? 2.0f : speed == 2 ? 1.5f : 1.0f;
    CB_Manager::GameTime::gameTimeScale(scale);
    CB_Manager::GameTime::timeScale(scale);
    CB_Manager::GameTime::trueTimeScale(scale);
  }
  // This can only hide the bar. When the level allows it, showing it is left to the bar and the UI
  // states.
  if (CBUI_MenuBar* bar = CBUI_Utility::Part<CBUI_MenuBar>(this, "MenuBar"); bar && !m_menuBarShown) bar->Show(false, false);
  if (auto* preparation = CBUI_Utility::Part<CB_PreparationScreen>(this, "PreparationScreen"))
    preparation->gameObject()->SetActive(false);
}

void CBUI_Manager::UpdateAllUnitHud(bool delayed) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData()) return;
  CB_WorldData::UnitList units;
  manager->WorldData()->GetHealthyTargetableUnits(units);
  if (!delayed) {
    for (const auto& unit : units)
      if (auto view = manager->UnitView(unit->m_id)) view->UpdateHud(unit);
    return;
  }
  // Snapshots of this moment, shown once the animations queued before have played.
  auto clones = std::make_shared<CB_WorldData::UnitList>();
  // Clones freeze the values of this moment. If a unit has 80 health now and falls to 50 before
  // the queued animations finish, this update still shows 80 at its place in the sequence.
  for (const auto& unit : units) clones->push_back(unit->Clone(CB_UnitObject::ECloneMode::ANIMATION));
  // Captures the clones alone and looks up the battle manager and views again when it runs, since
  // either may be gone by then. A unit without a view is skipped.
  CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([clones] {
    CB_Manager* m = CB_Manager::Instance();
    if (!m) return;
    for (const auto& clone : *clones)
      if (auto view = m->UnitView(clone->m_id)) view->UpdateHud(clone);
  }));
}

void CBUI_Manager::HideAllExtraUnitHud() {
  const auto components = _battleFIComponent;
  for (const auto& entry : components) {
    if (entry.tracked && !entry.alive) continue;
    if (auto* hud = dynamic_cast<CBFI_HUD*>(entry.com)) hud->ShowShowUnitInfoBtn(false);
  }
}

// ---- scene tint and zoom

void CBUI_Manager::SetSceneTincArea(engine::Color color, const CGridVector& pos, const CGridUnit& radius,
                                    const CGridUnit& minRadius) {
  // Grid measures become engine units here. The colour is only a target that Update eases towards,
  // so the tint does not jump when the area is set.
  sceneTintOn = true;
  sceneTintCenter = pos.ToVector3();
  sceneTintRadius = radius.engineUnit();
  sceneTintMinRadius = minRadius.engineUnit();
  enviTargetMulColor = color;
  // The scene's environment draws the circle's tint.
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current()) {
    envi->globalShouldTintBaseOnTarget2DCircle = true;
    envi->TintBaseOnTarget2DCircle_CenterPos = sceneTintCenter;
    envi->TintBaseOnTarget2DCircle_MaxRadius = sceneTintRadius;
    envi->TintBaseOnTarget2DCircle_MinRadius = sceneTintMinRadius;
  }
}

// Changes the target colour alone; centre, radii and the switched-on state stay, so a tint can
// fade to another colour in place.
void CBUI_Manager::SetSceneTincArea(engine::Color color) { enviTargetMulColor = color; }

engine::IEnumerator CBUI_Manager::LoadBattleHUD(std::function<void(CBUI_Manager*)> done) {
  CB_INLINE_LOAD(CAssetLoader::LoadOnCache(HUD_TEMPLATE_ID));
  engine::GameObject* hud = nullptr;
  if (auto tpl = CAssetLoader::GetAsset<engine::ObjectTemplate>(HUD_TEMPLATE_ID)) {
    // The sounds the HUD names come along before it plays them.
    CB_INLINE_LOAD(CAssetResolver::Preload(tpl->assetIds(), HUD_TEMPLATE_ID));
    hud = tpl->Instantiate();
  }
  // A template that fails to load or lacks its manager is replaced by a bare HUD with the manager
  // and its input parts, so the battle still has a UI to talk to. The unusable object is destroyed
  // first, and the callback receives a manager either way.
  if (!hud || !hud->GetComponent<CBUI_Manager>()) {
    engine::Debug::LogError(std::string("Battle HUD template missing or without its manager: ") + HUD_TEMPLATE_ID);
    if (hud) engine::Object::Destroy(hud);
    hud = engine::GameObject::Create("BattleHUD");
    hud->AddComponent<CBUI_Manager>();
    hud->AddComponent<CBUI_ActionSelection>();
    hud->AddComponent<CBUI_CardBar>();
    hud->AddComponent<CBUI_ViewControl>();
  }
  auto* manager = hud->GetComponent<CBUI_Manager>();
  manager->InstallOn();
  if (done) done(manager);
}

void CBUI_Manager::Update() {
  // A battle manager made after the HUD gets it as its UI.
  if (!m_installedOn) InstallOn();
  FieldPointer();
  // Moves the tint by a share of the remaining gap: a frame of 0.016 seconds closes 16 percent of
  // it, and one of 0.1 seconds or more reaches the target. Without the upper limit a long frame
  // would overshoot.
  const float t = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
  if (Qv_EnviromentGraphicsManager* envi = Qv_EnviromentGraphicsManager::Current();
      envi && envi->globalShouldTintBaseOnTarget2DCircle) {
    engine::Color& c = envi->TintBaseOnTarget2DCircle_MulColor;
    c.r += (enviTargetMulColor.r - c.r) * t;
    c.g += (enviTargetMulColor.g - c.g) * t;
    c.b += (enviTargetMulColor.b - c.b) * t;
    c.a += (enviTargetMulColor.a - c.a) * t;
  }
  if (!sceneTintOn) return;
  sceneTintColor.r += (enviTargetMulColor.r - sceneTintColor.r) * t;
  sceneTintColor.g += (enviTargetMulColor.g - sceneTintColor.g) * t;
  sceneTintColor.b += (enviTargetMulColor.b - sceneTintColor.b) * t;
  sceneTintColor.a += (enviTargetMulColor.a - sceneTintColor.a) * t;
}

CBFI_HUD* CBUI_Manager::HudAtScreen(engine::Vector2 screenPosition) const {
  // A press that a screen control can take is that control's, never the unit's behind it.
  thread_local std::vector<engine::RaycastResult> hits;
  engine::EventSystem::Raycast(screenPosition, hits);
  // The hit graphic may be just a child of the control, so its ancestors are tested too. A hit
  // with no handler anywhere up its chain lets the press through to the field.
  for (const auto& hit : hits)
    for (engine::Transform* t = hit.gameObject.Get() ? hit.gameObject.Get()->transform() : nullptr; t; t = t->parent())
      if (engine::ExecuteEvents::CanHandle<engine::IPointerDownHandler>(t->gameObject()) ||
          engine::ExecuteEvents::CanHandle<engine::IPointerClickHandler>(t->gameObject()))
        return nullptr;
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera || !camera->mainCamera.Get()) return nullptr;
  const engine::Vector3 floor = camera->ToFloorPosition(screenPosition);
  // The nearest unit whose pointer target holds the point on the floor.
  CBFI_HUD* best = nullptr;
  float bestSq = 0.0f;
  for (const FieldEntry& entry : _battleFIComponent) {
    // Stricter than the other walks: an untracked entry is skipped too, as its reference is empty.
    if (!entry.alive.Get()) continue;
    auto* hud = dynamic_cast<CBFI_HUD*>(entry.com);
    if (!hud || !hud->ClickEnabled() || hud->unitid() < 0 || !hud->gameObject()->activeInHierarchy()) continue;
    const engine::Vector3 at = hud->transform()->position();
    const float dx = at.x - floor.x, dz = at.z - floor.z;
    const float sq = dx * dx + dz * dz;
    const float r = hud->ClickRadius();
    // Squared distances save the root. With a radius of 1 and units 0.5 and 0.8 away, both hold
    // the point, and 0.25 beats 0.64. On a tie the one registered earlier stays.
    if (sq <= r * r && (!best || sq < bestSq)) {
      best = hud;
      bestSq = sq;
    }
  }
  return best;
}

void CBUI_Manager::FieldPointer() {
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  const bool down = button && button->IsPressed();
  const bool pressed = down && !m_fieldPointerDown;
  const bool released = !down && m_fieldPointerDown;
  // Updated even while input is blocked or units are being placed. A button held down through that
  // time therefore does not count as a new press once it is over.
  m_fieldPointerDown = down;
  CB_Manager* manager = CB_Manager::Instance();
  const bool placing = manager && manager->gamePhase() == CB_Manager::EGamePhase::FORMATION;
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  const int32_t touches = engine::EventSystem::CurrentTouchCount();
  if (pressed && !placing && !ScreenInputBlocked()) {
    m_pressedHud.clear();
    if (CBFI_HUD* hud = HudAtScreen(at)) {
      m_pressedHud.emplace_back(hud);
      hud->PressBegan(engine::Vector3(at.x, at.y, 0.0f), touches);
    }
  }
  // The release goes to the HUD that got the press, wherever the pointer is now, and without
  // asking about blocking, so a press that began is also ended. If that HUD was destroyed
  // meanwhile, the reference is empty and nothing is called.
  if (released && !m_pressedHud.empty()) {
    auto* hud = dynamic_cast<CBFI_HUD*>(m_pressedHud.front().Get());
    m_pressedHud.clear();
    if (hud) hud->PressEnded(engine::Vector3(at.x, at.y, 0.0f), touches);
  }
}

void CBUI_Manager::SetTempZoomDelayed(float zoomLevel) {
  if (!CPlayerSetting_GameSetting::ZoomOutOnCardSelect()) return;
  CB_Camera* camera = CB_Camera::Instance();
  if (!camera) return;
  // The level in use is kept so that CancelTempZoomDelayed can put it back. Despite the name, the
  // change happens at once, and both methods do nothing when the player's setting is off.
  cameraZoomLevel = camera->m_cameraZoomLevel;
  camera->m_cameraZoomLevel = zoomLevel;
}

void CBUI_Manager::CancelTempZoomDelayed() {
  if (!CPlayerSetting_GameSetting::ZoomOutOnCardSelect()) return;
  if (CB_Camera* camera = CB_Camera::Instance()) camera->m_cameraZoomLevel = cameraZoomLevel;
}

void CBUI_EnemyMovingPanel::Start() {
  // Registers once. Without a manager the flag stays false, and when several panels exist the
  // first to register becomes the manager's enemyMovingPanel.
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    if (!manager->enemyMovingPanel) manager->enemyMovingPanel = this;
    m_registered = true;
  }
}

// The banner belongs to the enemy's moves, not to the UI state: the unit views show it when a
// unit of another side starts its move and take it away when the moves are over.
void CBUI_EnemyMovingPanel::OnUIState(IB_BattleUI::EUIState state, bool anim) { (void)state, (void)anim; }

// A panel switched off while its banner was up comes back hidden, with both timers dropped.
void CBUI_EnemyMovingPanel::OnEnable() { Show(false, false); }

engine::GameObject* CBUI_EnemyMovingPanel::Wrap() const {
  return CBUI_Utility::Part<engine::GameObject>(this, "Wrap");
}

void CBUI_EnemyMovingPanel::Show(bool show, bool animated) {
  // A request for the state already held is ignored, so showing the banner again while it is up
  // does not restart its ten seconds.
  if (show == m_shown) return;
  m_shown = show;
  if (!animated) {
    if (cor) StopCoroutine(cor);
    if (cor2) StopCoroutine(cor2);
    cor = cor2 = engine::Coroutine();
    CBUI_Utility::SetActive(Wrap(), show);
    return;
  }
  if (show) {
    showTime = engine::Time::realtimeSinceStartup();
    CBUI_Utility::SetActive(Wrap(), true);
    // A pending hide is stopped first; otherwise it would take away the banner that has just been
    // shown again.
    if (cor) StopCoroutine(cor);
    if (cor2) StopCoroutine(cor2);
    cor = engine::Coroutine();
    cor2 = StartCoroutine(AutoHide());
    return;
  }
  // Just one hide waits at a time. AutoHide may still be running, but when it ends its own Show
  // call finds the banner already marked hidden and returns.
  if (!cor || cor.IsDone()) cor = StartCoroutine(FadeOut());
}

// Closes the banner after ten seconds of real time if nobody else has.
engine::IEnumerator CBUI_EnemyMovingPanel::AutoHide() {
  while (engine::Time::realtimeSinceStartup() - showTime < 10.0f) co_yield nullptr;
  Show(false, true);
}

// Keeps the banner up for at least one second: shown at 5.0 and hidden at 5.3, it goes at 6.0.
// After a longer showing it goes without a wait. It is switched off in one step.
engine::IEnumerator CBUI_EnemyMovingPanel::FadeOut() {
  while (engine::Time::realtimeSinceStartup() - showTime < 1.0f) co_yield nullptr;
  CBUI_Utility::SetActive(Wrap(), false);
}
