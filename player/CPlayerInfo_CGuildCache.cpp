/*
 * Loads guilds by id from the game server into the player's guild cache. One request covers the
 * whole id list, with a delayed loading box around the wait, and each guild received is moved into
 * an entry of its own. The cache object is created on first access and kept from then on.
 */
#include "player/CPlayerInfo_CGuildCache.h"

#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/CLog.h"
#include "net/CGameServer_Guild.h"

const std::shared_ptr<CPlayerInfo::CGuildCache>& CPlayerInfo::GuildCache() {
  if (!_GuildCache) _GuildCache = std::make_shared<CGuildCache>();
  return _GuildCache;
}

engine::IEnumerator CPlayerInfo::CGuildCache::FetchAll() {
  CLog::Error("The guild cache cannot fetch every guild", "CGuildCache");
  co_return;
}

engine::IEnumerator CPlayerInfo::CGuildCache::Fetch(std::vector<int64_t> ids) {
  CGameServer* server = CGlobalManager::GameServer();
  if (!server) co_return;
  IMessageBoxes* boxes = CGlobalManager::MessageBoxes();
  std::optional<int32_t> box = boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
  // Held in a local because its error and Respond are read after the coroutine resumes.
  auto request = server->Guild()->API_Fetch();
  engine::IEnumerator routine = request->Request(ids);
  co_yield CGlobalManager::Instance()->StartCoroutine(std::move(routine));
  // Dismissed ahead of the error check, so success and failure both close the box.
  if (boxes) boxes->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (boxes) boxes->TellErrorCode(request->err);
    co_return;
  }
  for (auto& guild : *request->Respond) Cache(std::make_shared<Guild>(std::move(guild)));
}
