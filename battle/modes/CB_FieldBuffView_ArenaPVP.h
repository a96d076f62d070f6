#pragma once
// The arena mode's view of the attack's end time: a countdown panel shown during play, and the
// report "PvpTimeEnd" once the end time has been reached, on which the mode loses the battle. The
// panel reveals itself when 19 minutes or less are left and pulses in the last 5 minutes; a limit
// of an hour or more is shown with its hours.
#include <chrono>
#include <cstdint>
#include <string>

#include "battle/core/IB_BattleUI.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "core/crypto/CTime.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class CUI_Transition;
namespace engine {
class Text;
class RectTransform;
}  // namespace engine

class CB_FieldBuffView_ArenaPVP_TimePanel : public engine::MonoBehaviour {
 public:
  // Where the countdown stands for a remaining time.
  struct Countdown {
    std::string text;
    bool reveal = false;
    bool blink = false;
  };
  static Countdown CountdownFor(std::chrono::milliseconds remaining);
  // The blink's ping-pong phase for a timer value, 0..1 with period 2.
  static float BlinkPhase(float timer);

  engine::Ref<engine::Text> Text;
  engine::Ref<CUI_Transition> timerTransition;
  engine::Ref<engine::RectTransform> clockRect;
  engine::Vector3 clockStartRotation;
  engine::Vector3 clockEndRotation;
  float blinkSpeed = 1.0f;
  CTime::LocalDateTime _time{};
  float _timer = 1.0f;
  bool _isShowTimer = false;

  static constexpr auto Fields() {
    using P = CB_FieldBuffView_ArenaPVP_TimePanel;
    return record::FieldList{CLIENT_FIELD(P, Text), CLIENT_FIELD(P, timerTransition), CLIENT_FIELD(P, clockRect),
                      CLIENT_FIELD(P, clockStartRotation), CLIENT_FIELD(P, clockEndRotation), CLIENT_FIELD(P, blinkSpeed)};
  }

  void Show(bool show, bool animate = false);
  void SetEndTime(CTime::LocalDateTime time) { _time = time; }
  // One frame of the countdown against the given server time.
  void Refresh(CTime::LocalDateTime now, float unscaledDelta);

 protected:
  void Update() override;
};

class CB_FieldBuffView_ArenaPVP : public CB_FieldBuffView {
 public:
  static constexpr const char* EVENT_ARENA_PVP_UI = "EVENT_ARENA_PVP_UI";
  static constexpr const char* TIME_END = "TimeEnd";
  // The year 2100 stands for no end time.
  static CTime::LocalDateTime NoEndTime();

  engine::Ref<CB_FieldBuffView_ArenaPVP_TimePanel> TimePanel;
  CTime::LocalDateTime endTime = NoEndTime();
  // Whether "PvpTimeEnd" went out.
  bool timeEndSent = false;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_FieldBuffView_ArenaPVP, TimePanel)}; }

  void OnAttach(CB_FieldBuff_General* fieldBuff) override;
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override;
  // Shown only with an end time and outside trial battles.
  void Show(bool show, bool animate);
  void OnUIState(IB_BattleUI::EUIState state, bool animate);
  // Sends "PvpTimeEnd" once the end time is not later than now, while the battle runs.
  void WatchEndTime(CTime::LocalDateTime now);

 protected:
  void Awake() override;
  // Joins the battle UI (under its root, hearing its states) once it is in the scene.
  void Start() override;
  void OnDestroy() override;
  void Update() override;

 private:
  int32_t listener_ = -1;
};
