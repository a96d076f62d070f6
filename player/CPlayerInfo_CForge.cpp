/*
 * Turns saved or server-sent forge requests into timed objects, keeps them in a map by id, and
 * answers from that map and three sets of summaries whether a recipe was forged, is being forged
 * or can be forged. Experience, extra slots and the local counter come from the save record
 * instead, and read as zero where there is none. The operations check against the same cache, then
 * wait on one server request and copy its error and reply into themselves; they don't touch the
 * cache, so a finished redeem still shows there until RemoveCachedForgeRequest or a clear.
 */
#include "player/CPlayerInfo_CForge.h"

#include <cmath>

#include "core/tasks/CB_Coroutine.h"
#include "data/CRecipeData.h"
#include "engine/base/Random.h"
#include "net/CGameServer.h"
#include "net/CGameServer_CForge.h"
#include "core/app/CGlobalManager.h"

using PForge = CPlayerInfo::CForge;

namespace {

// Null while there is no game server; the operations turn that into ERROR_FORGE_NOT_AVAILABLE.
CGameServer::CForge* ForgeApi() {
  CGameServer* server = CGlobalManager::GameServer();
  return server ? server->Forge() : nullptr;
}

}  // namespace

const char* PForge::WireText(EForgeType type) {
  switch (type) {
    case EForgeType::TOP:
      return FORGE_TOP;
    case EForgeType::PREMIUM:
      return FORGE_PREMIUM;
    default:
      return FORGE_NORMAL;
  }
}

// The match is exact and case-sensitive: "prem" gives PREMIUM, "Prem" gives none.
std::optional<PForge::EForgeType> PForge::ParseWireText(std::string_view text) {
  if (text == FORGE_NORMAL) return EForgeType::NORMAL;
  if (text == FORGE_PREMIUM) return EForgeType::PREMIUM;
  if (text == FORGE_TOP) return EForgeType::TOP;
  return std::nullopt;
}

// ---- requests ----

bool PForge::ForgeRequest::IsEnded() const { return TimeEnd() >= CGameServer::ServerTime(); }

// The times count milliseconds, so 61000 left is about 1.017 minutes, times 3 is 3.05, and rounds
// up to 4 bars. Rounding goes toward zero past the end: one millisecond late still gives 0, ten
// minutes late gives -30.
int32_t PForge::ForgeRequest::SkipMagicBarCount() const {
  const auto remaining = TimeEnd() - CGameServer::ServerTime();
  const float minutes = static_cast<float>(static_cast<double>(remaining.count()) / 60000.0);
  return static_cast<int32_t>(std::ceil(3.0f * minutes));
}

std::shared_ptr<PForge::ForgeRequestConcrete> PForge::ForgeRequestConcrete::FromSavedItem(const SavedRequest& saved) {
  auto r = std::make_shared<ForgeRequestConcrete>();
  r->_ForgeRequestId = saved.ForgeRequestId;
  r->RecipeId = saved.RecipeId;
  // An unknown type text becomes NORMAL, so a request is never dropped for its type.
  r->ForgeType = ParseWireText(saved.ForgeType).value_or(EForgeType::NORMAL);
  try {
    r->TimeStart = CTime::DateTimeParseFromJsTime(std::string_view(saved.TimeStart));
  } catch (const std::exception&) {
    // Beyond the representable years: the request reads as started at the earliest time.
    r->TimeStart = CTime::MinValue;
  }
  r->TimeNeed = CTime::TimeSpanParseFromJsTime(std::string_view(saved.TimeNeed));
  r->WeaponQuality = static_cast<EWeaponQuality>(saved.Quality);
  r->WeaponInvId = saved.WeaponInvId;
  return r;
}

PForge::SavedRequest PForge::ForgeRequestConcrete::ToSavedItem() const {
  SavedRequest s;
  s.ForgeRequestId = _ForgeRequestId;
  s.RecipeId = RecipeId;
  switch (ForgeType) {
    case EForgeType::NORMAL:
    case EForgeType::PREMIUM:
    case EForgeType::TOP:
      s.ForgeType = WireText(ForgeType);
      break;
  }
  // TimeStart is local time while the saved text is UTC milliseconds, so the local offset is taken
  // off again. At an offset of one hour (3600000), a local count of 3600000 is saved as "0".
  s.TimeStart = std::to_string(TimeStart.time_since_epoch().count() -
                               CTime::LocalOffsetAt(TimeStart.time_since_epoch().count()).count());
  s.TimeNeed = std::to_string(TimeNeed.count());
  s.Quality = static_cast<int32_t>(WeaponQuality);
  s.WeaponInvId = WeaponInvId;
  return s;
}

int32_t PForge::ForgeSummary::GetWeaponQualityCount(EWeaponQuality quality) const {
  switch (quality) {
    case EWeaponQuality::NORMAL:
      return Quality1;
    case EWeaponQuality::GOOD:
      return Quality2;
    case EWeaponQuality::GREAT:
      return Quality3;
    case EWeaponQuality::PREFECT:
      return Quality4;
    default:
      return Quality0;
  }
}

// ---- cache ----

void PForge::SummaryMaps::Put(const ForgeSummary& s) {
  // Both maps share one copy of the summary. A later summary of another recipe with the same
  // product takes over the product entry only; the earlier recipe keeps its own.
  auto shared = std::make_shared<ForgeSummary>(s);
  byRecipe[s.RecipeId] = shared;
  byProduct[s.Product] = shared;
}

void PForge::ClearCache() {
  _forgeRequestCache.clear();
  _all.Clear();
  _daily.Clear();
  _weekly.Clear();
}

// With the times back at the maximum, GetAllHistory treats no period as passed until
// CacheForgeTime sets real limits.
void PForge::OnReset() {
  ClearCache();
  inventoryCacheTime = inventoryNextDayTime = inventoryNextWeekTime = kTimeMax;
}

// Fixes the limits against which GetAllHistory later judges the daily and weekly summaries.
void PForge::CacheForgeTime() {
  inventoryCacheTime = CGameServer::ServerTime();
  inventoryNextDayTime = CGameServer::ServerNextGameDay();
  inventoryNextWeekTime = CGameServer::ServerNextGameWeek();
}

void PForge::CacheForgeSummary(const ForgeSummary& summary) { _all.Put(summary); }
void PForge::CacheForgeSummaryDaily(const ForgeSummary& summary) { _daily.Put(summary); }
void PForge::CacheForgeSummaryWeekly(const ForgeSummary& summary) { _weekly.Put(summary); }
void PForge::ClearForgeSummaryDailyCache() { _daily.Clear(); }
void PForge::ClearForgeSummaryWeeklyCache() { _weekly.Clear(); }

void PForge::CacheForgeRequest(const SavedRequest& saved) {
  // A known id gets a new object; pointers handed out earlier keep showing the old values.
  _forgeRequestCache[saved.ForgeRequestId] = ForgeRequestConcrete::FromSavedItem(saved);
}

void PForge::RemoveCachedForgeRequest(std::string_view requestId) {
  // The lookup accepts a string_view without building a string, and erasing goes through the
  // iterator found. An unknown id changes nothing.
  if (auto it = _forgeRequestCache.find(requestId); it != _forgeRequestCache.end()) _forgeRequestCache.erase(it);
}

// ---- queries ----

PForge::RequestPtr PForge::GetForgeRequest(std::string_view requestId) const {
  auto it = _forgeRequestCache.find(requestId);
  return it == _forgeRequestCache.end() ? nullptr : it->second;
}

std::vector<PForge::RequestPtr> PForge::GetAllForgeRequest() const {
  std::vector<RequestPtr> out;
  out.reserve(_forgeRequestCache.size());
  // The order is that of the id texts, not of time or number: "10" comes before "2".
  for (const auto& [id, r] : _forgeRequestCache) out.push_back(r);
  return out;
}

std::vector<PForge::SummaryPtr> PForge::GetAllHistory(CInventory::EInventoryType period) const {
  const SummaryMaps* maps = &_all;
  if (period == CInventory::EInventoryType::DAILY) {
    // The limit itself already belongs to the next day, so the summaries read empty from that very
    // moment, even though they are still stored.
    if (CGameServer::ServerTime() >= inventoryNextDayTime) return {};
    maps = &_daily;
  } else if (period == CInventory::EInventoryType::WEEKLY) {
    if (CGameServer::ServerTime() >= inventoryNextWeekTime) return {};
    maps = &_weekly;
  }
  std::vector<SummaryPtr> out;
  for (const auto& [id, s] : maps->byRecipe) out.push_back(s);
  return out;
}

bool PForge::ProductHistoryExist(std::string_view productId) const { return _all.byProduct.contains(productId); }
bool PForge::RecipeHistoryExist(std::string_view recipeId) const { return _all.byRecipe.contains(recipeId); }

// A request past its end still counts here as long as it is cached.
bool PForge::RecipeForgingExist(std::string_view recipeId) const {
  for (const auto& [id, r] : _forgeRequestCache)
    if (r->RecipeId == recipeId) return true;
  return false;
}

bool PForge::RecipeHistoryExistQuality(std::string_view recipeId, EWeaponQuality quality) const {
  auto it = _all.byRecipe.find(recipeId);
  return it != _all.byRecipe.end() && it->second->GetWeaponQualityCount(quality) > 0;
}

int32_t PForge::ForgeExp() const {
  auto record = GetRawData();
  return record ? record->ForgeExp : 0;
}

int32_t PForge::ForgeLevel() const { return CPlayerInfo::GetForgeLevelFromTotalExp(ForgeExp()); }

int32_t PForge::MaxForgeRequest() const {
  auto record = GetRawData();
  // The division drops the remainder, so every second level adds a slot: level 5 with one extra
  // slot gives 3 + 2 + 1 = 6.
  return 3 + ForgeLevel() / 2 + (record ? record->AdditionalForgeSlot : 0);
}

int32_t PForge::AddableForgeSlot() const {
  auto record = GetRawData();
  return 4 - (record ? record->AdditionalForgeSlot : 0);
}

bool PForge::ForgeRequestable(const CRecipeData& recipe, int32_t count) const {
  if (ForgeLevel() < recipe.m_furnaceLevel) return false;
  // Finished requests that are still cached occupy slots too.
  if (int64_t{count} + static_cast<int64_t>(_forgeRequestCache.size()) > MaxForgeRequest()) return false;
  const CInventory* inventory = PlayerInfo ? PlayerInfo->Inventory().get() : &CPlayerInfo::CurrentInventory();
  auto coin = inventory->GetCoin();
  // The product is formed in 64 bits: 50000 requests at 50000 coins need 2500000000, which would
  // overflow 32 bits. A missing coin item counts as 0 coins.
  if ((coin ? int64_t{coin->Quantity} : 0) < int64_t{count} * recipe.m_coin) return false;
  for (const auto& material : recipe.m_material) {
    auto item = inventory->GetAItemByItemId(material.Item, CInventory::EItemType::item, CInventory::EInventoryType::REGULAR);
    if (!item || int64_t{item->Quantity} < int64_t{count} * material.Quantity) return false;
  }
  return true;
}

void PForge::InvokeOnForgeLevelUp(int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots) {
  if (OnForgeLevelUp.HasSubscribers()) OnForgeLevelUp.Invoke(prevLevel, newLevel, prevSlots, newSlots);
}

// ---- operations ----

std::shared_ptr<PForge::COperation_Forge> PForge::Forge() {
  // Each call makes a fresh operation, so the results of two runs don't mix. It holds only a plain
  // pointer to the player info, which must outlive it.
  auto op = std::make_shared<COperation_Forge>();
  op->PlayerInfo = PlayerInfo;
  return op;
}
std::shared_ptr<PForge::COperation_RedeemForge> PForge::RedeemForge() {
  auto op = std::make_shared<COperation_RedeemForge>();
  op->PlayerInfo = PlayerInfo;
  return op;
}
std::shared_ptr<PForge::COperation_RedeemForgeMultiple> PForge::RedeemForgeMultiple() {
  auto op = std::make_shared<COperation_RedeemForgeMultiple>();
  op->PlayerInfo = PlayerInfo;
  return op;
}

// The recipe is taken by value so that the coroutine keeps it alive while it is suspended.
engine::IEnumerator PForge::COperation_Forge::Forge(std::shared_ptr<CRecipeData> recipe, int32_t count, EForgeType type) {
  if (!recipe || !PlayerInfo) {
    err = ERROR_FORGE_NOT_AVAILABLE;
    co_return;
  }
  if (PlayerInfo->Forge()->ForgeLevel() < recipe->m_furnaceLevel) {
    err = ERROR_FORGE_LEVEL_NOT_AVAILABLE;
    co_return;
  }
  CGameServer::CForge* api = ForgeApi();
  if (!api) {
    err = ERROR_FORGE_NOT_AVAILABLE;
    co_return;
  }
  auto request = api->API_Forge();
  co_yield CB_Coroutine::StartNewCoroutine(request->Request(recipe->m_id.str(), count, WireText(type)));
  err = request->err;
  // Result is set only if a reply is there, so callers must test it before reading.
  if (request->Respond) Result = RespondType{request->Respond->requestIds};
}

namespace {

PForge::RedeemRespond FromWire(const CGameServer::CForge::CAPI_Redeem::APIRespond& r) {
  PForge::RedeemRespond out;
  out.weaponInvId = r.weaponInvId;
  for (const auto& e : r.gainForgeExp) out.gainForgeExp.push_back({e.eventName, e.exp});
  return out;
}

}  // namespace

engine::IEnumerator PForge::COperation_RedeemForge::RedeemForge(std::string requestId) {
  auto forge = PlayerInfo ? PlayerInfo->Forge() : nullptr;
  auto cached = forge ? forge->GetForgeRequest(requestId) : nullptr;
  // Having no player info or forge part ends in this same error, as nothing can be looked up.
  if (!cached) {
    err = ERROR_FORGE_COLLECTED;
    co_return;
  }
  // IsEnded is true while the request runs, so this refuses running ones, including one whose end
  // is exactly the server time.
  if (cached->IsEnded()) {
    err = ERROR_FORGE_NOT_COMPLETE;
    co_return;
  }
  CGameServer::CForge* api = ForgeApi();
  if (!api) {
    err = ERROR_FORGE_NOT_AVAILABLE;
    co_return;
  }
  auto request = api->API_Redeem();
  co_yield CB_Coroutine::StartNewCoroutine(request->Request(requestId));
  err = request->err;
  if (request->Respond) Result = FromWire(*request->Respond);
}

engine::IEnumerator PForge::COperation_RedeemForgeMultiple::RedeemForgeMultiple(std::vector<std::string> requestIds) {
  auto forge = PlayerInfo ? PlayerInfo->Forge() : nullptr;
  // Emptied first so that a second run of the same operation doesn't send the earlier ids again.
  Sent.clear();
  for (const auto& id : requestIds) {
    auto cached = forge ? forge->GetForgeRequest(id) : nullptr;
    // Unknown and still running ids are left out without an error; the caller finds out by
    // comparing Sent with its own list.
    if (cached && !cached->IsEnded()) Sent.push_back(id);
  }
  CGameServer::CForge* api = ForgeApi();
  if (!api) {
    err = ERROR_FORGE_NOT_AVAILABLE;
    co_return;
  }
  auto request = api->API_RedeemMultiple();
  co_yield CB_Coroutine::StartNewCoroutine(request->Request(Sent));
  err = request->err;
  if (request->Respond) {
    std::vector<RedeemRespond> out;
    for (const auto& r : request->Respond->result) out.push_back(FromWire(r));
    Result = std::move(out);
  }
}

// ---- local draws and requests ----

PForge::EWeaponQuality PForge::QualityForRoll(EForgeType type, int32_t roll) {
  // Each row holds the highest roll for the qualities 0 to 4, and the first limit not below the
  // roll wins. A NORMAL roll of 41 passes 10 and 40 and stops at 65, which is GOOD. The limits
  // must rise along a row. The leading 0 in the PREMIUM and TOP rows means that rolls from 1 up
  // never give POOR.
  static constexpr int32_t kThresholds[3][5] = {{10, 40, 65, 85, 100}, {0, 25, 55, 80, 100}, {0, 10, 30, 55, 100}};
  const int32_t row = type == EForgeType::TOP ? 2 : type == EForgeType::PREMIUM ? 1 : 0;
  for (int32_t q = 0; q < 5; ++q)
    if (kThresholds[row][q] >= roll) return static_cast<EWeaponQuality>(q);
  // Reached only by rolls above 100.
  return EWeaponQuality::PREFECT;
}

// The upper bound is exclusive, so 101 makes 100 the highest roll.
PForge::EWeaponQuality PForge::GetRandomQuality(EForgeType type) { return QualityForRoll(type, engine::Random::Range(1, 101)); }

std::shared_ptr<PForge::ForgeRequestConcrete> PForge::AddRequest(std::shared_ptr<ForgeRequestConcrete> request) {
  auto record = GetRawData();
  // Without a save record the request comes back unchanged, with no new id and nothing saved.
  if (!record || !request) return request;
  // The counter goes up before it is used, so a stored 7 gives the id "8". The id must be set
  // before ToSavedItem, which copies it into the record.
  record->g_Id += 1;
  request->_ForgeRequestId = std::to_string(record->g_Id);
  record->Request.push_back(request->ToSavedItem());
  SetDirty();
  return request;
}
