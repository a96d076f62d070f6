#pragma once
// The turn controls of the acting player unit: the SP meter, the end-turn button, the turn panel
// that shows the unit, and the battle error line on which refused input is explained.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/hud/IBUI_Component.h"
#include "core/base/CSingleton.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CB_TurnData;
class CB_UnitObject;

// The SP meter: the true SP of the acting unit, or the SP that would remain while an action is aimed.
class CBUI_CostMeter : public CSingleton<CBUI_CostMeter> {
 public:
  // The true SP of the turn's unit; a preview value shows what would remain.
  void SetSP(const std::shared_ptr<CB_TurnData>& turnData, std::optional<int32_t> preview = std::nullopt);
  void SetSP(const std::shared_ptr<CB_UnitObject>& unit, int32_t preview);
  int32_t Subscribe(int32_t extraSp);
  void Unsubscribe(int32_t id);
  void UnsubscribeAllExtraSPUsing();
  // Plays the not-enough-SP flash.
  void ShowError() { ++errorCount; }
  // Eases the drawn value towards the SP to show and blinks the true SP behind a preview, in
  // real time so the meter keeps its pace at every game speed.
  void Update() override;
  // The value the bar draws now.
  float DrawnSP() const { return SpBuff; }

  int32_t TurnSP() const { return _turnSp; }
  int32_t CurrentSP() const { return _currentSp; }
  int32_t MaxSP() const { return _maxSP; }
  bool Previewing() const { return _currentSp != _turnSp; }
  int32_t errorCount = 0;

 private:
  void Bind();
  // The parts that follow the values at once: the number and the true SP behind a preview.
  void DrawValues();
  void DrawBar(float value);

  bool _bound = false;
  engine::Ref<engine::Image> SPBar;
  engine::Ref<engine::Image> SPBarOver;
  engine::Ref<engine::Image> SPBarUsing;
  engine::Ref<engine::Image> SPBarUsingOver;
  engine::Ref<engine::Text> SPNumber;
  float SpBuff = 12.0f;
  std::vector<std::pair<int32_t, int32_t>> keyExtraSP;
  int32_t subscribeNum = 0;
  int32_t _maxSP = 12;
  int32_t _currentSp = 12;
  int32_t _turnSp = 12;
};

// The button that waits, confirms a move or ends the turn; listeners may veto a press.
class CBUI_EndTurnButton : public CSingleton<CBUI_EndTurnButton>, public engine::IPointerClickHandler {
 public:
  enum class EMode : int32_t { WAIT = 0, MOVE_CONFIRM = 1, END = 2 };
  using DUICallback = std::function<bool(EMode mode)>;

  EMode Mode() const { return _mode; }
  // Shows the face of the mode: wait, confirm the move, or end the turn.
  void Mode(EMode mode);
  // False grows the hint that nothing is left to do (once until it is taken away); true removes it.
  void AnythingCanDoNow(bool can);
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool AnythingCanDo() const { return _anythingCanDo; }
  int32_t AddPressListener(DUICallback listener);
  void RemovePressListener(int32_t id);
  // The press: every listener in order may veto; then the move is confirmed or the turn ended.
  bool OnPress();

 private:
  EMode _mode = EMode::WAIT;
  bool _anythingCanDo = true;
  std::shared_ptr<engine::Tween> tween;
  std::vector<std::pair<int32_t, DUICallback>> _listeners;
  int32_t _nextId = 1;
};

// The panel of the acting player unit.
class CBUI_PlayerTurnPanel : public CSingleton<CBUI_PlayerTurnPanel>, public IBUI_Component {
 public:
  void Start() override;
  void Show(bool show, bool anim) override;
  void OnUIState(IB_BattleUI::EUIState state, bool anim) override;
  void SetChar(const std::shared_ptr<CB_UnitObject>& unit);
  // Shows the unit's first skill as it stands.
  void ResetSkill(bool resetcon);

  bool Shown() const { return _show; }
  bool CharIconShown() const { return _charIcon; }
  const std::shared_ptr<CB_UnitObject>& Unit() const { return _Unit; }
  bool SkillReady() const { return _skillReady; }

 private:
  void DrawSkill();
  std::shared_ptr<CB_UnitObject> _Unit;
  bool _show = false;
  bool _charIcon = false;
  bool _skillReady = false;
  bool _registered = false;
};

// The battle error line.
class CBUI_ErrorMessage : public CSingleton<CBUI_ErrorMessage> {
 public:
  // Seconds of real time a line stays before it fades.
  static constexpr float SHOW_TIME = 2.0f;
  void Show(const std::string& text);
  void Hide();
  void Update() override;
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }

 private:
  std::string _text;
  bool _shown = false;
  float _shownAt = 0.0f;
};

CLIENT_ENUM(CBUI_EndTurnButton::EMode, WAIT, MOVE_CONFIRM, END);
