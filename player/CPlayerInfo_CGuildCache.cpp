#include "player/CPlayerInfo_CGuildCache.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer_Guild.h"
#include "ui/popups/CUI_Utility.h"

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
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto request = server->Guild()->API_Fetch();
  engine::IEnumerator routine = request->Request(ids);
  co_yield CGlobalManager::Instance()->StartCoroutine(std::move(routine));
  if (ui) ui->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (ui) ui->MessageBoxErrorCode(request->err);
    co_return;
  }
  for (auto& guild : *request->Respond) Cache(std::make_shared<Guild>(std::move(guild)));
}
