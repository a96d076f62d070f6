#include "core/events/QvGlobalEventBroadcaster_ComponentBase.h"

#include "core/base/CLog.h"

void QvGlobalEventBroadcaster_ComponentBase::BroadcastNewEventToTheWorld(const std::any& parameter) {
  if (EventIDList.empty()) {
    CLog::Error("EventIDList do not contain any eventID");
    return;
  }
  QvGlobalEventManager* manager = QvGlobalEventManager::Instance();
  if (!manager) {
    CLog::Error("QvGlobalEventManager.Instance is null, abort");
    return;
  }
  // A listener may change the list while it handles an id: send the ids as they were.
  const std::vector<std::string> ids = EventIDList;
  engine::Ref<engine::Object> alive(manager);
  for (const std::string& id : ids) {
    if (!alive) break;
    manager->HandleNewEvent(id, this, parameter);
  }
}
