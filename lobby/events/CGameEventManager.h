#pragma once
// The server's game events, cached with their time ranges. A fetch younger than 2 minutes (device
// clock) is reused; the title clears the cache on every server entry so the first fetch is fresh.
#include <functional>
#include <memory>
#include <optional>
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
  using Callback = std::function<void(const std::vector<std::shared_ptr<GameEvent>>&)>;

  // The cache, in the order the server listed the events.
  std::vector<Entry> GameEventCache;

  // Empties the cache and makes it stale, so the next fetch asks the server whatever its age.
  void CleanCache();
  // Gives the cached events when fetched less than 2 minutes ago; otherwise asks the server and,
  // on success, replaces the cache and gives its events. A failed request shows the error-code
  // box, keeps the cache and does not call back.
  engine::IEnumerator CoFetchGameEvent(Callback callback = nullptr);
  // Starts CoFetchGameEvent on the global manager and returns at once.
  void FetchGameEvent(Callback callback = nullptr);
  // Sets the manager up for this server entry; a second call while one runs waits for it.
  engine::IEnumerator SetUp();
  bool IsSettingUp() const { return setuping; }

  // The cached event of that id whose range holds the server's current time (ends included).
  std::shared_ptr<GameEvent> GetGameEventActive(std::string_view eventId) const;

 private:
  engine::IEnumerator InnerSetUp();

  std::optional<CGameServer::Instant> _lastUpdateTime;  // none: never fetched or cleaned
  bool setuping = false;
};
