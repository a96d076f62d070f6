#include "battle/input/CBUI_ViewControl.h"

void CBUI_ViewControl::StartViewControl() {
  m_enabled = true;
  followTrs.Reset();
}

void CBUI_ViewControl::StopViewControl() { m_enabled = false; }
