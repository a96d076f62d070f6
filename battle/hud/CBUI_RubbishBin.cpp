/*
 * Tracks a discard through two references: the held card, set when a card is pressed, and the
 * entered card, set when the pointer or the discard input brings the held one in. Update turns
 * input into Enter and Drop, LateUpdate pulls the entered card towards the bin, and Drop or Leave
 * puts its wrap back and clears the references. SetUICard has to come before Enter, which does
 * nothing without a held card. The price runs from the unit's status into the bin's own discard
 * action, which feeds the previews of SP and delay.
 */
#include "battle/hud/CBUI_RubbishBin.h"

#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData.h"
#include "battle/core/IB_UnitView.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/hud/CBUI_TurnControls.h"
#include "battle/hud/CBUI_UnitQueue.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CBUI_Card.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_InputController.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "core/device/CInputManager.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Text.h"
#include "services/audio/CAudioManager.h"
#include "ui/views/CB_CostView.h"

CLIENT_REGISTER_COMPONENT(CBUI_RubbishBin);

using EState = IB_BattleUI::EUIState;

namespace {
bool PrimaryPressed() {
  engine::InputControl* button = engine::InputSystem::mouse().TryGetControl("leftButton");
  return button && button->IsPressed();
}

// Null while no global manager exists; Update then skips the discard input but still follows the
// mouse.
CInputManager* Input() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::InputManager() : nullptr; }
}  // namespace

void CBUI_RubbishBin::Awake() {
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) manager->Reference.RubbishBin = this;
}

void CBUI_RubbishBin::Start() {
  CBUI_Component_Genernal::Start();
  // A copy made earlier is kept, together with the price last written into it.
  if (m_discardAD) return;
  // The bin prices its own copy: the price is the acting unit's, never the design table's.
  if (auto row = CDatabase::Action().GetData(CBUI_ActionSelection::ConstantActionId("Discard")))
    m_discardAD = row->Clone();
  if (CB_CostView* cost = CBUI_Utility::Part<CB_CostView>(this, "CostView")) cost->SetType(CB_CostView::ColorType::Normal);
}

// Takes the unit's id from the true turn data and looks it up in the manager's world; a missing
// link on the way gives null, which callers have to handle.
std::shared_ptr<CB_UnitObject> CBUI_RubbishBin::ActingUnit() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->WorldData() || !manager->m_currentTurnDataTrue) return nullptr;
  auto current = manager->m_currentTurnDataTrue->m_currentUnit();
  return current ? manager->WorldData()->GetUnitObject(current->m_id) : nullptr;
}

int32_t CBUI_RubbishBin::PriceOf(const std::shared_ptr<CB_UnitObject>& unit) {
  return unit ? unit->GetStatusInt("DiscardSP", DEFAULT_DISCARD_SP) : DEFAULT_DISCARD_SP;
}

void CBUI_RubbishBin::Play(const char* state) {
  m_lastAnim = state;
  if (engine::Animator* anim = GetComponent<engine::Animator>()) anim->Play(state);
}

void CBUI_RubbishBin::SetUICard(CBUI_Card* card) {
  if (!card || !card->ActionContainer || !card->ActionContainer->m_actionData) return;
  if (card->ActionContainer->m_actionData->m_category == EActionCategory::SKILL) return;
  CB_Manager* manager = CB_Manager::Instance();
  auto current = manager ? manager->m_currentUnit() : nullptr;
  if (!current || current->m_team != EB_Team::Player1) return;
  _card = card;
  const int32_t price = PriceOf(current);
  // One price serves as both SP and delay: a status of 2 makes the discard cost 2 SP and add 2
  // delay.
  if (m_discardAD) {
    m_discardAD->m_SP = price;
    m_discardAD->m_Delay = price;
  }
  ShowPrice(price);
  // A negative price forbids the discard. It is still shown, but the card is not held, so Enter
  // will ignore it.
  if (price < 0) _card.Reset();
}

void CBUI_RubbishBin::ShowPrice(int32_t price) {
  m_price = price;
  if (CB_CostView* cost = CBUI_Utility::Part<CB_CostView>(this, "CostView")) cost->SetNumber(price);
  if (engine::Text* shown = CBUI_Utility::Part<engine::Text>(this, "CostView/Price")) shown->text(std::to_string(price));
}

// Only the held reference goes. An entered card stays entered, so Drop can still finish the
// discard when the card reports its release before Update sees the button go up. Another card's
// release changes nothing.
void CBUI_RubbishBin::RemoveUICard(CBUI_Card* card) {
  if (card && _card.Get() == card) _card.Reset();
}

void CBUI_RubbishBin::OnPointerEnter(engine::PointerEventData&) {
  m_pointerOver = true;
  Enter();
}

void CBUI_RubbishBin::OnPointerExit(engine::PointerEventData&) {
  m_pointerOver = false;
  Leave();
}

void CBUI_RubbishBin::Enter() {
  CBUI_Card* card = _card.Get();
  if (!card) return;
  // Set before the price is checked, so a card the unit cannot pay for may still be dropped; it
  // gets no preview, and the selection decides at the drop.
  _enteredCard = card;
  auto unit = ActingUnit();
  if (unit && m_discardAD) {
    const int32_t sp = unit->GetStatusInt("SP", 0);
    auto action = m_discardAD->m_action();
    const int32_t cost = action ? action->SPCost(unit) : m_discardAD->m_SP;
    // With 5 SP and a price of 2 the previews run and the meter shows 3. With 1 SP the rest would
    // be -1, so meter and queue stay as they are.
    if (sp - cost >= 0) {
      if (CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance()) selection->UIClearCard();
      if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) meter->SetSP(unit, sp - m_discardAD->m_SP);
      CB_Manager* manager = CB_Manager::Instance();
      if (CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance(); queue && manager)
        queue->SetSPUsing(manager->m_currentTurnDataTrue, unit, unit->m_delay.m_delay(),
                          action ? action->Delay(unit) : m_discardAD->m_Delay);
    }
  }
  Play("Start");
}

void CBUI_RubbishBin::PutBack(CBUI_Card* card) {
  engine::Transform* wrap = card ? card->innerWrap.Get() : nullptr;
  if (!wrap) return;
  wrap->localPosition(engine::Vector3{0.0f, 0.0f, 0.0f});
  wrap->localScale(engine::Vector3::one());
}

void CBUI_RubbishBin::Drop(bool released) {
  CBUI_Card* entered = _enteredCard.Get();
  if (!entered || !released) return;
  PutBack(entered);
  CBUI_ActionSelection* selection = CBUI_ActionSelection::Instance();
  // Without a selection the drop counts as refused, and the card simply goes back.
  const bool discarded = selection && selection->UIEvent_Discard(entered->ActionContainer);
  if (discarded) {
    Play("Eat");
    ++m_sfxPlays;
    if (sfx && CGlobalManager::IsInstanceExist())
      if (CAudioManager* audio = CGlobalManager::AudioManager()) audio->PlaySFX(sfx);
  } else {
    Play("End");
  }
  // Cleared on either outcome, so the pointer leaving afterwards finds no card and does not play
  // "End" over "Eat".
  _card.Reset();
  _enteredCard.Reset();
}

void CBUI_RubbishBin::Leave() {
  // Undoes the previews by setting the queue and the meter from the current turn again. If the
  // held card is already gone, this part is skipped and only the entered card below is let go.
  if (CBUI_Card* card = _card.Get()) {
    PutBack(card);
    CB_Manager* manager = CB_Manager::Instance();
    auto unit = ActingUnit();
    const int32_t sp = unit ? unit->GetStatusInt("SP", 0) : 0;
    if (manager) {
      if (CBUI_UnitQueue* queue = CBUI_UnitQueue::Instance()) queue->SetTurnQueue(manager->m_currentTurnDataTrue);
      if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) meter->SetSP(manager->m_currentTurnDataTrue, sp);
    }
    Play("End");
  }
  // A card that was held but never entered stays held here, so it can still be brought in later.
  if (_enteredCard) {
    _enteredCard.Reset();
    _card.Reset();
    if (CBUI_CardBar* bar = CBUI_CardBar::Instance()) bar->ReFresh(true);
  }
}

void CBUI_RubbishBin::Cancel() { Leave(); }

void CBUI_RubbishBin::Update() {
  CInputManager* input = Input();
  // Released in this frame: down at the last frame's look, up now.
  const bool pressed = PrimaryPressed();
  const bool released = m_wasPressed && !pressed;
  // Stored after the comparison above; the other way round no release would ever be seen.
  m_wasPressed = pressed;
  if (input && input->IsActionPressedThisFrame(CBUI_InputController::ActionDiscard)) Enter();
  if (m_pointerOver) Drop(released);
  if (input && input->IsActionReleasedThisFrame(CBUI_InputController::ActionDiscard)) Drop(released);
}

void CBUI_RubbishBin::LateUpdate() {
  CBUI_Card* card = _card.Get();
  CBUI_Card* entered = _enteredCard.Get();
  // Once the card is no longer held the pull stops, even if it is still entered.
  if (!card || !entered) return;
  engine::Transform* wrap = entered->innerWrap.Get();
  engine::Transform* dispose = CBUI_Utility::Part<engine::Transform>(this, "CardDispose");
  if (!wrap) return;
  if (dispose) wrap->position(dispose->position());
  // Closes six times the frame's seconds of the remaining gap: at 0.1 s, k is 0.6 and a width of 1
  // becomes 0.4. The clamp keeps a long frame from overshooting into a negative scale.
  const float k = std::clamp(engine::Time::unscaledDeltaTime() * 6.0f, 0.0f, 1.0f);
  const engine::Vector3 s = wrap->localScale();
  wrap->localScale(engine::Vector3{s.x + (0.0f - s.x) * k, s.y + (0.0f - s.y) * k, s.z + (1.0f - s.z) * k});
}

void CBUI_RubbishBin::Show(bool show, bool anim) {
  m_shown = show;
  CBUI_Utility::FadeGroup(this, show, anim);
}

void CBUI_RubbishBin::OnUIState(EState state, bool anim) {
  CBUI_Manager* ui = CBUI_Manager::Instance();
  // Checked ahead of the states, so a level that hides the bin hides it in None as well.
  if (ui && !ui->RubbishBinShown()) {
    Show(false, anim);
    return;
  }
  switch (state) {
    // None leaves the bin as the previous state set it.
    case EState::None: return;
    case EState::PlayerTurn:
    case EState::PlayerTurn_CardControl: {
      bool show = true;
      CB_Manager* manager = CB_Manager::Instance();
      if (auto unit = manager ? manager->m_currentUnit() : nullptr) {
        auto view = manager->UnitView(unit->m_id);
        const int32_t price = PriceOf(unit);
        // Only a manually played unit with a negative price hides the bin; with no current unit it
        // shows with the last price.
        if (view && view->behaviourType() == IB_UnitView::EBehaviourType::MANUAL && price < 0) show = false;
        ShowPrice(price);
      }
      Show(show, anim);
      return;
    }
    default: Show(false, anim); return;
  }
}
