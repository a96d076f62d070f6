#include "lobby/arena/CPVPSeasonManager.h"

#include <algorithm>
#include <functional>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "ui/popups/CUI_Utility.h"

namespace {

CUI_Utility* PvpUi() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

// A delayed loading box while a request is out, closed as soon as its reply is there.
struct PvpLoadingBox {
  std::optional<int32_t> id;
  PvpLoadingBox() {
    if (CUI_Utility* ui = PvpUi()) id = ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  }
  void Close() {
    if (CUI_Utility* ui = PvpUi(); ui && id) ui->DismissLoadingBox(id);
    id.reset();
  }
  ~PvpLoadingBox() { Close(); }
};

void ShowPvpError(const std::string& code) {
  if (CUI_Utility* ui = PvpUi()) ui->MessageBoxErrorCode(code);
}

}  // namespace

std::optional<std::string> CPVPSeasonManager::ChooseLatestSeason(const PVP::PVPSeasonResult& result,
                                                                  PVP::Instant serverTime) {
  auto find = [&](const std::string& id) -> const PVP::PVPSeason* {
    for (const auto& season : result.SeasonData)
      if (season.SeasonId && *season.SeasonId == id) return &season;
    return nullptr;
  };
  enum class Order { List, EarliestFirst, LatestFirst };
  auto candidates = [&](const std::vector<std::string>& ids, Order order) {
    std::vector<const PVP::PVPSeason*> out;
    for (const std::string& id : ids)
      if (const PVP::PVPSeason* s = find(id)) out.push_back(s);
    if (order == Order::EarliestFirst)
      std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->TimeStart < b->TimeStart; });
    if (order == Order::LatestFirst)
      std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->TimeStart > b->TimeStart; });
    return out;
  };
  using Test = std::function<bool(const PVP::PVPSeason&)>;
  const Test byDates = [&](const PVP::PVPSeason& s) { return s.TimeStart < serverTime && s.TimeEnd > serverTime; };
  const Test running = [](const PVP::PVPSeason& s) { return s.Status == PVP::Status::Running; };
  const Test preparing = [](const PVP::PVPSeason& s) { return s.Status == PVP::Status::Preparing; };
  const Test any = [](const PVP::PVPSeason&) { return true; };
  struct Step {
    const std::vector<std::string>* ids;
    const Test* test;
    Order order;
  };
  const Step steps[] = {{&result.CurrentSeasonIds, &byDates, Order::List},
                        {&result.CurrentSeasonIds, &running, Order::List},
                        {&result.CurrentSeasonIds, &preparing, Order::List},
                        {&result.NextSeasonIds, &running, Order::EarliestFirst},
                        {&result.NextSeasonIds, &preparing, Order::EarliestFirst},
                        {&result.PreviousSeasonIds, &running, Order::LatestFirst},
                        {&result.PreviousSeasonIds, &preparing, Order::LatestFirst},
                        {&result.CurrentSeasonIds, &any, Order::LatestFirst},
                        {&result.NextSeasonIds, &any, Order::EarliestFirst},
                        {&result.PreviousSeasonIds, &any, Order::LatestFirst}};
  for (const Step& step : steps)
    for (const PVP::PVPSeason* s : candidates(*step.ids, step.order))
      if ((*step.test)(*s)) return s->SeasonId;
  return std::nullopt;
}

bool CPVPSeasonManager::CSeasonCache::IsActive(const std::string& seasonId) {
  return IsActive(seasonId, PVP::PVPSeason::ServerTime());
}

bool CPVPSeasonManager::CSeasonCache::IsActive(const std::string& seasonId, PVP::Instant serverTime) {
  auto season = Get(seasonId, true);
  return season && season->TimeStart <= serverTime && serverTime <= season->TimeEnd;
}

engine::IEnumerator CPVPSeasonManager::CSeasonCache::FetchAll() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->PVPSeason()->API_FetchPVPSeason();
  {
    PvpLoadingBox box;
    co_yield request->Request();
  }
  if (request->isError() || !request->Respond) {
    ShowPvpError(request->isError() ? request->err : std::string("ERROR_UNKNOWN"));
    co_return;
  }
  // The reply's own handling cached every season; one that ends before it starts is dropped.
  for (const auto& season : request->Respond->SeasonData)
    if (season.TimeEnd < season.TimeStart) {
      CLog::Warn("The PvP season " + season.SeasonId.value_or("") + " ends before it starts: skipped", "PVP");
      Remove(season.GetCacheId());
    }
  PVP::PVPSeasonResult kept = *request->Respond;
  std::erase_if(kept.SeasonData, [](const PVP::PVPSeason& s) { return s.TimeEnd < s.TimeStart; });
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager())
    manager->LatestSeasonId(ChooseLatestSeason(kept, PVP::PVPSeason::ServerTime()));
}

engine::IEnumerator CPVPSeasonManager::CDefenseCache::FetchAll() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->PVPSeason()->API_GetDefense();
  {
    PvpLoadingBox box;
    co_yield request->Request();
  }
  if (request->isError()) {
    ShowPvpError(request->err);
    co_return;
  }
  CPVPSeasonManager* manager = CGlobalManager::PVPManager();
  if (!request->Respond) {
    if (manager) manager->MyDefense(nullptr);
    co_return;
  }
  auto defense = std::make_shared<PVP::PVPDefense>(*request->Respond);
  Cache(defense);
  if (manager) manager->MyDefense(defense);
}

engine::IEnumerator CPVPSeasonManager::UpdateDefense(std::optional<PVP::PVPDefenseHouse> house,
                                                     std::shared_ptr<std::string> err) {
  if (!house) co_return;
  if (myDefense_ && myDefense_->DefenseHouse == *house) {
    CLog::Info("defenseHouse.Equals(MyDefense?.DefenseHouse), skip update", "PVP");
    co_return;
  }
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->PVPSeason()->API_UpdateDefense();
  {
    PvpLoadingBox box;
    co_yield request->Request(*house);
  }
  if (request->isError()) {
    if (err) *err = request->err;
    ShowPvpError(request->err);
    co_return;
  }
  if (request->Respond) {
    auto defense = std::make_shared<PVP::PVPDefense>(request->Respond->Self.Defense);
    DefenseCache.Cache(defense);
    myDefense_ = defense;
  }
}
