#pragma once
// A component that sends each of its event ids to the global event bus.
#include "engine/base/RecordFields.h"
#include <any>
#include <string>
#include <vector>

#include "core/events/QvGlobalEventManager.h"
#include "engine/object/MonoBehaviour.h"

class QvGlobalEventBroadcaster_ComponentBase : public engine::MonoBehaviour,
                                               public QvGlobalEventManager::IEventBroadcaster {
 public:
  // Sends every id of EventIDList, in list order, with this broadcaster as the sender.
  void BroadcastNewEventToTheWorld(const std::any& parameter);

  std::vector<std::string> EventIDList;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGlobalEventBroadcaster_ComponentBase, EventIDList)};
  }
};
