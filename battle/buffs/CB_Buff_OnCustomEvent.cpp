/*
 * Attaches the children to the owner when the event's name is among those listed in Event.
 */
#include "battle/buffs/CB_Buff_OnCustomEvent.h"

#include <algorithm>

#include "battle/units/CB_UnitObject.h"

engine::IEnumerator CB_Buff_OnCustomEvent::OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>&) {
  if (std::find(Event.begin(), Event.end(), eventname) != Event.end()) AttachBuffToTargets(unitObject());
  return nullptr;
}
