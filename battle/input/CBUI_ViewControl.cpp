#include "battle/input/CBUI_ViewControl.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_ViewControl);

void CBUI_ViewControl::StartViewControl() {
  m_enabled = true;
  followTrs.Reset();
}

void CBUI_ViewControl::StopViewControl() { m_enabled = false; }
