#pragma once
// The global event bus: scene objects talk by string event ids without references to each other.
// Every registered listener receives every event, in registration order, and filters by id.
#include <any>
#include <string>
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"

class QvGlobalEventManager : public CSingleton<QvGlobalEventManager> {
 public:
  // A sender of events.
  class IEventBroadcaster {
   public:
    virtual ~IEventBroadcaster() = default;
  };

  class IEventListener {
   public:
    virtual ~IEventListener() = default;
    virtual void DoActionOnEvent(const std::string& eventId, IEventBroadcaster* sender, const std::any& parameter) = 0;
  };

  // Calls every listener with the event, synchronously. A listener added during the delivery
  // first hears the next event; one removed during it is skipped.
  void HandleNewEvent(const std::string& eventId, IEventBroadcaster* sender, const std::any& parameter);
  void AddNewListener(IEventListener* listener);
  void RemoveListener(IEventListener* listener);

  std::vector<IEventListener*> allListeners() const;

 private:
  struct Entry {
    IEventListener* listener = nullptr;
    // Set when the listener is an engine object: a destroyed one is skipped.
    engine::Ref<engine::Object> object;
    bool engineObject = false;
  };
  bool IsRegistered(const IEventListener* listener) const;

  std::vector<Entry> allListeners_;
};
