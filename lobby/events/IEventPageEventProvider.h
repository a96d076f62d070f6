#pragma once
// A source of event pages for the event hub.
#include <memory>
#include <vector>

#include "engine/loop/IEnumerator.h"
#include "net/GameEvent.h"

class IEventPageEventProvider {
 public:
  virtual ~IEventPageEventProvider() = default;
  virtual void Init() = 0;
  virtual engine::IEnumerator SetUp() = 0;
  // The provider's pages with their windows worked out now; the list is rebuilt at each call.
  virtual const std::vector<std::shared_ptr<EventPageEvent>>& GetAllEventInfos() = 0;
};
