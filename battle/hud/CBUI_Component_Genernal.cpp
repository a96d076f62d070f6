/*
 * Adds the part to the manager once; without a manager, a later Start tries again.
 */
#include "battle/hud/CBUI_Component_Genernal.h"

#include "battle/hud/CBUI_Manager.h"

void CBUI_Component_Genernal::Start() {
  if (m_registered) return;
  if (CBUI_Manager* manager = CBUI_Manager::Instance()) {
    manager->AddBattleUIComponent(this);
    m_registered = true;
  }
}
