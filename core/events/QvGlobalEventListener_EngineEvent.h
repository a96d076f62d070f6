#pragma once
// A listener that runs its action when an event of its filter arrives.
#include "engine/base/RecordFields.h"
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

  // The filter comes with the template; the action's calls are added by the code that owns the
  // scene object (a template cannot name a function).
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvGlobalEventListener_EngineEvent, EventFilter)}; }
};
