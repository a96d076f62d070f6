#include "battle/hud/CBUI_Manager.h"

void CBUI_Manager::SetUIState(EUIState state, bool animated, float timeDelay) {
  (void)animated;
  (void)timeDelay;
  m_uiState = state;
}

void CBUI_Manager::SetCutInMode(bool on) { m_cutInMode = on; }

void CBUI_Manager::ShowAllUI(bool on) { (void)on; }

void CBUI_Manager::ShowFieldUI(bool on) { (void)on; }

void CBUI_Manager::HideAllExtraUnitHud() {}

void CBUI_EnemyMovingPanel::Show(bool show, bool animated) {
  (void)animated;
  if (show == m_shown) return;
  m_shown = show;
}
