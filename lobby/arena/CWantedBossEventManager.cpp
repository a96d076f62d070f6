#include "lobby/arena/CWantedBossEventManager.h"

#include "net/WantedBoss.h"

void CWantedBossEventManager::ClearCache() {
  WantedBossEvents.clear();
  Leaderboards.clear();
}
