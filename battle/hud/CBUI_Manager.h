#pragma once
// The battle UI manager: the UI state of the battle, the cut-in mode, showing and hiding the UI
// and the field overlays, and the banners it holds.
#include <cstdint>

#include "battle/core/IB_BattleUI.h"
#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"

class CBUI_EnemyMovingPanel;

class CBUI_Manager : public CSingleton<CBUI_Manager> {
 public:
  using EUIState = IB_BattleUI::EUIState;
  using EAutoMode = IB_BattleUI::EAutoMode;

  // Sets the battle UI state after asking its listeners.
  void SetUIState(EUIState state, bool animated, float timeDelay);
  EUIState UIState() const { return m_uiState; }
  // Entering hides the UI, blocks screen input and masks battle control; leaving restores them.
  void SetCutInMode(bool on);
  bool CutInMode() const { return m_cutInMode; }
  // Shows the UI in the state that fits the battle phase, or hides it.
  void ShowAllUI(bool on);
  // Shows or hides every battle field overlay.
  void ShowFieldUI(bool on);
  // Hides every unit's extra HUD button.
  void HideAllExtraUnitHud();

  EAutoMode GameAutoMode = EAutoMode::NON_AUTO;
  engine::Ref<CBUI_EnemyMovingPanel> enemyMovingPanel;

 private:
  EUIState m_uiState = EUIState::None;
  bool m_cutInMode = false;
};

// The banner shown while the enemy moves.
class CBUI_EnemyMovingPanel : public engine::MonoBehaviour {
 public:
  // A call with the state it already has does nothing.
  void Show(bool show, bool animated);
  bool IsShown() const { return m_shown; }

 private:
  bool m_shown = false;
};
