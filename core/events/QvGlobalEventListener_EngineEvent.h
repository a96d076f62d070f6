#pragma once
// A listener that runs its action when an event of its filter arrives.
#include <string>
#include <vector>

#include "core/events/QvGlobalEventListener_ComponentBase.h"
#include "engine/base/Event.h"

class QvGlobalEventListener_EngineEvent : public QvGlobalEventListener_ComponentBase {
 public:
  void DoActionOnEvent(const std::string& eventId, QvGlobalEventManager::IEventBroadcaster* sender,
                       const std::any& parameter) override;

  std::vector<std::string> EventFilter;
  engine::Event<> ActionToDoOnCorrectEvent;
};
