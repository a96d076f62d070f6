/*
 * Kills the owner while the buff is still attached and its status hook answers "Dead", then writes
 * that value into the base status, because the hook stops answering once the buff detaches.
 */
#include "battle/buffs/status/CB_Buff_Escape.h"

#include <optional>

#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/units/CB_UnitObject.h"

void CB_Buff_Escape::OnAttach() {
  CB_Buff_General::OnAttach();
  if (UnitPtr owner = unitObject()) {
    owner->Kill();
    owner->m_status->SetString("Health", std::string("Dead"));
    owner->CleanCachedStatus("Health");
    // The view plays its death.
    CB_BuffStepRecorder::Reaction(owner->m_id, true, std::nullopt, false);
  }
  Detach();
}

void CB_Buff_Escape::OnGetStatus(CSON::Element& output) {
  if (output.Key() == "Health") output.String("Dead");
}
