/*
 * Loads the battle passes and tracks which PvP passes are the latest and the previous. FetchAll
 * requests the whole list and hands it to StorePasses, which caches the usable entries and lets
 * ChoosePvpPasses pick the two ids. Activity checks and the choice use the same time window, from
 * the start to the end of the grace time, both ends included.
 */
#include "lobby/arena/CBattlePassManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_BattlePass.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// The server time as the passes read it.
::BattlePass::Instant PassServerNow() { return CGameServer::ServerNow() - std::chrono::seconds(1); }

CUI_Utility* PassUi() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

}  // namespace

bool CBattlePassManager::BattlePassCache::IsActive(const std::string& battlePassId) {
  // Judged one second behind the server time, so a pass becomes active a second after its start.
  return IsActive(battlePassId, PassServerNow());
}

bool CBattlePassManager::BattlePassCache::IsActive(const std::string& battlePassId, ::BattlePass::Instant moment) {
  auto pass = Get(battlePassId, true);
  return pass && pass->TimeStart <= moment && moment <= pass->GraceTimeEnd;
}

engine::IEnumerator CBattlePassManager::BattlePassCache::Fetch(std::vector<std::string>) {
  // Single passes have no request of their own: only the whole list is fetched.
  CLog::Error("Fetching single battle passes is not supported", "BattlePass");
  // Makes the body a coroutine, as the return type requires, though it does no work.
  co_return;
}

engine::IEnumerator CBattlePassManager::BattlePassCache::FetchAll() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->BattlePass()->API_FetchBattlePass();
  std::optional<int32_t> box;
  if (CUI_Utility* ui = PassUi()) box = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  co_yield request->Request(std::nullopt);
  // The UI is looked up again because the request suspends this coroutine and the manager may be
  // gone by then. The loading box closes before any error box opens.
  if (CUI_Utility* ui = PassUi(); ui && box) ui->DismissLoadingBox(box);
  if (request->isError() || !request->Respond) {
    if (CUI_Utility* ui = PassUi()) ui->MessageBoxErrorCode(request->isError() ? request->err : "ERROR_UNKNOWN");
    // On failure the cache and both chosen ids stay as they were.
    co_return;
  }
  if (_manager) _manager->StorePasses(request->Respond->BattlePasses, PassServerNow());
}

// Finds the two latest starts in one pass, whatever the list order. Starts 10, 30, 20 go: latest
// 10; then latest 30 with previous 10; then previous 20. Of two passes sharing the latest start,
// the first met stays latest and the second becomes previous.
CBattlePassManager::PvpPassIds CBattlePassManager::ChoosePvpPasses(const std::vector<std::shared_ptr<Pass>>& passes,
                                                                    ::BattlePass::Instant moment) {
  PvpPassIds ids;
  auto latestStart = ::BattlePass::Instant::min(), previousStart = ::BattlePass::Instant::min();
  for (const auto& pass : passes) {
    if (!pass || pass->Type != ::BattlePass::BattlePassType::PvpPass) continue;
    if (!(pass->TimeStart <= moment && moment <= pass->GraceTimeEnd)) continue;
    const auto start = pass->TimeStart;
    if (start > latestStart) {
      // False for the first match, when both starts are still the minimum, so no empty id is moved
      // down.
      if (latestStart > previousStart) {
        ids.previous = ids.latest;
        previousStart = latestStart;
      }
      ids.latest = pass->BattlePassId;
      latestStart = start;
    } else if (start > previousStart) {
      ids.previous = pass->BattlePassId;
      previousStart = start;
    }
  }
  return ids;
}

void CBattlePassManager::StorePasses(const std::vector<Pass>& passes, ::BattlePass::Instant moment) {
  std::vector<std::shared_ptr<Pass>> stored;
  for (const auto& pass : passes) {
    if (pass.GraceTimeEnd < pass.TimeStart) {
      CLog::Warn("The battle pass " + pass.BattlePassId + " ends its redemption before it starts: skipped", "BattlePass");
      continue;
    }
    // The cache and the choice below share this one record.
    auto record = std::make_shared<Pass>(pass);
    Cache.Cache(record);
    stored.push_back(std::move(record));
  }
  // Chosen from this response alone, not from older cache entries; both ids are replaced even when
  // nothing qualifies.
  const PvpPassIds ids = ChoosePvpPasses(stored, moment);
  latestPvpPassId_ = ids.latest;
  previousPvpPassId_ = ids.previous;
}
