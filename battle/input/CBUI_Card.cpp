/*
 * Runs a hand card as a state machine: pointer calls pass the veto listeners, then reach the
 * current mode's state object, which calls the shared handlers at the end. ReSetUp binds a unit
 * and an action to the card and picks ON, OFF or BLANK. Dragging out goes through UseCard, which
 * moves the card to USING only if the action selection accepts it; dragging back in clears that
 * choice and returns it to ON. The pointer handlers share the battle HUD, the discard bin, the
 * card bar's SelectedCard and the view control, so what a press sets up a release has to undo.
 */
#include "battle/input/CBUI_Card.h"

#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/hud/CBFI_HUD.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_RubbishBin.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/input/CBUI_ViewControl.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "engine/particles/ParticleSystem.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/views/CB_WeaponView.h"
#include "ui/widgets/CUI_AnimatorController.h"

CLIENT_REGISTER_COMPONENT(CBUI_Card);

namespace {
// The discard bin of the battle screen, told which card is held.
CBUI_RubbishBin* Bin() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  return ui ? ui->Reference.RubbishBin.Get() : nullptr;
}

constexpr engine::Color kOwnWeaponHighlight{0.75f, 0.69f, 0.0f, 1.0f};

// Switches the whole face object on or off. SetActiveMode is a separate call on the view, so a
// state that needs both makes both.
void SetWeaponViewObject(CB_WeaponView* view, bool active) {
  if (view && view->gameObject()) view->gameObject()->SetActive(active);
}

bool ZoomOutOnCardSelect() { return CPlayerSetting_GameSetting::ZoomOutOnCardSelect(); }
}  // namespace

// ---- the veto list

void CBUI_Card::CCardEvent::Remove(int32_t id) {
  // Ids come from a counter that only rises, so at most one entry matches; an unknown id removes
  // nothing.
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

bool CBUI_Card::CCardEvent::Invoke(CBUI_Card* card) const {
  // The walk is over a copy, so a listener may add or remove entries while it runs. The change
  // counts from the next Invoke: a listener removed halfway through is still called this time.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot)
    if (listener && !listener(card)) return false;
  // An empty list ends here too, so a card without listeners lets its events through. With three
  // listeners where the second returns false, the third is not called and the card's state never
  // sees the event.
  return true;
}

// ---- states

class CBUI_Card::CCardState_Off : public CCardState {
 public:
  using CCardState::CCardState;
  void OnStarted(CBUI_Card* card) override {
    CCardState::OnStarted(card);
    CB_WeaponView* view = card->WeaponView.Get();
    SetWeaponViewObject(view, true);
    if (view) view->SetActiveMode(false);
  }
  void OnCallMouseDown() override { Card->PressShared(); }
  void OnCallMouseUp() override { Card->ReleaseShared(); }
  // An OFF card can still be dragged out: UseCard leaves the decision to the action selection, and
  // after a refusal the card simply stays OFF.
  void OnCallMouseExit() override { Card->UseCard(); }
  void OnCallMouseHoverEnter() override { Card->ShowHoverInfo(true); }
  void OnCallMouseHoverExit() override { Card->ShowHoverInfo(false); }
};

class CBUI_Card::CCardState_On : public CCardState {
 public:
  using CCardState::CCardState;
  void OnStarted(CBUI_Card* card) override {
    CCardState::OnStarted(card);
    CB_WeaponView* view = card->WeaponView.Get();
    if (view) view->SetActiveMode(true);
    SetWeaponViewObject(view, true);
  }
  void OnEnded() override {
    if (engine::Transform* wrap = Card->innerWrap.Get()) {
      // The lift tween has to die before the wrap is put back. A lift still running would go on
      // writing its own position and scale, and the card would enter its next mode raised.
      engine::TweenManager::Kill(wrap);
      wrap->localPosition(engine::Vector3{});
      wrap->localScale(engine::Vector3{1.0f, 1.0f, 1.0f});
    }
  }
  void OnCallMouseDown() override { Card->PressShared(); }
  void OnCallMouseUp() override {
    Card->ReleaseShared();
    Card->HoverLift(false);
  }
  void OnCallMouseExit() override {
    // A card over the discard bin is on its way there, not out of the bar to be used.
    if (CBUI_RubbishBin* bin = Bin(); bin && bin->EnteredCard() == Card) return;
    Card->UseCard();
  }
  void OnCallMouseHoverEnter() override {
    Card->ShowHoverInfo(true);
    Card->HoverLift(true);
  }
  void OnCallMouseHoverExit() override {
    Card->ShowHoverInfo(false);
    Card->HoverLift(false);
  }
};

// Overrides no pointer handler, so presses, drags and hovers fall through to the empty ones of the
// base state. The card's event listeners are still asked first.
class CBUI_Card::CCardState_Blank : public CCardState {
 public:
  using CCardState::CCardState;
  void OnStarted(CBUI_Card* card) override {
    CCardState::OnStarted(card);
    SetWeaponViewObject(card->WeaponView.Get(), false);
  }
};

class CBUI_Card::CCardState_Using : public CCardState {
 public:
  using CCardState::CCardState;
  void OnStarted(CBUI_Card* card) override {
    CCardState::OnStarted(card);
    // The previous mode is still the card's while it starts.
    if (card->_mode == EMode::ON) {
      // Only a card coming from ON has its face hidden, 0.3 s after it was dragged out; one that
      // comes from OFF keeps its face.
      if (hideTask) card->StopCoroutine(hideTask);
      hideTask = card->StartCoroutine(card->WaitCardDisappear(0.3f));
    }
  }
  void OnEnded() override {
    // A card dragged back within the 0.3 s would otherwise be ON with its face shown, and then
    // lose it when the old wait ran out.
    if (hideTask) Card->StopCoroutine(hideTask);
    hideTask = {};
  }
  void OnUpdate() override {
    if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->UserStopCameraMovment();
  }
  void OnCallMouseDown() override { Card->PressShared(); }
  // Letting go does not leave USING: the card keeps this mode until it is dragged back or set to
  // another mode from outside.
  void OnCallMouseUp() override { Card->ReleaseShared(); }
  // Dragging the card back over the bar takes back what UseCard did. The selection and the bin let
  // go of the card first; SetMode comes last, and through OnEnded it also stops the pending hide
  // before ON shows the face again.
  void OnCallMouseEnter() override {
    CBUI_Manager* ui = CBUI_Manager::Instance();
    if (ui && ZoomOutOnCardSelect()) ui->CancelTempZoomDelayed();
    if (CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance()) selection->UIClearCard();
    if (CBUI_RubbishBin* bin = Bin()) bin->RemoveUICard(Card);
    // The card drops back to its place although the pointer is still down.
    Card->resetControl();
    Card->SetMode(EMode::ON);
  }

  engine::Coroutine hideTask;
};

// ---- the widget

CBUI_Card::CBUI_Card() { BuildStates(); }

// Listeners, the animation control and the play count are not carried over. The states cannot be
// shared either, since each holds a pointer to the card it serves.
CBUI_Card::CBUI_Card(const CBUI_Card& other)
    : engine::MonoBehaviour(other),
      ActionContainer(other.ActionContainer),
      unitObj(other.unitObj),
      DragOutEffect(other.DragOutEffect),
      innerWrap(other.innerWrap),
      Controller(other.Controller),
      ParticleSystem(other.ParticleSystem),
      WeaponView(other.WeaponView),
      CardRegion(other.CardRegion) {
  // A copy answers with states of its own, from blank.
  BuildStates();
}

CBUI_Card::~CBUI_Card() = default;

// SetMode uses the mode's number as the index, so each state must sit at its own enum value.
// _currentCardState stays null although _mode says BLANK; that lets a first SetMode(BLANK) run the
// blank state's OnStarted instead of passing for no change.
void CBUI_Card::BuildStates() {
  AllCardState[static_cast<int>(EMode::OFF)] = std::make_unique<CCardState_Off>(this);
  AllCardState[static_cast<int>(EMode::ON)] = std::make_unique<CCardState_On>(this);
  AllCardState[static_cast<int>(EMode::BLANK)] = std::make_unique<CCardState_Blank>(this);
  AllCardState[static_cast<int>(EMode::USING)] = std::make_unique<CCardState_Using>(this);
  _currentCardState = nullptr;
  _mode = EMode::BLANK;
}

void CBUI_Card::Start() {
  // The pictures the card's template names on its inner wrap (its back) are the menu atlas's.
  static std::shared_ptr<CUI_SpriteAtlasCache> cardSprites;
  // Only direct children of the wrap are visited. The cache is static, so all cards work with the
  // same one.
  if (engine::Transform* inner = innerWrap.Get())
    for (int32_t i = 0; i < inner->childCount(); ++i)
      if (engine::Transform* child = inner->GetChild(i))
        CUI_UGUIAtlasSpriteAssigner::ShowFromAtlas(child->gameObject(), cardSprites, "MenuAtlas");
  if (engine::Animator* effect = DragOutEffect.Get())
    animControl = std::make_shared<CUI_AnimatorController>(effect, 0, "speed", "Play");
  // The card's sparkle keeps its pace at every game speed and in a paused battle.
  if (engine::ParticleSystem* particles = ParticleSystem.Get()) particles->useUnscaledTime = true;
}

void CBUI_Card::Update() {
  // There is no state before the first SetMode, so a card that has not been set up does nothing
  // here.
  if (_currentCardState) _currentCardState->OnUpdate();
}

void CBUI_Card::SetMode(EMode mode) {
  if (mode == _mode && _currentCardState) return;
  const int index = static_cast<int>(mode);
  // Guards against a number cast to EMode: there are four states, so 4 or -1 returns with the old
  // state still running.
  if (index < 0 || index >= static_cast<int>(AllCardState.size())) return;
  if (_currentCardState) _currentCardState->OnEnded();
  _currentCardState = AllCardState[index].get();
  _currentCardState->OnStarted(this);
  // Written after OnStarted on purpose: the USING state reads _mode there to learn where the card
  // came from. Set any earlier, that test would always fail and the face would never be hidden.
  _mode = mode;
}

void CBUI_Card::ReSetUp(bool resetCon) {
  if (_mode == EMode::USING) return;
  // A BLANK card is passed on without its container, because blanking leaves the old
  // ActionContainer stored; passing it would bring the old card back.
  ReSetUp(unitObj, _mode == EMode::BLANK ? nullptr : ActionContainer, resetCon);
}

void CBUI_Card::ReSetUp(const std::shared_ptr<CB_UnitObject>& unit,
                        const std::shared_ptr<CB_ActionContainer>& actionContainer, bool resetCon) {
  // Without a container the card only turns blank: unit, container and drag control stay as they
  // were, whatever resetCon says.
  if (!actionContainer) {
    SetMode(EMode::BLANK);
    return;
  }
  CB_WeaponView* view = WeaponView.Get();
  const auto& ad = actionContainer->m_actionData;
  if (unit) {
    unitObj = unit;
    // The face is previewed for the acting unit, unless the action's PreviewMode names the
    // container's owner and that unit is found in the world data.
    std::shared_ptr<CB_UnitObject> previewUnit = unit;
    CB_Manager* manager = CB_Manager::Instance();
    const std::string previewMode = ad && ad->m_param() ? ad->m_param()->GetString("PreviewMode", "SELF") : "SELF";
    if (previewMode == "ACTION_CONTAINER_OWNER" && manager && manager->WorldData())
      if (auto owner = manager->WorldData()->GetTeamUnit(actionContainer->m_ownerTeam,
                                                          actionContainer->m_ownerTeamUnitIndex))
        previewUnit = owner;
    if (view && ad) view->GeneralSet(ad, unit, actionContainer->m_quality, true, previewUnit);
    // A card in battle carries its action's name whatever its icon: one class's actions share
    // their icons, and the player picks a card by what it does.
    if (engine::Text* name = view && ad ? view->WeaponNameText.Get() : nullptr) {
      name->text(ad->m_name());
      name->gameObject()->SetActive(true);
    }
    // Usable means that the unit has a fitting class and at least the action's SP cost. With a
    // cost of 3, a unit with 3 SP gets the card ON and one with 2 gets it OFF; a missing SP status
    // counts as 0.
    bool usable = false;
    if (ad && ad->m_desc && unit->unitData) {
      const auto& classes = ad->m_desc->m_unitClass;
      auto action = ad->m_action();
      usable = unit->unitData->ContainClass(classes) && action &&
               unit->GetStatusInt("SP", 0) >= action->SPCost(unit);
    }
    if (usable) {
      SetMode(EMode::ON);
      // Repeated from the ON state because SetMode returns at once when the card already is ON,
      // and then OnStarted does not run.
      if (view) view->SetActiveMode(true);
    } else {
      SetMode(EMode::OFF);
      if (view) {
        view->SetActiveMode(false);
        view->ShowDamageNumber(false);
      }
    }
    if (view && view->HighLight) {
      // The highlight marks a character weapon whose OwnerUnitId is this very unit.
      const bool own = ad && ad->m_param() && unit->unitData && ad->m_desc &&
                       ad->m_param()->GetString("OwnerUnitId", "") == unit->unitData->m_id &&
                       ad->m_desc->m_type == CB_ActionDescriptor::EType::CHAR_WEAPON;
      view->HighLight->ShouldRender(own);
      if (own) view->HighLight->Color(kOwnWeaponHighlight);
    }
    // Without a unit the mode and the stored unit stay unchanged; only the face and the container
    // are updated.
    if (view) view->ShowWeaponQuality(false);
  } else if (view) {
    view->SetActiveMode(true);
    if (view->HighLight) view->HighLight->ShouldRender(false);
  }
  ActionContainer = actionContainer;
  if (resetCon) resetControl();
}

// Ends a drag from the card's side: clearing holding and _isSelecting makes the controller forget
// the press even while the pointer is still down.
void CBUI_Card::resetControl() {
  if (CBUI_CardController* controller = Controller.Get()) {
    controller->StartControl(true);
    controller->holding = false;
    controller->_isSelecting = false;
  }
  if (engine::Transform* wrap = innerWrap.Get()) {
    wrap->localPosition(engine::Vector3{});
    wrap->localScale(engine::Vector3{1.0f, 1.0f, 1.0f});
  }
}

void CBUI_Card::OnCallMouseDown() {
  // Listeners come first and may stop the event; the state only answers afterwards. The up, enter
  // and exit calls work the same way, while the two hover calls have no listeners and cannot be
  // vetoed.
  if (OnMouseDownEvent.Invoke(this) && _currentCardState) _currentCardState->OnCallMouseDown();
}
void CBUI_Card::OnCallMouseUp() {
  if (OnMouseUpEvent.Invoke(this) && _currentCardState) _currentCardState->OnCallMouseUp();
}
void CBUI_Card::OnCallMouseEnter() {
  if (OnMouseEnterEvent.Invoke(this) && _currentCardState) _currentCardState->OnCallMouseEnter();
}
void CBUI_Card::OnCallMouseExit() {
  if (OnMouseExitEvent.Invoke(this) && _currentCardState) _currentCardState->OnCallMouseExit();
}
void CBUI_Card::OnCallMouseHoverEnter() {
  if (_currentCardState) _currentCardState->OnCallMouseHoverEnter();
}
void CBUI_Card::OnCallMouseHoverExit() {
  if (_currentCardState) _currentCardState->OnCallMouseHoverExit();
}

void CBUI_Card::SetCardRegion(std::shared_ptr<CCardRegion> region) {
  // Stored before the call below moves region away and leaves it empty.
  CardRegion = region;
  if (CBUI_CardController* controller = Controller.Get()) controller->SetCardRegion(std::move(region));
}
void CBUI_Card::SetCardIndex(int32_t index) {
  if (CBUI_CardController* controller = Controller.Get()) controller->SetCardIndex(index);
}
void CBUI_Card::SelectCard() {
  if (CBUI_CardController* controller = Controller.Get()) controller->SelectCard();
}
void CBUI_Card::CancelCard() {
  if (CBUI_CardController* controller = Controller.Get()) controller->CancelCard();
}
bool CBUI_Card::IsSelecting() const {
  const CBUI_CardController* controller = Controller.Get();
  return controller && controller->IsSelecting();
}
void CBUI_Card::ShowWeaponCost(bool show) {
  if (CB_WeaponView* view = WeaponView.Get()) view->ShowCost(show);
}

engine::IEnumerator CBUI_Card::WaitCardDisappear(float seconds) {
  // Real time keeps the delay the same at any game speed. The USING state owns this coroutine and
  // stops it when the card leaves that mode.
  co_yield engine::WaitForSecondsRealtime(seconds);
  SetWeaponViewObject(WeaponView.Get(), false);
}

std::string CBUI_Card::_editor_ActionId() const {
  if (!ActionContainer || !ActionContainer->m_actionData || !ActionContainer->m_actionData->m_desc ||
      ActionContainer->m_actionData->m_desc->m_id.empty())
    return "InValid Card";
  return ActionContainer->m_actionData->m_desc->m_id;
}

// ---- shared handlers

namespace {
// The field HUD of the unit whose turn it is.
CBFI_HUD* TurnUnitHud() {
  CB_Manager* manager = CB_Manager::Instance();
  // Each step may be missing (no battle, no current unit, no view for it), and the result is then
  // null, which callers must check.
  auto unit = manager ? manager->m_currentUnit() : nullptr;
  CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  return view ? view->hud() : nullptr;
}
void HideTurnUnitRange() {
  if (CBFI_HUD* hud = TurnUnitHud()) hud->HideActionRange();
}
}  // namespace

void CBUI_Card::PressShared() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (ui) ui->HideAllExtraUnitHud();
  if (ui && ActionContainer) ui->ShowWeaponInfo(true, ActionContainer->m_actionData, ActionContainer->m_quality);
  // The held card's reach round the player's unit, unless auto play aims for the player.
  CB_Manager* manager = CB_Manager::Instance();
  auto current = manager ? manager->m_currentUnit() : nullptr;
  // The reach is drawn only on a Player1 unit's turn and for a card that holds an action.
  if (current && current->m_team == EB_Team::Player1 && ActionContainer &&
      !(ui && ui->GetGameAutoMode() == CBUI_Manager::EAutoMode::AUTO))
    if (CBFI_HUD* hud = TurnUnitHud()) hud->ShowActionRange({ActionContainer});
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StopViewControl();
  if (CBUI_RubbishBin* bin = Bin()) bin->SetUICard(this);
  // A release does not clear this; of the handlers here, only a refused UseCard does.
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->SelectedCard = this;
}

void CBUI_Card::ShowHoverInfo(bool show) {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!ui) return;
  if (show && ActionContainer) ui->ShowWeaponInfo(true, ActionContainer->m_actionData, ActionContainer->m_quality);
  else if (!show) ui->ShowWeaponInfo(false, nullptr, EWeaponQuality::POOR);
}

// Counterpart of PressShared: gives the view control back, hides the weapon information and the
// reach, and takes the card out of the bin. The mode is left to the calling state.
void CBUI_Card::ReleaseShared() {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!ui || !CB_Manager::Instance()) return;
  if (ZoomOutOnCardSelect()) ui->CancelTempZoomDelayed();
  if (CBUI_ViewControl* control = CBUI_ViewControl::Instance()) control->StartViewControl();
  ui->ShowWeaponInfo(false, nullptr, EWeaponQuality::POOR);
  if (CBUI_RubbishBin* bin = Bin()) bin->RemoveUICard(this);
  HideTurnUnitRange();
}

void CBUI_Card::UseCard() {
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // The selection is asked before anything changes, so a refused card keeps its mode and only the
  // weapon information and the bar's selected card are cleared.
  const bool accepted = selection && selection->UIAddCard(ActionContainer);
  CBUI_Manager* ui = CBUI_Manager::Instance();
  if (!accepted) {
    if (ui) ui->ShowWeaponInfo(false, nullptr, EWeaponQuality::POOR);
    if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->SelectedCard.Reset();
    return;
  }
  SetMode(EMode::USING);
  PlayDragOut();
  if (ui && ActionContainer) ui->ShowWeaponInfo(true, ActionContainer->m_actionData, ActionContainer->m_quality);
  // The aim takes over from the reach.
  HideTurnUnitRange();
}

void CBUI_Card::PlayDragOut() {
  // Counted before the check below, so the number also rises on a card that has no effect to play.
  ++dragOutPlays_;
  engine::Animator* effect = DragOutEffect.Get();
  if (!effect || !effect->gameObject()) return;
  // Switching the object off and on again restarts an effect still running from an earlier drag;
  // the control is then set back to 0 and played at speed 1.
  effect->gameObject()->SetActive(false);
  effect->gameObject()->SetActive(true);
  if (!animControl) animControl = std::make_shared<CUI_AnimatorController>(effect, 0, "speed", "Play");
  animControl->SetLocation(0.0f);
  animControl->Play(1.0f);
}

void CBUI_Card::HoverLift(bool lift) {
  engine::Transform* wrap = innerWrap.Get();
  if (!wrap) return;
  // A new hover replaces the running move and scale. If the pointer leaves 0.05 s into the 0.15 s
  // lift, the rise stops there and the card sinks from that height to 0 in 0.25 s, without two
  // tweens pulling at the same wrap.
  engine::TweenManager::Kill(wrap);
  const float time = lift ? 0.15f : 0.25f;
  engine::DOLocalMove(wrap, lift ? engine::Vector3{0.0f, 40.0f, 0.0f} : engine::Vector3{}, time)->SetUpdate(true);
  engine::DOScale(wrap, lift ? 1.05f : 1.0f, time)->SetUpdate(true);
}
