#pragma once
// What tells whether an event page has something for the player to collect. The game-event
// manager makes one per event page that names its kind, calls Init, runs PreSetUp and Setup to
// their ends, and asks HasNotification whenever a badge needs to know.
#include <memory>

#include "engine/loop/IEnumerator.h"

class CGameEventManager;
struct EventPageEvent;

class IEventPageEventNotificationSource {
 public:
  virtual ~IEventPageEventNotificationSource() = default;
  virtual bool HasNotification() = 0;
  virtual engine::IEnumerator Setup(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) = 0;
  virtual void Init(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) = 0;
  virtual engine::IEnumerator PreSetUp(CGameEventManager& manager, std::shared_ptr<EventPageEvent> event) = 0;
};
