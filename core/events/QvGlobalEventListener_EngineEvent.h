#pragma once
// A listener that runs its action when an event of its filter arrives.
#include "engine/base/RecordFields.h"
#include <string>
#include <vector>

#include "core/events/QvGlobalEventListener_ComponentBase.h"
#include "engine/object/PersistentEvent.h"

class QvGlobalEventListener_EngineEvent : public QvGlobalEventListener_ComponentBase {
 public:
  void DoActionOnEvent(const std::string& eventId, QvGlobalEventManager::IEventBroadcaster* sender,
                       const std::any& parameter) override;

  std::vector<std::string> EventFilter;
  // The template names the calls (objects of its tree and their methods); code may add more.
  engine::PersistentEvent ActionToDoOnCorrectEvent;

  static constexpr auto Fields() {
    using C = QvGlobalEventListener_EngineEvent;
    return record::FieldList{CLIENT_FIELD(C, EventFilter), CLIENT_FIELD(C, ActionToDoOnCorrectEvent)};
  }
};
