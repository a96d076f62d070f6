/*
 * Fills the season manager's caches from the PvP server and picks the season that later requests
 * refer to. The fetches share one path: get the server, wait for the reply under a loading box,
 * stop on an error, then keep what came back. The latest season's id ties them together, because
 * it is half of every key the rank loaders build, so both wait for LoadAllSeasons first. The
 * server and the global manager may go away during a wait, so they are looked up where needed and
 * a null ends the work quietly.
 */
#include "lobby/arena/CPVPSeasonManager.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "net/CGameServer.h"
#include "net/CGameServer_PVPSeason.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CAccountInfo.h"
#include "player/CPlayerInfo_CUserList.h"
#include "ui/popups/CUI_Utility.h"

namespace {

CUI_Utility* PvpUi() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

// A delayed loading box while a request is out, closed as soon as its reply is there.
struct PvpLoadingBox {
  // Empty when there was no UI to show a box. Close then has nothing to dismiss, and since it
  // resets the id, the destructor's second call does nothing. The destructor also closes the box
  // when a waiting coroutine is destroyed before its reply comes.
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

CGameServer* PvpServer() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr; }

// The matches of a history reply into the match cache, its players into the user list.
void KeepHistory(CPVPSeasonManager::CMatchHistoryCache& cache, const PVP::MatchHistoryResult& result) {
  for (const auto& match : result.Matches)
    if (match) cache.Cache(match);
  // The matches are kept even without a player; only the users need the player's list.
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (auto users = player ? player->UserList() : nullptr)
    for (const auto& user : result.Users) users->CacheUser(user);
}

}  // namespace

// Tries ten pairs of list and test in turn and returns the first season that passes. With the
// server time at 100, a current season from 80 to 120 wins by its dates even if a Running one from
// 10 to 50 is listed before it. If it started at 110 instead, no dates would fit and the Running
// one would win in the second step.
std::optional<std::string> CPVPSeasonManager::ChooseLatestSeason(const PVP::PVPSeasonResult& result,
                                                                  PVP::Instant serverTime) {
  auto find = [&](const std::string& id) -> const PVP::PVPSeason* {
    // Seasons without an id are never found, so a chosen season always has one. Listed ids that
    // have no season data drop out in the same way.
    for (const auto& season : result.SeasonData)
      if (season.SeasonId && *season.SeasonId == id) return &season;
    return nullptr;
  };
  enum class Order { List, EarliestFirst, LatestFirst };
  // The sorts are stable, so seasons with the same start keep the order of the server's list.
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
  // Both bounds are exclusive: a season that starts exactly at the server time is left to the
  // status steps.
  const Test byDates = [&](const PVP::PVPSeason& s) { return s.TimeStart < serverTime && s.TimeEnd > serverTime; };
  const Test running = [](const PVP::PVPSeason& s) { return s.Status == PVP::Status::Running; };
  const Test preparing = [](const PVP::PVPSeason& s) { return s.Status == PVP::Status::Preparing; };
  const Test any = [](const PVP::PVPSeason&) { return true; };
  struct Step {
    const std::vector<std::string>* ids;
    const Test* test;
    Order order;
  };
  // The order of the rows is the priority. A Running or Preparing season from any list comes
  // before the last three rows, which take whatever is there. Next seasons are tried from the
  // earliest start and previous ones from the latest.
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
  // Reached only when none of the three lists names a season that has data.
  return std::nullopt;
}

bool CPVPSeasonManager::CSeasonCache::IsActive(const std::string& seasonId) {
  return IsActive(seasonId, PVP::PVPSeason::ServerTime());
}

bool CPVPSeasonManager::CSeasonCache::IsActive(const std::string& seasonId, PVP::Instant serverTime) {
  auto season = Get(seasonId, true);
  // Both ends count as active, and a season that the cache does not give is not active.
  return season && season->TimeStart <= serverTime && serverTime <= season->TimeEnd;
}

engine::IEnumerator CPVPSeasonManager::CSeasonCache::FetchAll() {
  CGameServer* server = CGlobalManager::IsInstanceExist() ? CGlobalManager::GameServer() : nullptr;
  if (!server) co_return;
  auto request = server->PVPSeason()->API_FetchPVPSeason();
  {
    // The inner block ends the box's life as soon as the reply is there, so it is closed before an
    // error message opens. The other fetches use the same block.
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
  // The choice works on a copy without the dropped seasons, because their ids may still stand in
  // the id lists. A season from 200 to 100 is then not found and cannot become the latest one.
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
  // A missing reply without an error is no failure here: it counts as having no defence, so the
  // manager's own defence is cleared and no message is shown.
  if (!request->Respond) {
    if (manager) manager->MyDefense(nullptr);
    co_return;
  }
  auto defense = std::make_shared<PVP::PVPDefense>(*request->Respond);
  // The cache and the manager hold the same object, so a change made through one is seen through
  // the other.
  Cache(defense);
  if (manager) manager->MyDefense(defense);
}

// The house is taken by value, as the coroutine may outlive the caller's argument. err is written
// only when the server reports an error; the other early ends leave it untouched, so an unchanged
// err does not prove that an update was sent.
engine::IEnumerator CPVPSeasonManager::UpdateDefense(std::optional<PVP::PVPDefenseHouse> house,
                                                     std::shared_ptr<std::string> err) {
  if (!house) co_return;
  // A house equal to the present one costs no request.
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
  // Without a reply, the defence held so far stays as it is.
  if (request->Respond) {
    auto defense = std::make_shared<PVP::PVPDefense>(request->Respond->Self.Defense);
    DefenseCache.Cache(defense);
    myDefense_ = defense;
  }
}

void CPVPSeasonManager::TakeUncheckedChange(const PVP::MatchHistoryResult& reply) {
  // A reply that carries no value leaves the earlier one standing and does not reset it.
  if (reply.UncheckedChange) UncheckedChange = reply.UncheckedChange;
}

// Asks for the defences first and the attacks second. An error in the first ends the fetch before
// the second is sent, while an error in the second leaves the defences already cached.
engine::IEnumerator CPVPSeasonManager::CMatchHistoryCache::FetchAll() {
  CGameServer* server = PvpServer();
  CPVPSeasonManager* manager = server ? CGlobalManager::PVPManager() : nullptr;
  if (!manager) co_return;
  // Read once, so both requests ask for the same season even if the latest one changes between
  // them. It is empty while no season has been chosen.
  const std::string seasonId = manager->LatestSeasonId().value_or("");
  auto defense = server->PVPSeason()->API_FetchDefenseHistory();
  {
    PvpLoadingBox box;
    co_yield defense->Request(seasonId);
  }
  if (defense->isError()) {
    ShowPvpError(defense->err);
    co_return;
  }
  if (defense->Respond) {
    KeepHistory(*this, *defense->Respond);
    // Fetched again because the pointer from before the wait may no longer be valid.
    if ((manager = CGlobalManager::PVPManager())) manager->TakeUncheckedChange(*defense->Respond);
  }
  if (!(server = PvpServer())) co_return;
  auto attack = server->PVPSeason()->API_FetchAttackHistory();
  {
    PvpLoadingBox box;
    co_yield attack->Request(seasonId);
  }
  if (attack->isError()) {
    ShowPvpError(attack->err);
    co_return;
  }
  // The attack history's own unchecked change is not the defences' one: it is not kept.
  if (attack->Respond) KeepHistory(*this, *attack->Respond);
}

engine::IEnumerator CPVPSeasonManager::CLeaderboardCache::Fetch(std::vector<LeaderboardKey> keys) {
  // The pages load one board at a time: the other keys are not asked for.
  if (keys.empty()) co_return;
  CGameServer* server = PvpServer();
  if (!server) co_return;
  PVP::FetchScoreParam param;
  param.SeasonId = std::get<0>(keys.front());
  param.Query = std::get<1>(keys.front());
  param.RankType = std::get<2>(keys.front());
  param.GuildId = std::get<3>(keys.front());
  param.Count = 10;
  param.FetchData = true;
  auto request = server->PVPSeason()->API_FetchScore();
  {
    PvpLoadingBox box;
    co_yield request->Request(param);
  }
  if (request->isError()) {
    ShowPvpError(request->err);
    co_return;
  }
  if (!request->Respond) {
    CLog::Error("Respond is null!", "PVP");
    co_return;
  }
  auto board = std::make_shared<PVP::PvpRankResult>(*request->Respond);
  // The query is written onto the board before it is cached, so a reader of the cached board can
  // tell which season, rank type and guild it answers.
  board->QueryParam = param;
  Cache(board);
  // Only the rows of an Individual board go on into the player data cache; for the other rank
  // types the work ends here.
  if (param.RankType != PVP::QueryRankType::Individual) co_return;
  if (CPVPSeasonManager* manager = CGlobalManager::PVPManager())
    for (const auto& record : board->Data) manager->PlayerDataCache.Cache(std::make_shared<PVP::PvpPlayerData>(record));
}

engine::IEnumerator CPVPSeasonManager::CDefenseHouseCache::Fetch(std::vector<std::string> userIds) {
  CGameServer* server = PvpServer();
  if (!server) co_return;
  auto request = server->PVPSeason()->API_GetDefenseTeam();
  for (const std::string& userId : userIds) {
    // One request object serves all the ids. Without the reset, a user whose reply is missing
    // would be given the house of the user before.
    request->Respond.reset();
    {
      PvpLoadingBox box;
      co_yield request->Request(userId);
    }
    if (request->isError()) {
      ShowPvpError(request->err);
      // An error ends the whole run: houses cached so far stay, and the remaining ids are not
      // asked for.
      co_return;
    }
    if (!request->Respond) continue;
    // Kept under the id asked for, whatever the reply calls its owner.
    auto house = std::make_shared<PVP::ConcreteDefenseHouse>(*request->Respond);
    house->UserId = userId;
    Cache(house);
  }
}

// Asks for one record at a time and skips keys already answered. The reply's own id counts as
// answered too: if ("u1", "") brings the record of ("u1", "S5"), a later ("u1", "S5") in the list
// sends no request.
engine::IEnumerator CPVPSeasonManager::CPlayerDataCache::Fetch(std::vector<PlayerDataKey> keys) {
  std::set<PlayerDataKey> handled;
  for (const PlayerDataKey& key : keys) {
    if (!handled.insert(key).second) continue;
    CGameServer* server = PvpServer();
    if (!server) co_return;
    auto request = server->PVPSeason()->API_GetMedal();
    {
      PvpLoadingBox box;
      co_yield request->Request(key.first, key.second);
    }
    if (request->isError()) {
      // Errors are only logged here, with no message box, and the keys still waiting are given up.
      CLog::Error(request->err, "PVP");
      co_return;
    }
    if (!request->Respond) {
      CLog::Error("Respond is null for (" + key.first + ", " + key.second + ")", "PVP");
      continue;
    }
    auto record = std::make_shared<PVP::PvpPlayerData>(*request->Respond);
    handled.insert(record->GetCacheId());
    Cache(record);
  }
}

engine::IEnumerator CPVPSeasonManager::LoadMyCurrentRank() {
  auto seasons = LoadAllSeasons();
  co_yield seasons;
  CPlayerInfo* player = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const std::string userId = player && player->AccountInfo() ? player->AccountInfo()->PlayerId : std::string();
  // Built only after the seasons have loaded, since that load may set or change the latest
  // season's id.
  const PlayerDataKey key{userId, latestSeasonId_.value_or("")};
  auto load = PlayerDataCache.Load(std::vector<PlayerDataKey>{key}, false);
  co_yield load;
  // Overwritten with whatever the cache gives after the load, so an earlier rank is not held on to
  // when the new key has none.
  myRank_ = PlayerDataCache.Get(key, false);
}

// Returns nothing itself: callers find the ranks in PlayerDataCache under the user id and the
// latest season's id. The ids are a copy owned by the coroutine, so they can be moved into the
// keys.
engine::IEnumerator CPVPSeasonManager::LoadCurrentRanks(std::vector<std::string> userIds) {
  auto seasons = LoadAllSeasons();
  co_yield seasons;
  std::vector<PlayerDataKey> keys;
  keys.reserve(userIds.size());
  for (std::string& id : userIds) keys.emplace_back(std::move(id), latestSeasonId_.value_or(""));
  auto load = PlayerDataCache.Load(std::move(keys), false);
  co_yield load;
}
