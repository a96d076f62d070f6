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

  int32_t TurnSP() const { return _turnSp; }
  int32_t CurrentSP() const { return _currentSp; }
  int32_t MaxSP() const { return _maxSP; }
  bool Previewing() const { return _currentSp != _turnSp; }
  int32_t errorCount = 0;

 private:
  std::vector<std::pair<int32_t, int32_t>> keyExtraSP;
  int32_t subscribeNum = 0;
  int32_t _maxSP = 12;
  int32_t _currentSp = 12;
  int32_t _turnSp = 12;
};

// The button that waits, confirms a move or ends the turn; listeners may veto a press.
class CBUI_EndTurnButton : public CSingleton<CBUI_EndTurnButton> {
 public:
  enum class EMode : int32_t { WAIT = 0, MOVE_CONFIRM = 1, END = 2 };
  using DUICallback = std::function<bool(EMode mode)>;

  EMode Mode() const { return _mode; }
  void Mode(EMode mode) { _mode = mode; }
  void AnythingCanDoNow(bool can) { _anythingCanDo = can; }
  bool AnythingCanDo() const { return _anythingCanDo; }
  int32_t AddPressListener(DUICallback listener);
  void RemovePressListener(int32_t id);
  // The press: every listener in order may veto; then the move is confirmed or the turn ended.
  bool OnPress();

 private:
  EMode _mode = EMode::WAIT;
  bool _anythingCanDo = true;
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
  std::shared_ptr<CB_UnitObject> _Unit;
  bool _show = false;
  bool _charIcon = false;
  bool _skillReady = false;
  bool _registered = false;
};

// The battle error line.
class CBUI_ErrorMessage : public CSingleton<CBUI_ErrorMessage> {
 public:
  void Show(const std::string& text);
  void Hide() { _shown = false; }
  bool Shown() const { return _shown; }
  const std::string& Text() const { return _text; }

 private:
  std::string _text;
  bool _shown = false;
};

CLIENT_ENUM(CBUI_EndTurnButton::EMode, WAIT, MOVE_CONFIRM, END);
