/*
 * Fetches the server's game events into a cache of time windows, and builds from the providers'
 * answers the ordered list of event pages with their notification sources. SetUp runs the whole
 * chain: fetch, providers, page list, then sources. The sources are made only in the last step, so
 * RefreshData leaves them alone until a flag says that step is done. The age of a fetch is
 * measured on the device clock, while the queries by event id or predicate compare the windows
 * with the server clock.
 */
#include "lobby/events/CGameEventManager.h"

#include <chrono>

#include <exception>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "lobby/events/GameServerEventProvider.h"
#include "lobby/events/GameSettingEventProvider.h"
#include "lobby/events/pages/EventDutiesNotificationSource.h"
#include "lobby/events/pages/EventPhotosNotificationSource.h"
#include "lobby/events/pages/EventReferralNotificationSource.h"
#include "net/CGameServer_GameEvent.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// A fetch exactly this old is no longer reused, since the comparison below is strict.
constexpr std::chrono::minutes kReuseAge{2};
// The last millisecond of year 9999: far enough for "never ends", near enough that adding a time
// zone's offset to it cannot overflow.
constexpr CGameServer::Instant kNeverEnds = std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} + std::chrono::hours(23) +
                                            std::chrono::minutes(59) + std::chrono::seconds(59) + std::chrono::milliseconds(999);

}  // namespace

void CGameEventManager::CleanCache() { _gameEventCache.Clear(); }

// The callback gets the events after a successful fetch or when the cache is reused. Without a
// server, or after an error, it is not called at all, so callers must not wait for it.
engine::IEnumerator CGameEventManager::CoFetchGameEvent(Callback callback) {
  // Taken before the request, so the time spent waiting for the reply counts towards the age of
  // the data.
  const CGameServer::Instant now = CGameServer::DeviceNow();
  if (_gameEventCache.LastUpdateTime() > now - kReuseAge) {
    if (callback) callback(_gameEventCache.GetAll());
    co_return;
  }
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto fetch = server->GameEvent()->API_Fetch();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  co_yield fetch->Request();
  // The UI manager is looked up again after the wait, because it may have gone in the meantime.
  if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(box);
  // On failure the cache and its time stay as they were, so the old events remain usable and the
  // next call asks again.
  if (fetch->isError() || !fetch->Respond) {
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->MessageBoxErrorCode(fetch->isError() ? fetch->err : CWebBase::ERROR_NETWORK);
    co_return;
  }
  _gameEventCache.Clear();
  std::vector<std::shared_ptr<GameEvent>> events;
  for (auto& e : *fetch->Respond) {
    auto event = std::make_shared<GameEvent>(std::move(e));
    // Both ends at the epoch: an event without an end.
    if (event->TimeStart.time_since_epoch().count() == 0 && event->TimeEnd.time_since_epoch().count() == 0)
      event->TimeEnd = kNeverEnds;
    // Added only once the end is settled, because the queries below go by the from and to of the
    // cache's entries.
    _gameEventCache.Add(event);
    events.push_back(std::move(event));
  }
  _gameEventCache.LastUpdateTime(now);
  if (callback) callback(events);
}

// Starts the fetch and returns at once. Without a global manager nothing runs, and the callback is
// dropped.
void CGameEventManager::FetchGameEvent(Callback callback) {
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->StartCoroutine(CoFetchGameEvent(std::move(callback)));
}

// A call during a running set-up waits for that one to finish instead of starting a second.
engine::IEnumerator CGameEventManager::SetUp() {
  if (IsSettingUp()) {
    while (IsSettingUp()) co_yield nullptr;
    co_return;
  }
  // The set-up runs as a task of its own: one stopped or ended on the way counts as ended, so
  // callers waiting above never wait for ever.
  engine::IEnumerator inner = InnerSetUp();
  setUpTask_ = StartCoroutine(std::move(inner));
  co_yield setUpTask_;
}

engine::IEnumerator CGameEventManager::InnerSetUp() {
  // The events the set-up builds on; a fetch of the same entry is reused.
  co_yield CoFetchGameEvent();
  _eventPageEventProviders.clear();
  _eventPageEventProviders.push_back(std::make_unique<GameSettingEventProvider>());
  _eventPageEventProviders.push_back(std::make_unique<GameServerEventProvider>(*this));
  // All providers are initialised before the first one sets up.
  for (const auto& provider : _eventPageEventProviders) provider->Init();
  for (size_t i = 0; i < _eventPageEventProviders.size(); ++i) {
    engine::IEnumerator providerSetUp = _eventPageEventProviders[i]->SetUp();
    co_yield std::move(providerSetUp);
  }
  engine::IEnumerator init = Init();
  co_yield std::move(init);
  engine::IEnumerator sources = InitEventPageNotificationSource();
  co_yield std::move(sources);
}

// The names are the keys that a page's notificationSource is matched against, so a new kind of
// source must be listed here under exactly the name the pages use.
const std::vector<std::pair<const char*, CGameEventManager::SourceFactory>>& CGameEventManager::NotificationSourceKinds() {
  static const std::vector<std::pair<const char*, SourceFactory>> kinds = {
      {"EventReferralNotificationSource", [] { return std::unique_ptr<IEventPageEventNotificationSource>(new EventReferralNotificationSource); }},
      {"EventPhotosNotificationSource", [] { return std::unique_ptr<IEventPageEventNotificationSource>(new EventPhotosNotificationSource); }},
      {"EventDutiesNotificationSource", [] { return std::unique_ptr<IEventPageEventNotificationSource>(new EventDutiesNotificationSource); }},
  };
  return kinds;
}

engine::IEnumerator CGameEventManager::Init() {
  // The kinds have to be registered before the sources are made, which InnerSetUp does after this.
  for (const auto& [name, make] : NotificationSourceKinds()) _eventPageEventNotificationSourceTypes[name] = make;
  engine::IEnumerator refresh = RefreshData();
  co_yield std::move(refresh);
}

engine::IEnumerator CGameEventManager::RefreshData() {
  co_yield CoFetchGameEvent();
  std::vector<std::shared_ptr<EventPageEvent>> pages;
  for (const auto& provider : _eventPageEventProviders) {
    const auto& given = provider->GetAllEventInfos();
    pages.insert(pages.end(), given.begin(), given.end());
  }
  // Higher priority comes first, and equal ones keep the providers' order: a setting event and a
  // server event both at 5 stay in that order, ahead of one at 1.
  std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a->priority > b->priority; });
  _eventPageEvents = std::move(pages);
  if (!_notificationSourceInited) co_return;
  // A copy: a source's set-up may refresh the list again.
  const std::vector<std::shared_ptr<EventPageEvent>> current = _eventPageEvents;
  for (const auto& page : current) {
    if (!page->IsActive()) continue;
    auto it = _eventPageEventNotificationSourceMap.find(page->id);
    if (it == _eventPageEventNotificationSourceMap.end() || !it->second) continue;
    // Holding the source here keeps it alive across the wait, even if its entry in the map is
    // replaced meanwhile.
    std::shared_ptr<IEventPageEventNotificationSource> source = it->second;
    engine::IEnumerator setup = source->Setup(*this, page);
    co_yield std::move(setup);
  }
}

engine::IEnumerator CGameEventManager::InitEventPageNotificationSource() {
  // A copy, because the list may be replaced while a source is setting up.
  const std::vector<std::shared_ptr<EventPageEvent>> pages = _eventPageEvents;
  for (const auto& page : pages) {
    auto kind = _eventPageEventNotificationSourceTypes.find(page->notificationSource);
    if (page->notificationSource.empty() || kind == _eventPageEventNotificationSourceTypes.end()) {
      // A null entry marks a page without a source, and the readers below take it as nothing to
      // notify.
      _eventPageEventNotificationSourceMap[page->id] = nullptr;
      continue;
    }
    std::shared_ptr<IEventPageEventNotificationSource> source;
    // One source that throws while being made or initialised is logged and costs only its own page
    // the notification; the loop goes on with the rest.
    try {
      source = kind->second();
      _eventPageEventNotificationSourceMap[page->id] = source;
      source->Init(*this, page);
    } catch (const std::exception& e) {
      CLog::L(CLog::LogLevel::Exception, std::string("The notification source of ") + page->id + " failed: " + e.what(), "GameEvent");
      _eventPageEventNotificationSourceMap[page->id] = nullptr;
    }
    // A source that was made still sets up, even when its Init failed.
    if (!source) continue;
    engine::IEnumerator preSetUp = source->PreSetUp(*this, page);
    co_yield std::move(preSetUp);
    engine::IEnumerator setup = source->Setup(*this, page);
    co_yield std::move(setup);
  }
  // Set last, so that a refresh during the loop does not set up sources that are still being
  // prepared.
  _notificationSourceInited = true;
}

std::vector<std::shared_ptr<EventPageEvent>> CGameEventManager::GetActiveEventPageEvents() const {
  std::vector<std::shared_ptr<EventPageEvent>> out;
  for (const auto& page : _eventPageEvents)
    if (page->IsActive()) out.push_back(page);
  return out;
}

// The map keeps ownership, so the pointer is for immediate use and not for keeping across a
// set-up.
IEventPageEventNotificationSource* CGameEventManager::NotificationSourceOf(const std::string& pageId) const {
  auto it = _eventPageEventNotificationSourceMap.find(pageId);
  return it == _eventPageEventNotificationSourceMap.end() ? nullptr : it->second.get();
}

bool CGameEventManager::HasEventPageNotification() const {
  for (const auto& page : _eventPageEvents) {
    if (!page->IsActive()) continue;
    // Inactive pages were skipped above, so a source with something to tell does not count while
    // its page is inactive.
    if (IEventPageEventNotificationSource* source = NotificationSourceOf(page->id); source && source->HasNotification()) return true;
  }
  return false;
}

std::vector<std::shared_ptr<GameEvent>> CGameEventManager::GetGameEventActive(CGameServer::Instant at) const {
  return _gameEventCache.Query(at);
}

bool CGameEventManager::IsGameEventActive(std::string_view eventId) const {
  const CGameServer::Instant now = CGameServer::ServerNow();
  // The first entry with this id settles the answer, and both ends of its window count as active.
  for (const auto& [from, to, event] : _gameEventCache.GetEnumerator())
    if (event && event->EventId == eventId) return from <= now && now <= to;
  return false;
}

std::shared_ptr<GameEvent> CGameEventManager::GetGameEvent_FirstOrDef(
    const std::function<bool(const GameEvent&)>& predicate) const {
  const CGameServer::Instant now = CGameServer::ServerNow();
  // An empty predicate accepts any event, so the result is then the first one active now.
  for (const auto& [from, to, event] : _gameEventCache.GetEnumerator())
    if (event && from <= now && now <= to && (!predicate || predicate(*event))) return event;
  return nullptr;
}

std::shared_ptr<GameEvent> CGameEventManager::GetGameEventActive(std::string_view eventId) const {
  const CGameServer::Instant now = CGameServer::ServerNow();
  // Goes on past an entry whose window is closed, so a later one with the same id can still be
  // found.
  for (const auto& [from, to, event] : _gameEventCache.GetEnumerator())
    if (event && event->EventId == eventId && from <= now && now <= to) return event;
  return nullptr;
}
