#include "lobby/events/CGameEventManager.h"

std::shared_ptr<GameEvent> CGameEventManager::GetGameEventActive(std::string_view eventId) const {
  CGameServer::Instant now = CGameServer::ServerNow();
  for (const auto& e : GameEventCache)
    if (e.gameEvent && e.gameEvent->EventId == eventId && e.start <= now && now <= e.end) return e.gameEvent;
  return nullptr;
}
