#pragma once
// A component that hands the UI events its object receives to lists of callbacks, one entry per
// event kind (only the submit event is routed so far: it is the one the game listens for).
#include <cstdint>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

enum class EventTriggerType : int32_t { Submit = 15 };

class EventTrigger : public Cloneable<EventTrigger, Behaviour>, public ISubmitHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::Submit;
    Event<BaseEventData&> callback;
  };
  std::vector<Entry> triggers;

  void OnSubmit(BaseEventData& eventData) override { Execute(EventTriggerType::Submit, eventData); }

 private:
  void Execute(EventTriggerType id, BaseEventData& eventData) {
    // By index: a callback may add entries.
    for (size_t i = 0; i < triggers.size(); ++i)
      if (triggers[i].eventID == id) triggers[i].callback.Invoke(eventData);
  }
};

}  // namespace engine

CLIENT_ENUM(engine::EventTriggerType, Submit);
