#pragma once
// The server's game events, cached with their time ranges.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/MonoBehaviour.h"
#include "engine/loop/IEnumerator.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"

class CGameEventManager : public engine::MonoBehaviour {
 public:
  struct Entry {
    CGameServer::Instant start;
    CGameServer::Instant end;
    std::shared_ptr<GameEvent> gameEvent;
  };

  // The cache, in the order the server listed the events.
  std::vector<Entry> GameEventCache;

  // Replaces the cache with the server's events; the cache stays as it was when the request fails.
  engine::IEnumerator FetchAll();

  // The cached event of that id whose range holds the server's current time (ends included).
  std::shared_ptr<GameEvent> GetGameEventActive(std::string_view eventId) const;
};
