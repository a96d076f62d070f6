#pragma once
// What the battle logic shows through the battle UI: the turn and the unit queue, the card bar,
// the UI state, the level, dropped items, the time panel, the formation and the end screens. The
// HUD room implements it; without one (a headless battle) nothing is shown and every callback
// that a screen would give comes at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/core/CB_Manager_DropBox.h"
#include "core/math/CGridVector.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"

class CB_WorldData;
class CB_TurnData;
class CB_UnitObject;
class CB_ActionContainer;
class CB_LevelData;
class CSON;

class IB_BattleUI {
 public:
  enum class EUIState : int32_t {
    None = 0,
    Setup = 1,
    PlayerTurn = 2,
    PlayerTurn_CardControl = 3,
    NoUnitTurn = 4,
    EnemyTurn = 5,
    GameEnd = 6,
    Menu = 7,
    Formation = 8
  };
  enum class EAutoMode : int32_t { NON_AUTO = 0, AUTO = 1 };
  using Cards = std::vector<std::shared_ptr<CB_ActionContainer>>;
  using HideAction = std::function<void()>;

  virtual ~IB_BattleUI() = default;

  virtual void SetTurn(CB_WorldData* world) = 0;
  virtual engine::IEnumerator SetWorldQueue(CB_WorldData* world) = 0;
  virtual void SetTurnQueue(const std::shared_ptr<CB_TurnData>& turn) = 0;
  virtual void SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards) = 0;
  virtual void SetUIState(EUIState state, bool anim) = 0;
  virtual void SetLevelUI(const std::shared_ptr<CB_LevelData>& level) = 0;
  virtual void GameAutoMode(EAutoMode mode) = 0;
  virtual void AddDrops(const std::shared_ptr<CB_UnitObject>& unit,
                        const std::vector<CB_Manager_DropBox::DropsItem>& drops) = 0;
  // The time panel: shown for slow game speeds, moved from one tick to the next, hidden.
  virtual void ShowTimePanel() = 0;
  virtual void SetTimePanelTick(int32_t from, int32_t to) = 0;
  virtual void HideTimePanel() = 0;
  // Opens the formation UI; the callback receives the chosen grid positions.
  virtual void StartFormationSetting(int32_t mode, std::function<void(std::vector<CGridVector>)> callback) = 0;
  virtual void ShowTimesUp(std::function<void(HideAction)> callback) = 0;
  virtual void ShowWin(std::function<void()> callback) = 0;
  virtual void ShowLose(std::function<void(HideAction)> callback) = 0;
  // The turn-order bar's preview of where the unit stands once spUsing ticks are added to its
  // delay; a UI without the bar shows nothing.
  virtual void SetSPUsing(const std::shared_ptr<CB_TurnData>& turn, const std::shared_ptr<CB_UnitObject>& unit, int32_t sp,
                          int32_t spUsing) {
    (void)turn;
    (void)unit;
    (void)sp;
    (void)spUsing;
  }
};

CLIENT_ENUM(IB_BattleUI::EUIState, None, Setup, PlayerTurn, PlayerTurn_CardControl, NoUnitTurn, EnemyTurn, GameEnd,
            Menu, Formation);
CLIENT_ENUM(IB_BattleUI::EAutoMode, NON_AUTO, AUTO);
