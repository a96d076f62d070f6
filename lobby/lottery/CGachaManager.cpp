/*
 * Asks the game server for the lottery pools and the player's free-draw times, and answers from
 * the stored data whether a pool is open or its free draw is due. FetchAll puts the pools into the
 * cache and hands the daily maximum to the owning manager; FetchUserInfo replaces the time map.
 * Both ask for a loading box during the request and report a failure by its code. The overloads
 * that take a time hold the logic; the others pass the server's current time.
 */
#include "lobby/lottery/CGachaManager.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/crypto/CTime.h"
#include "net/CGameServer_Gacha.h"
#include "ui/popups/CUI_Utility.h"


namespace {

// The loading box's destructor calls this too, when the global manager may already be gone, hence
// the test.
CUI_Utility* GachaUi() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

// A delayed loading box while a request is out.
struct GachaLoadingBox {
  std::optional<int32_t> id;
  GachaLoadingBox() {
    if (CUI_Utility* ui = GachaUi()) id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }
  ~GachaLoadingBox() {
    if (CUI_Utility* ui = GachaUi(); ui && id) ui->DismissLoadingBox(id);
  }
};

void ShowGachaError(const std::string& code) {
  if (CUI_Utility* ui = GachaUi()) ui->MessageBoxErrorCode(code);
}

// The pool's interval as instants: the record keeps device-local date-times.
CGameServer::Instant ToInstant(const CTime::LocalDateTime& local) {
  // The two extremes pass through unchanged, because subtracting an offset from them could
  // overflow.
  if (local == CTime::LocalDateTime::min()) return CGameServer::Instant::min();
  if (local == CTime::LocalDateTime::max()) return CGameServer::Instant::max();
  // The local reading stands in for UTC when the offset is looked up. At two hours ahead, 12:00
  // local becomes 10:00 UTC.
  const int64_t guess = local.time_since_epoch().count();
  return CGameServer::Instant(local.time_since_epoch() - CTime::LocalOffsetAt(guess));
}

}  // namespace

engine::IEnumerator CGachaManager::GachaCache::FetchAll() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->Gacha()->API_GachaInfo();
  if (gachaManager) ++gachaManager->poolFetches_;
  {
    // The inner block ends the box's life before an error message can open.
    GachaLoadingBox box;
    co_yield request->Request();
  }
  // A reply without an error but also without a body counts as failed.
  if (request->isError() || !request->Respond) {
    ShowGachaError(request->isError() ? request->err : std::string("ERROR_UNKNOWN"));
    co_return;
  }
  for (const GachaData& pool : request->Respond->gachaList) Cache(std::make_shared<GachaData>(pool));
  if (gachaManager) gachaManager->MaxDailyGacha(request->Respond->maxDailyGacha);
}

engine::IEnumerator CGachaManager::GachaCache::Fetch(std::vector<std::string>) {
  CLog::Error("Fetching lottery pools by id is not supported", "Lottery");
  co_return;
}

bool CGachaManager::IsActive(const std::string& poolId) { return IsActive(poolId, CGameServer::ServerNow()); }

bool CGachaManager::IsActive(const std::string& poolId, Instant serverNow) {
  auto pool = cache.Get(poolId, true);
  return pool && ToInstant(pool->GetTimeStart()) <= serverNow && serverNow <= ToInstant(pool->GetTimeEnd());
}

engine::IEnumerator CGachaManager::FetchUserInfo() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->Gacha()->API_GachaUserInfo();
  {
    GachaLoadingBox box;
    co_yield request->Request();
  }
  if (request->isError()) {
    ShowGachaError(request->err);
    co_return;
  }
  // Built aside and moved in whole, so a pool missing from the reply loses its old time.
  std::unordered_map<std::string, Instant> times;
  for (const auto& [poolId, at] : request->gachaUserInfo) times[poolId] = at.UtcDateTime;
  gachaUserInfo_ = std::move(times);
}

bool CGachaManager::IsTodayFree(const std::string& poolId) const {
  return IsTodayFree(poolId, CGameServer::ServerNow());
}

bool CGachaManager::IsTodayFree(const std::string& poolId, Instant serverNow) const {
  if (poolId != "gpUnit" && poolId != "gpWeapon") return false;
  // Until the times are first loaded, the draw counts as free; so does a pool with no recorded
  // time.
  if (!gachaUserInfo_) return true;
  auto it = gachaUserInfo_->find(poolId);
  if (it == gachaUserInfo_->end()) return true;
  const CGameServer::TimeZone& zone = CGameServer::GetServerTimeZone();
  const auto local = zone.ToLocal(serverNow);
  const auto midnight = std::chrono::floor<std::chrono::days>(local);
  const auto startLocal = std::chrono::local_time<std::chrono::milliseconds>(midnight);
  // The offset is taken at midnight, not now, as a clock change may lie between. Eight hours
  // ahead, Monday 20:00 UTC is Tuesday 04:00, so the day began at Monday 16:00 UTC: a last draw at
  // 15:59 leaves today's free, one at 16:00 does not.
  const Instant start = Instant(startLocal.time_since_epoch() - zone.OffsetAtLocal(startLocal));
  return it->second < start;
}
