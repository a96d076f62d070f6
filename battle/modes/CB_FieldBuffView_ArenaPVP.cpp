/*
 * Shows how long an arena attack may still last and reports when the time is up. A custom event
 * brings in the end time, which the view keeps and hands to its panel; the panel redraws the
 * countdown on each Update against the server's clock. The view's own Update compares the same end
 * time with that clock and sends the time-end message once. Changes of the battle UI state decide
 * when the panel is visible, and the NoEndTime() marker keeps it hidden and the message unsent.
 */
#include "battle/modes/CB_FieldBuffView_ArenaPVP.h"

#include <algorithm>
#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/modes/CB_FieldBuff_ArenaPVP.h"
#include "battle/modes/IB_ModePresentation.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "net/CGameServer.h"
#include "ui/widgets/CUI_Transition.h"

CB_FieldBuffView_ArenaPVP_TimePanel::Countdown CB_FieldBuffView_ArenaPVP_TimePanel::CountdownFor(
    std::chrono::milliseconds remaining) {
  using namespace std::chrono;
  Countdown c;
  // Whole seconds toward zero, as the remaining time's parts are.
  const int64_t totalSeconds = duration_cast<seconds>(remaining).count();
  // For example, 3725 seconds split into 1, 2 and 5 and read "1:02:05", while 125 seconds read
  // "02:05".
  const int64_t hours = totalSeconds / 3600;
  const int64_t minutes = (totalSeconds / 60) % 60;
  const int64_t secs = totalSeconds % 60;
  // Whole minutes decide: 1199 seconds count as 19 and reveal the panel, 1200 count as 20 and do
  // not. Blinking begins at 299 seconds, which count as 4.
  const int64_t totalMinutes = totalSeconds / 60;
  // The reveal and the pulse follow the whole time left, hours included.
  c.reveal = totalMinutes <= 19;
  c.blink = totalMinutes <= 4;
  if (hours > 0)
    c.text = CompositeFormat::Format("{0}:{1:D2}:{2:D2}", hours, minutes, secs);
  else
    c.text = CompositeFormat::Format("{0:D2}:{1:D2}", minutes, secs);
  return c;
}

float CB_FieldBuffView_ArenaPVP_TimePanel::BlinkPhase(float timer) {
  // A triangle wave: timer 0 gives 0, 1 gives 1, 1.5 gives 0.5 and 2 gives 0 again. The panel's
  // _timer starts at 1, so the pulse sets in near full strength.
  const float p = 1.0f - std::fabs(std::fmod(timer, 2.0f) - 1.0f);
  return std::clamp(p, 0.0f, 1.0f);
}

void CB_FieldBuffView_ArenaPVP_TimePanel::Show(bool show, bool animate) {
  (void)animate;
  gameObject()->SetActive(show);
}

void CB_FieldBuffView_ArenaPVP_TimePanel::Refresh(CTime::LocalDateTime now, float unscaledDelta) {
  const Countdown c = CountdownFor(std::chrono::duration_cast<std::chrono::milliseconds>(_time - now));
  // _isShowTimer latches, so the transition plays once and not on each later frame.
  if (c.reveal && !_isShowTimer) {
    _isShowTimer = true;
    if (CUI_Transition* transition = timerTransition.Get()) transition->Show(true, true);
  }
  engine::Text* text = Text.Get();
  if (c.blink) {
    // The same phase drives the clock's rotation and the text's opacity, so the two stay in step.
    // The unscaled delta keeps the pulse steady when the game's time scale changes.
    _timer += unscaledDelta * blinkSpeed;
    const float p = BlinkPhase(_timer);
    if (engine::RectTransform* clock = clockRect.Get())
      clock->localEulerAngles(clockStartRotation + (clockEndRotation - clockStartRotation) * p);
    if (text) text->color(engine::Color(1.0f, 1.0f, 1.0f, p));
  }
  if (text) text->text(c.text);
}

void CB_FieldBuffView_ArenaPVP_TimePanel::Update() {
  Refresh(CGameServer::ServerTime(), engine::Time::unscaledDeltaTime());
}

CTime::LocalDateTime CB_FieldBuffView_ArenaPVP::NoEndTime() {
  using namespace std::chrono;
  return CTime::LocalDateTime(duration_cast<milliseconds>(local_days(year(2100) / January / 1).time_since_epoch()));
}

void CB_FieldBuffView_ArenaPVP::Awake() { Show(false, false); }

void CB_FieldBuffView_ArenaPVP::Start() {
  IB_ModePresentation* p = IB_ModePresentation::Current();
  // Without a presentation, or when it does not take the object in, no listener is added and
  // listener_ stays -1, which OnDestroy reads as nothing to remove.
  if (!p || !p->AdoptIntoBattleUI(gameObject())) return;
  listener_ = p->AddUIStateListener([this](IB_BattleUI::EUIState state) {
    OnUIState(state, true);
    return true;
  });
}

void CB_FieldBuffView_ArenaPVP::OnDestroy() {
  // The listener captures this, so it must be gone before the view is.
  if (IB_ModePresentation* p = IB_ModePresentation::Current(); p && listener_ >= 0) p->RemoveUIStateListener(listener_);
  listener_ = -1;
}

void CB_FieldBuffView_ArenaPVP::OnAttach(CB_FieldBuff_General* fieldBuff) { CB_FieldBuffView::OnAttach(fieldBuff); }

void CB_FieldBuffView_ArenaPVP::Show(bool show, bool animate) {
  (void)animate;
  CB_FieldBuffView_ArenaPVP_TimePanel* panel = TimePanel.Get();
  if (!panel) return;
  CB_Manager* manager = CB_Manager::Instance();
  const bool trial = manager && manager->battleParam() && manager->battleParam()->trialMode;
  panel->Show(show && !trial && endTime != NoEndTime(), false);
}

void CB_FieldBuffView_ArenaPVP::OnUIState(IB_BattleUI::EUIState state, bool animate) {
  using S = IB_BattleUI::EUIState;
  switch (state) {
    case S::PlayerTurn:
    case S::PlayerTurn_CardControl:
    case S::NoUnitTurn:
    case S::EnemyTurn:
    case S::Formation:
      Show(true, animate);
      break;
    case S::None:
    case S::Setup:
    case S::GameEnd:
    case S::Menu:
      Show(false, animate);
      break;
  }
}

engine::IEnumerator CB_FieldBuffView_ArenaPVP::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  if (eventName != EVENT_ARENA_PVP_UI || !param) return nullptr;
  const std::string text = param->GetString(TIME_END, "");
  // An event without an end time withdraws the limit and hides the panel at once. A new end time
  // does not show the panel by itself; the next fitting UI state does.
  if (text.empty()) {
    endTime = NoEndTime();
    Show(false, false);
    return nullptr;
  }
  endTime = CTime::DateTimeParseFromJsTime(text);
  if (CB_FieldBuffView_ArenaPVP_TimePanel* panel = TimePanel.Get()) panel->SetEndTime(endTime);
  return nullptr;
}

void CB_FieldBuffView_ArenaPVP::WatchEndTime(CTime::LocalDateTime now) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || timeEndSent || endTime == NoEndTime()) return;
  // A time that runs out during set-up is not lost: the message goes out on the first Update after
  // that phase.
  if (manager->gamePhase() == CB_Manager::EGamePhase::ENDED || manager->gamePhase() == CB_Manager::EGamePhase::SETUP) return;
  if (endTime > now) return;
  // Set before the message starts, so that an Update that comes while it is still running does not
  // send another.
  timeEndSent = true;
  CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(CB_FieldBuff_ArenaPVP::EVENT_PVP_TIME_END, CSON::New()));
}

void CB_FieldBuffView_ArenaPVP::Update() { WatchEndTime(CGameServer::ServerTime()); }

CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_ArenaPVP);
CLIENT_REGISTER_COMPONENT(CB_FieldBuffView_ArenaPVP_TimePanel);
