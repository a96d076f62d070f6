#include "lobby/events/CGameEventManager.h"

#include <chrono>

#include "core/app/CGlobalManager.h"
#include "net/CGameServer_GameEvent.h"
#include "ui/popups/CUI_Utility.h"

namespace {

constexpr std::chrono::minutes kReuseAge{2};
// The last millisecond of year 9999: far enough for "never ends", near enough that adding a time
// zone's offset to it cannot overflow.
constexpr CGameServer::Instant kNeverEnds = std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} + std::chrono::hours(23) +
                                            std::chrono::minutes(59) + std::chrono::seconds(59) + std::chrono::milliseconds(999);

std::vector<std::shared_ptr<GameEvent>> Events(const std::vector<CGameEventManager::Entry>& cache) {
  std::vector<std::shared_ptr<GameEvent>> out;
  out.reserve(cache.size());
  for (const auto& e : cache) out.push_back(e.gameEvent);
  return out;
}

}  // namespace

void CGameEventManager::CleanCache() {
  GameEventCache.clear();
  _lastUpdateTime.reset();
}

engine::IEnumerator CGameEventManager::CoFetchGameEvent(Callback callback) {
  const CGameServer::Instant now = CGameServer::DeviceNow();
  if (_lastUpdateTime && *_lastUpdateTime > now - kReuseAge) {
    if (callback) callback(Events(GameEventCache));
    co_return;
  }
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto fetch = server->GameEvent()->API_Fetch();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  co_yield fetch->Request();
  if (CUI_Utility* still = CGlobalManager::UIUtility()) still->DismissLoadingBox(box);
  if (fetch->isError() || !fetch->Respond) {
    if (CUI_Utility* still = CGlobalManager::UIUtility()) still->MessageBoxErrorCode(fetch->isError() ? fetch->err : CWebBase::ERROR_NETWORK);
    co_return;
  }
  GameEventCache.clear();
  std::vector<std::shared_ptr<GameEvent>> events;
  for (auto& e : *fetch->Respond) {
    auto event = std::make_shared<GameEvent>(std::move(e));
    // Both ends at the epoch: an event without an end.
    if (event->TimeStart.time_since_epoch().count() == 0 && event->TimeEnd.time_since_epoch().count() == 0)
      event->TimeEnd = kNeverEnds;
    GameEventCache.push_back({event->TimeStart, event->TimeEnd, event});
    events.push_back(std::move(event));
  }
  _lastUpdateTime = now;
  if (callback) callback(events);
}

void CGameEventManager::FetchGameEvent(Callback callback) {
  if (CGlobalManager* gm = CGlobalManager::Instance()) gm->StartCoroutine(CoFetchGameEvent(std::move(callback)));
}

engine::IEnumerator CGameEventManager::SetUp() {
  if (setuping) {
    while (setuping) co_yield nullptr;
    co_return;
  }
  setuping = true;
  engine::IEnumerator inner = InnerSetUp();
  co_yield StartCoroutine(std::move(inner));
  setuping = false;
}

engine::IEnumerator CGameEventManager::InnerSetUp() {
  // The events the set-up builds on; a fetch of the same entry is reused.
  co_yield CoFetchGameEvent();
}

std::shared_ptr<GameEvent> CGameEventManager::GetGameEventActive(std::string_view eventId) const {
  CGameServer::Instant now = CGameServer::ServerNow();
  for (const auto& e : GameEventCache)
    if (e.gameEvent && e.gameEvent->EventId == eventId && e.start <= now && now <= e.end) return e.gameEvent;
  return nullptr;
}
