/*
 * Turns bus events into a configurable action: the bus delivers every id, and the filter here
 * decides which ones run it.
 */
#include "engine/assets/ComponentRegistry.h"
#include "core/events/QvGlobalEventListener_EngineEvent.h"

#include <algorithm>

void QvGlobalEventListener_EngineEvent::DoActionOnEvent(const std::string& eventId,
                                                        QvGlobalEventManager::IEventBroadcaster*, const std::any&) {
  // An empty filter matches nothing, and an id listed twice still runs the action once.
  if (std::find(EventFilter.begin(), EventFilter.end(), eventId) != EventFilter.end()) ActionToDoOnCorrectEvent.Invoke();
}

CLIENT_REGISTER_COMPONENT(QvGlobalEventListener_EngineEvent);
// Another event may join a listener to the bus or take it off.
CLIENT_REGISTER_METHOD(QvGlobalEventListener_EngineEvent, AddToGlobalListenerList);
CLIENT_REGISTER_METHOD(QvGlobalEventListener_EngineEvent, RemoveFromGlobalListenerList);
