#include "lobby/events/CGameEventManager.h"

#include "core/app/CGlobalManager.h"
#include "net/CGameServer_GameEvent.h"

engine::IEnumerator CGameEventManager::FetchAll() {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto fetch = server->GameEvent()->API_Fetch();
  co_yield StartCoroutine(fetch->Request());
  if (fetch->isError() || !fetch->Respond) co_return;
  GameEventCache.clear();
  for (auto& e : *fetch->Respond) {
    auto event = std::make_shared<GameEvent>(std::move(e));
    GameEventCache.push_back({event->TimeStart, event->TimeEnd, event});
  }
}

std::shared_ptr<GameEvent> CGameEventManager::GetGameEventActive(std::string_view eventId) const {
  CGameServer::Instant now = CGameServer::ServerNow();
  for (const auto& e : GameEventCache)
    if (e.gameEvent && e.gameEvent->EventId == eventId && e.start <= now && now <= e.end) return e.gameEvent;
  return nullptr;
}
