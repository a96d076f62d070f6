#pragma once
// The server's game events, cached with their time ranges. A fetch younger than 2 minutes (device
// clock) is reused; the title clears the cache on every server entry so the first fetch is fresh.
// The set-up also gathers the event hub's pages (from the game settings, then from the server's
// events) and makes each page's notification source, which the lobby's event badge asks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unordered_map>

#include "core/cache/IntervalDataCache.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/events/IEventPageEventNotificationSource.h"
#include "lobby/events/IEventPageEventProvider.h"
#include "net/CGameServer.h"
#include "net/GameEvent.h"

class CGameEventManager : public engine::MonoBehaviour {
 public:
  using Callback = std::function<void(const std::vector<std::shared_ptr<GameEvent>>&)>;
  using EventCache = IntervalDataCache<GameEvent, std::string>;

  // The cache: one event per id, indexed by its time range; its walk follows the order the events
  // were added, a later event of an id replacing the earlier one and moving to the end.
  EventCache& GameEventCache() { return _gameEventCache; }
  const EventCache& GameEventCache() const { return _gameEventCache; }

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
  bool IsSettingUp() const { return setUpTask_ && !setUpTask_.IsDone(); }

  // The cached event of that id whose range holds the server's current time (ends included).
  std::shared_ptr<GameEvent> GetGameEventActive(std::string_view eventId) const;
  // Every cached event whose range holds that instant (ends included), in the range index's order.
  std::vector<std::shared_ptr<GameEvent>> GetGameEventActive(CGameServer::Instant at) const;
  // Whether the cached event of that id runs now; false when no event has that id.
  bool IsGameEventActive(std::string_view eventId) const;
  // The first cached event, in cache order, that runs now and satisfies the predicate.
  std::shared_ptr<GameEvent> GetGameEvent_FirstOrDef(const std::function<bool(const GameEvent&)>& predicate) const;

  // Fetches the events (reusing a young fetch) and rebuilds the page list, highest priority first
  // (ties keep the settings' pages first, then the server's); the sources of open pages set
  // themselves up again.
  engine::IEnumerator RefreshData();
  // The pages of the last refresh.
  const std::vector<std::shared_ptr<EventPageEvent>>& GetEventPageEvents() const { return _eventPageEvents; }
  // Those of them open now.
  std::vector<std::shared_ptr<EventPageEvent>> GetActiveEventPageEvents() const;
  // Whether an open page's source reports something to collect; false before the sources exist.
  bool HasEventPageNotification() const;
  // The notification source of a page id; null when it has none.
  IEventPageEventNotificationSource* NotificationSourceOf(const std::string& pageId) const;

  // The set-up's steps: the registry of source kinds and a refresh; then the sources.
  engine::IEnumerator Init();
  engine::IEnumerator InitEventPageNotificationSource();

  using SourceFactory = std::unique_ptr<IEventPageEventNotificationSource> (*)();
  // The source kinds by class name.
  static const std::vector<std::pair<const char*, SourceFactory>>& NotificationSourceKinds();

 private:
  engine::IEnumerator InnerSetUp();

  std::vector<std::unique_ptr<IEventPageEventProvider>> _eventPageEventProviders;
  std::unordered_map<std::string, SourceFactory> _eventPageEventNotificationSourceTypes;
  // Null: the page has no source.
  std::unordered_map<std::string, std::shared_ptr<IEventPageEventNotificationSource>> _eventPageEventNotificationSourceMap;
  bool _notificationSourceInited = false;
  std::vector<std::shared_ptr<EventPageEvent>> _eventPageEvents;

  EventCache _gameEventCache;
  engine::Coroutine setUpTask_;
};
