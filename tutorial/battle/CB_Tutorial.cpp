/*
 * Runs the guided steps of a battle lesson: a dialog box, a tips banner, pointers, and coroutines
 * that hold the lesson until the player uses a card or skill, moves a unit or ends the turn. Each
 * of those coroutines hooks listeners on cards or the end-turn button, polls once a frame for its
 * end condition, then unhooks. For card, skill and move steps the condition is a flag set by a
 * battle callback, and only after the queued presentation has run. Meanwhile LateUpdate redraws
 * the drag line from current positions, as long as a show flag is set.
 */
#include "tutorial/battle/CB_Tutorial.h"

#include <utility>

#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_FieldBuff_General.h"
#include "battle/hud/CBUI_Manager.h"
#include "battle/input/CBUI_CardBar.h"
#include "battle/input/CBUI_CardController.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/Object.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Text.h"
#include "services/CPlayerSetting_GameSetting.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_AtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"
#include "battle/hud/CBUI_ScreenHelpers.h"
#include "battle/views/CB_UnitView.h"
#include "tutorial/QvTutorial2DRingHintParticleController.h"
#include "tutorial/QvTutorialDragLineController.h"

CLIENT_REGISTER_COMPONENT(CB_Tutorial_Dialog);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_Tips);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_Arrow);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_Hand);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_FocusRing);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_UseCard);
CLIENT_REGISTER_COMPONENT(CB_Tutorial_Move);
CLIENT_REGISTER_COMPONENT(CB_Tutorial);

namespace {
// Both overloads skip unset references, so callers can toggle optional parts such as Block or
// NextBtn without testing them first.
void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}
void SetActive(const engine::Ref<QvTutorialDragLineController>& line, bool active) {
  if (line && line->gameObject()) line->gameObject()->SetActive(active);
}
}  // namespace

// Empty when the unit is null or has no view at the moment; the guides answer that by hiding their
// line. The view is looked up by id on each call, so no caller has to hold a view pointer between
// frames.
std::optional<engine::Vector3> CB_TutorialUnitUIPosition(const CB_UnitObject* unit) {
  CB_UnitView* view = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  if (!view) return std::nullopt;
  return CBUI_Utility::WorldToUIPosition(view->transform()->position());
}

engine::Vector2 CB_TutorialUIToScreen(engine::Vector3 ui) {
  CBUI_Camera* camera = CBUI_Camera::Instance();
  // Without a camera the UI coordinates pass through unchanged, as if they were screen coordinates
  // already.
  if (!camera || !camera->mainCamera) return {ui.x, ui.y};
  const engine::Vector3 screen = camera->mainCamera->WorldToScreenPoint(ui);
  return {screen.x, screen.y};
}

engine::Vector2 CB_TutorialScreenPositionOf(const engine::Transform* t) {
  // A null transform also fails this cast, so both null and a plain Transform give (0, 0).
  const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
  if (!rt) return {};
  const engine::Rect r = engine::CanvasLayout::ScreenRectOf(rt);
  // The result is the pivot's place inside the laid-out rect, not its corner: with x 100, width 80
  // and pivot 0.5 it is 100 + 80 * 0.5 = 140.
  return {r.x + r.width * rt->pivot().x, r.y + r.height * rt->pivot().y};
}

void CB_TutorialDrawLine(QvTutorialDragLineController* line, engine::Vector2 fromScreen, engine::Vector2 toScreen) {
  if (!line || !line->gameObject()) return;
  // The line is drawn in its own canvas's space, where the layout (not the transforms' world
  // positions) decides what lands where, so both ends go through the line's own element.
  const auto* rt = dynamic_cast<const engine::RectTransform*>(line->transform());
  const engine::Vector3 from = engine::CanvasLayout::ScreenPointToEffectWorld(rt, fromScreen);
  const engine::Vector3 to = engine::CanvasLayout::ScreenPointToEffectWorld(rt, toScreen);
  const engine::Vector2 a{from.x, from.y};
  const engine::Vector2 b{to.x, to.y};
  // A visible line only has its ends moved, so calling this every frame does not restart its
  // rendering. A hidden one is activated first and then started, which means that deactivating the
  // line is enough to make the next draw begin afresh.
  if (line->gameObject()->activeSelf()) {
    line->UpdatePosition(a, b);
  } else {
    line->gameObject()->SetActive(true);
    line->StartRenderLineNow(a, b, true);
  }
}

// ---- input hooks

void CB_TutorialInputHooks::OnCard(CBUI_Card* card, CBUI_Card::CCardEvent CBUI_Card::*event,
                                   CBUI_Card::DUICallback handler) {
  if (!card) return;
  // The id belongs to this one event of this one card, so card, event and id are stored together;
  // RemoveAll needs all three.
  const int32_t id = (card->*event).Add(std::move(handler));
  cards_.push_back({card, event, id});
}

void CB_TutorialInputHooks::OnEndTurn(CBUI_EndTurnButton* button, CBUI_EndTurnButton::DUICallback handler) {
  if (!button) return;
  buttons_.push_back({button, button->AddPressListener(std::move(handler))});
}

// Covers the cards the bar lists at the time of the call. One handler answers press, release and
// pointer exit alike, so it can run several times for a single drag.
void CB_TutorialInputHooks::OnEveryHandCard(const CBUI_Card::DUICallback& handler) {
  CBUI_CardBar* bar = CBUI_CardBar::Instance();
  if (!bar) return;
  for (const auto& ref : bar->GetAllCard()) {
    CBUI_Card* card = ref.Get();
    OnCard(card, &CBUI_Card::OnMouseDownEvent, handler);
    OnCard(card, &CBUI_Card::OnMouseUpEvent, handler);
    OnCard(card, &CBUI_Card::OnMouseExitEvent, handler);
  }
}

void CB_TutorialInputHooks::RemoveAll() {
  // A card or button gone meanwhile took its listeners with it.
  for (const CardHook& hook : cards_)
    if (CBUI_Card* card = hook.card.Get()) (card->*hook.event).Remove(hook.id);
  for (const ButtonHook& hook : buttons_)
    if (CBUI_EndTurnButton* button = hook.button.Get()) button->RemovePressListener(hook.id);
  // Emptying the lists makes a second call do nothing. That matters because both the end of a step
  // and OnDestroy call this.
  cards_.clear();
  buttons_.clear();
}

// Returns false, the handlers' answer for a refused input, after switching the card's control off
// and on again to drop what the player had begun. With callbackBetween false the order is onError,
// off, on; with true it is off, onError, on. A null card or one without a controller still
// triggers onError.
bool CB_TutorialRefuseCard(CBUI_Card* card, const std::function<void()>& onError, bool callbackBetween) {
  CBUI_CardController* controller = card ? card->Controller.Get() : nullptr;
  if (!callbackBetween && onError) onError();
  if (controller) controller->StartControl(false);
  if (callbackBetween && onError) onError();
  if (controller) controller->StartControl(true);
  return false;
}

float CB_TutorialOffsetScale() {
  const float k = CPlayerSetting_GameSetting::UIScaleFactor();
  // The factor is applied twice: at a UI scale of 0.8 the result is 0.64, so an offset of 200
  // becomes 128.
  return k * k;
}

// ---- dialog box

void CB_Tutorial_Dialog::Start() {
  SetActive(Dialog, false);
  // The handlers capture this, so their ids are kept and OnDestroy can take them off buttons that
  // may still exist.
  if (IUI_Button* small = SkipBtnSmall.Get())
    smallHook_ = small->OnPressed.Add([this](IUI_Button*) { OnSkipPressed(EDialogSkipType::HIT_DIALOG); });
  if (IUI_Button* screen = SkipBtnFullScreen.Get())
    screenHook_ = screen->OnPressed.Add([this](IUI_Button*) { OnSkipPressed(EDialogSkipType::HIT_SCREEN); });
}

void CB_Tutorial_Dialog::OnDestroy() {
  // An id below zero counts as never hooked.
  if (IUI_Button* small = SkipBtnSmall.Get(); small && smallHook_ >= 0) small->OnPressed.Remove(smallHook_);
  if (IUI_Button* screen = SkipBtnFullScreen.Get(); screen && screenHook_ >= 0) screen->OnPressed.Remove(screenHook_);
  CB_FieldBuffView::OnDestroy();
}

// Closes nothing itself: it raises skip, which Display polls. Before the first dialog _param is
// empty and presses are ignored.
void CB_Tutorial_Dialog::OnSkipPressed(EDialogSkipType by) {
  // Each button closes only the box that is meant to close that way.
  if (_param && _param->SkipType == by) skip = true;
}

void CB_Tutorial_Dialog::PlayState(const char* state) {
  if (Animator) Animator->Play(engine::Animator::StringToHash(state), 0, 0.0f);
}

// Finishes when the new box has closed. A box already up first gets 0.2 seconds for its hide
// animation. Run this from another component's coroutine, because StopAllCoroutines below ends the
// ones started on this component.
engine::IEnumerator CB_Tutorial_Dialog::ShowDialog(CDialogParam param) {
  if (showing) {
    PlayState("DialogHide");
    co_yield engine::WaitForSeconds(0.2f);
  }
  // Ends a box still on display, so that only the new one waits for its close.
  StopAllCoroutines();
  engine::Coroutine display = StartCoroutine(Display(std::move(param)));
  co_yield display;
}

engine::IEnumerator CB_Tutorial_Dialog::Display(CDialogParam param) {
  _param = std::move(param);
  const EDialogSkipType type = _param->SkipType;
  if (SkipBtnSmall) SkipBtnSmall->gameObject()->SetActive(type == EDialogSkipType::HIT_DIALOG);
  if (SkipBtnFullScreen) SkipBtnFullScreen->gameObject()->SetActive(type == EDialogSkipType::HIT_SCREEN);
  SetActive(NextBtn, type == EDialogSkipType::HIT_DIALOG || type == EDialogSkipType::HIT_SCREEN);
  // A press during this frame can still raise skip, since _param and the buttons are already set
  // up. The reset therefore has to come after the yield.
  co_yield nullptr;
  // A press that came before the box was up closes nothing.
  skip = false;
  showing = true;
  PlayState("DialogShow");
  SetActive(Dialog, true);
  if (Icon) {
    if (_param->Icon) {
      Icon->gameObject()->SetActive(true);
      Icon->SetSprite(_param->Icon);
    } else {
      Icon->gameObject()->SetActive(false);
    }
  }
  if (Text) Text->text(_param->Text);
  // A timed box never reads skip, so presses cannot shorten it; the other types stay up until
  // their own button is hit.
  if (type == EDialogSkipType::TIME_ESCAPE) {
    co_yield engine::WaitForSeconds(_param->TimeEscape);
  } else {
    while (!skip) co_yield nullptr;
  }
  PlayState("DialogHide");
  // The box is switched off only after the hide animation has had its time. Until then showing
  // stays true, so a ShowDialog arriving now still takes its replacement path.
  co_yield engine::WaitForSeconds(0.2f);
  showing = false;
  SetActive(Dialog, false);
}

// ---- tips banner

void CB_Tutorial_Tips::Start() {
  // ShowTips may run before Start; without the test of shown_ this would hide a banner already on
  // display.
  if (Transistion && !shown_) Transistion->Show(false, false);
}

void CB_Tutorial_Tips::ShowTips(const std::string& text) {
  shown_ = true;
  if (TipsText) TipsText->text(text);
  if (Transistion) Transistion->Show(true, true);
  if (Animator) Animator->Play(engine::Animator::StringToHash("TipsAnimation"), 0, 0.0f);
}

void CB_Tutorial_Tips::HideTips() {
  shown_ = false;
  if (Transistion) Transistion->Show(false, true);
}

// ---- arrow

// An arrow the lesson showed before its first frame stays up.
void CB_Tutorial_Arrow::Start() {
  if (!shown_) gameObject()->SetActive(false);
}

void CB_Tutorial_Arrow::Show(const std::string& caption, EPointerDirection direction) {
  // Set before the activation below, because Start reads it and would otherwise hide the arrow
  // again.
  shown_ = true;
  gameObject()->SetActive(true);
  const size_t shown = static_cast<size_t>(direction);
  // Arrows is indexed by the direction's numeric value, so its order must match the enum. For
  // value 2, Arrows[2] is shown with the caption and the rest are hidden; a value past the end
  // hides them all.
  for (size_t i = 0; i < Arrows.size(); ++i) {
    SetActive(Arrows[i].Arrow, i == shown);
    if (i == shown && Arrows[i].Text) Arrows[i].Text->text(caption);
  }
}

void CB_Tutorial_Arrow::Hide() {
  shown_ = false;
  gameObject()->SetActive(false);
}

// ---- hand and focus ring

void CB_Tutorial_Hand::Start() {
  if (!shown_) gameObject()->SetActive(false);
}

void CB_Tutorial_Hand::Show(EPointerDirection direction) {
  shown_ = true;
  gameObject()->SetActive(true);
  // Follows the same index rule as the arrow list: the entry whose index equals the direction's
  // value is shown, and a value with no entry leaves every hand hidden.
  for (size_t i = 0; i < Hand.size(); ++i) SetActive(Hand[i], static_cast<int32_t>(i) == static_cast<int32_t>(direction));
}

void CB_Tutorial_Hand::Hide() {
  shown_ = false;
  gameObject()->SetActive(false);
}

void CB_Tutorial_FocusRing::Show(const QvTutorialBounds& bounds) {
  if (!Ring) return;
  Ring->gameObject()->SetActive(true);
  Ring->SetPointsFromGameObjectBoundXY(bounds);
  Ring->StartNow();
}

void CB_Tutorial_FocusRing::Hide() {
  if (Ring) Ring->gameObject()->SetActive(false);
}

// ---- the card guide

engine::IEnumerator CB_Tutorial_UseCard::TellUseCard(std::shared_ptr<CB_UnitObject> target, int32_t containerId,
                                                     std::function<void()> onError) {
  // State left by an earlier step is reset before any hook is made. tellUseCardFlag lets
  // LateUpdate draw the line, usingCard tells ReShowLine that an action has begun, and waitUseCard
  // ends the wait below.
  SetActive(Block, false);
  onErrorCallback = std::move(onError);
  targetUnitObject = std::move(target);
  actionConatiner = containerId;
  tellUseCardFlag = true;
  waitUseCard = false;
  usingCard = false;
  hooks_.OnEndTurn(CBUI_EndTurnButton::Instance(), [this](CBUI_EndTurnButton::EMode m) { return OnWaitBtn(m); });
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance())
    hooks_.OnCard(panel->SkillCard.Get(), &CBUI_Card::OnMouseDownEvent,
                  [this](CBUI_Card* c) { return OnCardSkillMouseDown(c); });
  // The handlers accept a press on any hand card; containerId only decides which card the line
  // starts from.
  if (CBUI_CardBar* bar = CBUI_CardBar::Instance())
    for (const auto& ref : bar->GetAllCard()) {
      hooks_.OnCard(ref.Get(), &CBUI_Card::OnMouseDownEvent, [this](CBUI_Card* c) { return OnCardMouseDown(c); });
      hooks_.OnCard(ref.Get(), &CBUI_Card::OnMouseUpEvent, [this](CBUI_Card* c) { return OnCardMouseUp(c); });
    }
  while (!waitUseCard) co_yield nullptr;
  // Block was raised by OnAfterAnyUnitAction and is taken down here, once the action's
  // presentation is over.
  hooks_.RemoveAll();
  SetActive(Block, false);
}

// Mirror image of TellUseCard: the skill card is accepted and drives the line, while press,
// release and pointer exit on hand cards are refused.
engine::IEnumerator CB_Tutorial_UseCard::TellUseSkill(std::shared_ptr<CB_UnitObject> target,
                                                      std::function<void()> onError) {
  SetActive(Block, false);
  onErrorCallback = std::move(onError);
  targetUnitObject = std::move(target);
  tellUseSkillFlag = true;
  waitUseCard = false;
  usingCard = false;
  hooks_.OnEndTurn(CBUI_EndTurnButton::Instance(), [this](CBUI_EndTurnButton::EMode m) { return OnWaitBtn(m); });
  if (CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance()) {
    hooks_.OnCard(panel->SkillCard.Get(), &CBUI_Card::OnMouseDownEvent,
                  [this](CBUI_Card* c) { return OnSkillCardMouseDown(c); });
    hooks_.OnCard(panel->SkillCard.Get(), &CBUI_Card::OnMouseUpEvent,
                  [this](CBUI_Card* c) { return OnSkillCardMouseUp(c); });
  }
  hooks_.OnEveryHandCard([this](CBUI_Card* c) { return OnSkillCardCardMouseDown(c); });
  while (!waitUseCard) co_yield nullptr;
  hooks_.RemoveAll();
  SetActive(Block, false);
}

// True lets the press through. The button also serves to confirm a move, and that mode must keep
// working during the step; in any other mode the press is refused and reported.
bool CB_Tutorial_UseCard::OnWaitBtn(CBUI_EndTurnButton::EMode mode) {
  if (mode == CBUI_EndTurnButton::EMode::MOVE_CONFIRM) return true;
  if (onErrorCallback) onErrorCallback();
  return false;
}

// Keeps at most one pending timer per kind. Released at 0 s and pressed again at 0.3 s, a card
// would otherwise get its line back at 0.5 s, in the middle of the new drag.
void CB_Tutorial_UseCard::StopReShow(bool skill) {
  engine::Coroutine& cor = skill ? waitShowSkillCardCor : waitShowCardCor;
  if (cor && !cor.IsDone()) StopCoroutine(cor);
  cor = engine::Coroutine();
}

void CB_Tutorial_UseCard::HideLine() { SetActive(dragLine, false); }

// Only sets the show flag again; the drawing is left to the next LateUpdate.
engine::IEnumerator CB_Tutorial_UseCard::ReShowLine(bool skill) {
  co_yield engine::WaitForSeconds(0.5f);
  // An action begun meanwhile keeps the line away for good.
  if (!usingCard) (skill ? tellUseSkillFlag : tellUseCardFlag) = true;
}

bool CB_Tutorial_UseCard::OnCardMouseDown(CBUI_Card*) {
  StopReShow(false);
  // The flag has to be cleared along with hiding the line, or LateUpdate would draw it again in
  // the same frame.
  tellUseCardFlag = false;
  HideLine();
  return true;
}

bool CB_Tutorial_UseCard::OnCardMouseUp(CBUI_Card*) {
  StopReShow(false);
  // If the release starts an action, usingCard is set and the line stays away; if the card was
  // merely dropped, the line returns after the delay.
  waitShowCardCor = StartCoroutine(ReShowLine(false));
  return true;
}

bool CB_Tutorial_UseCard::OnCardSkillMouseDown(CBUI_Card* card) {
  return CB_TutorialRefuseCard(card, onErrorCallback, false);
}

bool CB_Tutorial_UseCard::OnSkillCardMouseDown(CBUI_Card*) {
  StopReShow(true);
  tellUseSkillFlag = false;
  HideLine();
  return true;
}

bool CB_Tutorial_UseCard::OnSkillCardMouseUp(CBUI_Card*) {
  StopReShow(true);
  waitShowSkillCardCor = StartCoroutine(ReShowLine(true));
  return true;
}

bool CB_Tutorial_UseCard::OnSkillCardCardMouseDown(CBUI_Card* card) {
  return CB_TutorialRefuseCard(card, onErrorCallback, false);
}

engine::IEnumerator CB_Tutorial_UseCard::OnAfterAnyUnitAction(const UnitPtr&, const NodePtr&) {
  // Any unit's action counts, since both arguments are ignored. Once the step is over waitUseCard
  // stays true, so later actions change nothing until the next step resets it.
  if (!waitUseCard) {
    tellUseCardFlag = false;
    tellUseSkillFlag = false;
    HideLine();
    usingCard = true;
    SetActive(Block, true);
    // The tell ends once the action's presentation queued so far has run.
    engine::Ref<CB_Tutorial_UseCard> self(this);
    CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([self] {
      CB_Tutorial_UseCard* guide = self.Get();
      // The queued callback can run after the guide has been destroyed, hence the check through
      // the reference instead of a captured this.
      if (!guide || !guide->gameObject()) return;
      guide->HideLine();
      guide->tellUseCardFlag = false;
      guide->tellUseSkillFlag = false;
      guide->waitUseCard = true;
    }));
  }
  // No coroutine is handed back, so the caller has nothing to wait for; the step's end arrives
  // through the queue instead.
  return nullptr;
}

void CB_Tutorial_UseCard::LateUpdate() {
  // With both flags off the line is left as it is, not hidden. Code that clears a flag must
  // therefore call HideLine too, unlike in the move guide, whose LateUpdate does the hiding.
  if (!tellUseCardFlag && !tellUseSkillFlag) return;
  if (!CBUI_Manager::Instance()) {
    CLog::Error("CB_Tutorial_UseCard: CBUI_Manager not exist");
    return;
  }
  const std::optional<engine::Vector3> target = CB_TutorialUnitUIPosition(targetUnitObject.get());
  auto draw = [&](CBUI_Card* card) {
    // A card off the screen, or a target without a view, has no line to show.
    if (card && target) {
      // Both ends are brought to screen coordinates first: the card's from its layout rect, the
      // target's through the UI camera. CB_TutorialDrawLine expects them in that common space.
      CB_TutorialDrawLine(dragLine.Get(), CB_TutorialScreenPositionOf(card->transform()), CB_TutorialUIToScreen(*target));
    } else {
      SetActive(dragLine, false);
    }
  };
  if (tellUseCardFlag) {
    CBUI_CardBar* bar = CBUI_CardBar::Instance();
    if (!bar) {
      CLog::Error("CB_Tutorial_UseCard: CBUI_Manager.Instance.Reference.CardBar  null");
      return;
    }
    // Looked up anew each frame. A null card is no error here: draw just hides the line until the
    // card can be found.
    CBUI_Card* card = bar->GetCard(actionConatiner);
    if (!dragLine || !dragLine->gameObject()) {
      CLog::Error("CB_Tutorial_UseCard: dragLine null");
      return;
    }
    draw(card);
  }
  if (tellUseSkillFlag) {
    CBUI_PlayerTurnPanel* panel = CBUI_PlayerTurnPanel::Instance();
    if (!panel) {
      CLog::Error("CB_Tutorial_UseCard: CBUI_Manager.Instance.Reference.PlayerTurnPanel  null");
      return;
    }
    if (!dragLine || !dragLine->gameObject()) {
      CLog::Error("CB_Tutorial_UseCard: dragLine null");
      return;
    }
    draw(panel->SkillCard.Get());
  }
}

// The handlers hold a plain this. If the guide is destroyed mid-step, its coroutine never reaches
// its own RemoveAll, and cards or buttons that live on would call into a dead object.
void CB_Tutorial_UseCard::OnDestroy() { hooks_.RemoveAll(); }

// ---- the move guide

engine::IEnumerator CB_Tutorial_Move::TellMove(std::shared_ptr<CB_UnitObject> unit, CGridVector goal,
                                               std::function<void()> onError) {
  // Finishes when waitMove is set by OnAfterAnyUnitAction. Until then hand cards are refused and
  // the end-turn button works only in MOVE_CONFIRM mode, while updateDragLine keeps a line from
  // the unit to the goal cell.
  _OnErrorCallback = std::move(onError);
  targetUnitObject = std::move(unit);
  position = goal;
  updateDragLine = true;
  waitMove = false;
  hooks_.OnEndTurn(CBUI_EndTurnButton::Instance(), [this](CBUI_EndTurnButton::EMode m) { return OnWaitBtn(m); });
  SetActive(Block, false);
  hooks_.OnEveryHandCard([this](CBUI_Card* c) { return OnCardMouseDown(c); });
  while (!waitMove) co_yield nullptr;
  hooks_.RemoveAll();
  SetActive(Block, false);
}

bool CB_Tutorial_Move::OnWaitBtn(CBUI_EndTurnButton::EMode mode) {
  if (mode == CBUI_EndTurnButton::EMode::MOVE_CONFIRM) return true;
  if (_OnErrorCallback) _OnErrorCallback();
  return false;
}

bool CB_Tutorial_Move::OnCardMouseDown(CBUI_Card* card) { return CB_TutorialRefuseCard(card, _OnErrorCallback, false); }

engine::IEnumerator CB_Tutorial_Move::OnAfterAnyUnitAction(const UnitPtr&, const NodePtr&) {
  if (!waitMove) {
    // Clearing the flag is enough, because LateUpdate hides the line when it is off.
    updateDragLine = false;
    SetActive(Block, true);
    engine::Ref<CB_Tutorial_Move> self(this);
    CB_Coroutine_Utility::Next(CB_Coroutine_Utility::InnerWaitAnim([self] {
      CB_Tutorial_Move* guide = self.Get();
      if (!guide || !guide->gameObject()) return;
      guide->waitMove = true;
      // A MoveCancel arriving while the queue was still running turns the line back on, so it is
      // switched off once more here.
      guide->updateDragLine = false;
    }));
  }
  return nullptr;
}

engine::IEnumerator CB_Tutorial_Move::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>&) {
  // After the step has ended, these events must not bring the line back.
  if (waitMove) return nullptr;
  if (eventName == "MoveConfirm" || eventName == "MoveCancel") {
    // A cancelled move is to be aimed again: the line comes back.
    if (eventName == "MoveCancel") updateDragLine = true;
    // Confirm and cancel both take the ring and hand down. TellMove does not show them again, so
    // after a cancel only the line returns.
    if (FocusRing) FocusRing->Hide();
    if (Hand) Hand->Hide();
  }
  return nullptr;
}

void CB_Tutorial_Move::LateUpdate() {
  if (!dragLine || !dragLine->gameObject()) return;
  if (updateDragLine) {
    const std::optional<engine::Vector3> from = CB_TutorialUnitUIPosition(targetUnitObject.get());
    if (from) {
      // The goal cell is converted again every frame, as the unit's position is, so both ends stay
      // right when the view shifts.
      CB_TutorialDrawLine(dragLine.Get(), CB_TutorialUIToScreen(*from),
                          CB_TutorialUIToScreen(CBUI_Utility::WorldToUIPosition(position.ToVector3())));
    } else {
      SetActive(dragLine, false);
    }
  } else if (dragLine->gameObject()->activeSelf()) {
    dragLine->gameObject()->SetActive(false);
  }
}

void CB_Tutorial_Move::OnDestroy() { hooks_.RemoveAll(); }

// ---- the manager

void CB_Tutorial::OnAttach(CB_FieldBuff_General* fieldBuff) {
  CB_FieldBuffView::OnAttach(fieldBuff);
  if (!fieldBuff) return;
  // The card, move and dialog parts are registered with the same field buff as this view. OnDetech
  // detaches the same three, so a part added here needs its counterpart there.
  if (UseCard) fieldBuff->AddFieldBuffView(UseCard.Get());
  if (Move) fieldBuff->AddFieldBuffView(Move.Get());
  if (Dialog) fieldBuff->AddFieldBuffView(Dialog.Get());
}

void CB_Tutorial::OnDetech() {
  CB_FieldBuffView::OnDetech();
  if (UseCard) UseCard->Detech();
  if (Dialog) Dialog->Detech();
  if (Move) Move->Detech();
  // Comes last, after the parts have been detached, because it destroys the object this component
  // sits on.
  engine::Object::Destroy(gameObject());
}

// Unlike the two guides, this runs the error callback while the card's control is switched off.
bool CB_Tutorial::OnCardMouseDown(CBUI_Card* card) { return CB_TutorialRefuseCard(card, onTellEndTurnError, true); }

// Up and to the left of c by 200 scaled units: for c = (1000, 100) and s = 0.64 the shift is 128,
// giving (872, 228).
engine::Vector3 CB_Tutorial::EndTurnHandPosition(engine::Vector3 c, float s) {
  return c + engine::Vector3{-200.0f * s, 200.0f * s, 0.0f};
}

// For the same c and s the centre is (904, 196) and the extents are 112. The hand's point then
// lies 32 left of and 32 above the centre; both use the same s, so they keep their relation at any
// scale.
QvTutorialBounds CB_Tutorial::EndTurnRingBounds(engine::Vector3 c, float s) {
  QvTutorialBounds b;
  b.center = c + engine::Vector3{-150.0f * s, 150.0f * s, 0.0f};
  b.extents = engine::Vector3{175.0f * s, 175.0f * s, 0.0f};
  return b;
}

// The end-turn button is not hooked, so its press goes through; only the hand cards are refused.
// The step ends when the current unit's id changes, whatever caused that.
engine::IEnumerator CB_Tutorial::TellEndTurn(std::function<void()> onError) {
  onTellEndTurnError = std::move(onError);
  hooks_.OnEveryHandCard([this](CBUI_Card* c) { return OnCardMouseDown(c); });
  const float s = CB_TutorialOffsetScale();
  // Without a cost meter the hand and ring are placed relative to the origin.
  engine::Vector3 c{};
  if (CBUI_CostMeter* meter = CBUI_CostMeter::Instance()) c = meter->transform()->position();
  if (Hand) {
    Hand->transform()->position(EndTurnHandPosition(c, s));
    Hand->Show(CB_Tutorial_Hand::EPointerDirection::POINTING_DOWN);
  }
  if (FocusRing) FocusRing->Show(EndTurnRingBounds(c, s));
  auto currentId = []() -> int32_t {
    CB_Manager* manager = CB_Manager::Instance();
    auto unit = manager ? manager->m_currentUnit() : nullptr;
    // Having no unit counts as id -1, so a change from unit 7 to none ends the wait just as a
    // change from 7 to 12 does.
    return unit ? unit->m_id : -1;
  };
  const int32_t startId = currentId();
  while (currentId() == startId) co_yield nullptr;
  if (FocusRing) FocusRing->Hide();
  if (Hand) Hand->Hide();
  hooks_.RemoveAll();
}

// Needed when the object goes while TellEndTurn is still waiting, since the card handlers capture
// this.
void CB_Tutorial::OnDestroy() { hooks_.RemoveAll(); }
