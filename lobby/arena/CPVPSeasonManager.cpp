#include "lobby/arena/CPVPSeasonManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"

engine::IEnumerator CPVPSeasonManager::CSeasonCache::FetchAll() {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  auto request = server->PVPSeason()->API_FetchPVPSeason();
  co_yield request->Request();
  if (request->isError()) CLog::Warn("The PvP seasons could not be loaded: " + request->err, "PVP");
}
