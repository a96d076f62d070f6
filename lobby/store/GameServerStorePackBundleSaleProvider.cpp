/*
 * Turns the active "StorePack" game events into a sorted list of bundle sales. SetUp fills the
 * caches this relies on; GetAllBundleSales then reads the events active at server time, gives each
 * sale its start and end date, and sorts a copy by priority. The sales are not copied out of their
 * events, so the dates are written into the cached events themselves.
 */
#include "lobby/store/GameServerStorePackBundleSaleProvider.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "lobby/events/CGameEventManager.h"
#include "lobby/events/GameSettingEventProvider.h"
#include "lobby/store/CPurchaseManager.h"

// Each step is skipped when its manager is absent, so setting up still completes.
engine::IEnumerator GameServerStorePackBundleSaleProvider::SetUp() {
  if (CPurchaseManager* purchase = CGlobalManager::IAPManager()) {
    std::vector<std::string> categories{std::string("Event")};
    co_yield purchase->Init(std::move(categories));
  }
  if (CGameEventManager* events = CGlobalManager::GameEvent()) {
    engine::IEnumerator fetch = events->CoFetchGameEvent();
    co_yield std::move(fetch);
  }
}

std::vector<std::shared_ptr<BundleSale>> GameServerStorePackBundleSaleProvider::GetAllBundleSales() {
  _bundleSales.clear();
  CGameEventManager* events = CGlobalManager::GameEvent();
  if (!events) return {};
  std::vector<std::shared_ptr<GameEvent>> packs;
  for (const auto& event : events->GetGameEventActive(CGameServer::ServerNow()))
    if (event && event->HasType("StorePack")) packs.push_back(event);
  std::string ids;
  for (const auto& event : packs) ids += (ids.empty() ? "" : ", ") + event->EventId;
  CLog::Debug("gameEvents.ToString() = [" + ids + "]", "BundleSale");
  for (const auto& event : packs) {
    // A sale record the server left out reads as one without an id.
    if (event->Param.BundleSale.id.empty()) {
      CLog::L(CLog::LogLevel::Error, "BundleSale param is null!", "BundleSale");
      continue;
    }
    // This shared pointer points at the sale inside the event but shares ownership of the event,
    // so holding a sale keeps its whole event alive.
    std::shared_ptr<BundleSale> sale(event, &event->Param.BundleSale);
    if (sale->durationType == EEventDurationType::ServerFixedDate) {
      sale->StartDate = event->TimeStart;
      sale->EndDate = event->TimeEnd;
    } else {
      GameSettingEventProvider::SetDates(sale->StartDate, sale->EndDate, sale->durationType, sale->start, sale->end);
    }
    _bundleSales.push_back(std::move(sale));
  }
  std::vector<std::shared_ptr<BundleSale>> sorted = _bundleSales;
  // The stable sort is what keeps sales of equal priority in the order in which the events came.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->priority > b->priority; });
  return sorted;
}
