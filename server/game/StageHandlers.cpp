// The "UserStage" module of the local game server. An entry opens one attempt, named by a random
// stage pass (a newer entry closes the older attempt); a result, a revival and a stage-state
// question must bring the pass of an open attempt of the same stage, and a result closes it. A
// won result grants the stage's clear flag. A skip needs the stage cleared and, when tickets
// pay, enough tickets. A request that breaks a rule changes nothing.
#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"
#include "server/game/PlayerStore.h"
#include "server/game/TeamStore.h"
#include "server/game/UnitStore.h"

namespace server {
namespace {

using Request = GameHandlers::Request;
using Reply = GameHandlers::Reply;
using Json = nlohmann::json;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_stage_passes (
  player_id INTEGER NOT NULL REFERENCES players(id), pass TEXT NOT NULL, chapter_stage_id TEXT NOT NULL,
  level_id TEXT NOT NULL, state INTEGER NOT NULL, PRIMARY KEY (player_id, pass));
)");

constexpr int32_t kActive = 1, kInactive = 2, kInvalid = 3;
constexpr const char* kSkipTicket = "_Item_SkipTicket";
constexpr int64_t kMaxSkipCount = 10;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string NewPass() {
  static thread_local std::random_device device;
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) {
    uint32_t v = device();
    for (int k = 0; k < 4; ++k, v >>= 8) {
      out += kHex[(v >> 4) & 0xF];
      out += kHex[v & 0xF];
    }
  }
  return out;
}

struct Attempt {
  std::string chapterStageId, levelId;
  int32_t state = kInvalid;
};
std::optional<Attempt> FindAttempt(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass) {
  auto q = t.Prepare("SELECT chapter_stage_id, level_id, state FROM user_stage_passes WHERE player_id = ? AND pass = ?");
  q.Bind(1, playerId).Bind(2, pass);
  if (!q.Step()) return std::nullopt;
  return Attempt{q.Text(0), q.Text(1), static_cast<int32_t>(q.Int(2))};
}
void SetState(GameDatabase::Transaction& t, int64_t playerId, const std::string& pass, int32_t state) {
  t.Prepare("UPDATE user_stage_passes SET state = ? WHERE player_id = ? AND pass = ?")
      .Bind(1, int64_t{state})
      .Bind(2, playerId)
      .Bind(3, pass)
      .Run();
}
// The open attempt of the pass, when the stage sent is the attempt's stage.
bool IsOpenAttempt(const std::optional<Attempt>& a, const std::string& chapterStageId, const std::string& levelId) {
  return a && a->state == kActive && a->chapterStageId == chapterStageId && a->levelId == levelId;
}

Reply Enter(const Request& request) {
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const std::string levelId = request.Text("levelId", "");
  if (chapterStageId.empty() && levelId.empty()) return Reply::Error("ERROR_STAGE_NOT_FOUND");
  const std::string teamText = request.Text("teamIndex", "");
  int64_t teamIndex = -1;
  try {
    teamIndex = teamText.empty() ? -1 : std::stoll(teamText);
  } catch (...) {
    teamIndex = -1;
  }
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    PlayerStore::Load(t, request.PlayerId(), NowMs());
    UnitStore::EnsureStarting(t, request.PlayerId(), NowMs() / 1000);
    TeamStore::EnsureStarting(t, request.PlayerId());
    const TeamStore::Team* team = nullptr;
    const auto teams = TeamStore::Teams(t, request.PlayerId(), false);
    for (const auto& candidate : teams)
      if (candidate.teamIndex == teamIndex) team = &candidate;
    Json status = Json::array();
    if (team)
      for (const auto& place : team->units)
        if (auto unit = UnitStore::FindUnit(t, request.PlayerId(), place.unitInvId))
          status.push_back({{"unitId", unit->unitId}, {"stamina", UnitStore::StaminaNow(*unit, NowMs() / 1000)}});
    if (status.empty()) {
      err = "ERROR_TEAM_INVALID";
      return;
    }
    t.Prepare("UPDATE user_stage_passes SET state = ? WHERE player_id = ? AND state = ?")
        .Bind(1, int64_t{kInactive})
        .Bind(2, request.PlayerId())
        .Bind(3, int64_t{kActive})
        .Run();
    const std::string pass = NewPass();
    t.Prepare("INSERT INTO user_stage_passes (player_id, pass, chapter_stage_id, level_id, state) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, request.PlayerId())
        .Bind(2, pass)
        .Bind(3, chapterStageId)
        .Bind(4, levelId)
        .Bind(5, int64_t{kActive})
        .Run();
    json = Json{{"mess", {{"stagePass", pass}, {"teamStatus", status}, {"itemDrops", Json::array()}}}}.dump();
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply Result(const Request& request) {
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const std::string levelId = request.Text("levelId", "");
  const std::string pass = request.Text("stagePass");
  const std::string clear = request.Text("gameClear");
  if (clear != "TRUE" && clear != "FALSE") throw GameHandlers::BadField("gameClear");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    if (!IsOpenAttempt(FindAttempt(t, request.PlayerId(), pass), chapterStageId, levelId)) {
      err = "ERROR_STAGE_PASS_INVALID";
      return;
    }
    SetState(t, request.PlayerId(), pass, kInactive);
    Json items = Json::array();
    std::vector<PlayerStore::Item> changed;
    const std::string flag = chapterStageId.empty() ? levelId : chapterStageId;
    if (clear == "TRUE") {
      auto found = PlayerStore::FindItem(t, request.PlayerId(), flag, "flag");
      if (!found || found->quantity <= 0) {
        PlayerStore::Item item = found.value_or(PlayerStore::Item{"", flag, "flag", 0, 0, std::nullopt});
        item.quantity = 1;
        item = PlayerStore::Put(t, request.PlayerId(), item);
        changed.push_back(item);
        items.push_back({{"itemId", flag}, {"invId", item.invId}, {"quantity", 1}, {"type", "flag"},
                         {"rewardType", "FirstClear"}, {"newItem", true}});
      }
    }
    json = Json{{"mess", {{"exp", 0}, {"favorability", 0}, {"items", items}, {"units", Json::array()},
                          {"fieldBuffResult", Json::object()}}}}
               .dump();
    json.pop_back();
    json += R"(,"_inventory":)" + PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply Revival(const Request& request) {
  const std::string pass = request.Text("stagePass");
  bool open = false;
  request.Read([&](GameDatabase::Transaction& t) {
    auto a = FindAttempt(t, request.PlayerId(), pass);
    open = a && a->state == kActive;
  });
  return open ? Reply::Ok(R"({"mess":{}})") : Reply::Error("ERROR_STAGE_PASS_INVALID");
}

Reply StageState(const Request& request) {
  const std::string levelId = request.Text("levelId");
  const std::string pass = request.Text("stagePass");
  int32_t state = kInvalid;
  request.Read([&](GameDatabase::Transaction& t) {
    auto a = FindAttempt(t, request.PlayerId(), pass);
    if (a && a->levelId == levelId) state = a->state;
  });
  return Reply::Ok(Json{{"mess", {{"state", state}}}}.dump());
}

Reply Skip(const Request& request) {
  const std::string levelId = request.Text("levelId");
  const std::string chapterStageId = request.Text("chapterStageId", "");
  const int64_t count = request.Int("count");
  const std::string type = request.Text("skipType");
  if (count < 1 || count > kMaxSkipCount) return Reply::Error("ERROR_SKIP_COUNT");
  if (type != "FREE" && type != "TICKET" && type != "STAMINA" && type != "TICKET_WITH_STAMINA")
    throw GameHandlers::BadField("skipType");
  std::string err, json;
  request.Write([&](GameDatabase::Transaction& t) {
    const std::string flag = chapterStageId.empty() ? levelId : chapterStageId;
    auto cleared = PlayerStore::FindItem(t, request.PlayerId(), flag, "flag");
    if (!cleared || cleared->quantity <= 0) {
      err = "ERROR_STAGE_NOT_CLEARED";
      return;
    }
    std::vector<PlayerStore::Item> changed;
    if (type == "TICKET" || type == "TICKET_WITH_STAMINA") {
      auto tickets = PlayerStore::FindItem(t, request.PlayerId(), kSkipTicket, "item");
      if (!tickets || tickets->quantity < count) {
        err = "ERROR_MATERIAL_NOT_ENOUGH";
        return;
      }
      tickets->quantity -= static_cast<int32_t>(count);
      changed.push_back(PlayerStore::Put(t, request.PlayerId(), *tickets));
    }
    json = R"({"mess":{"exp":0,"items":[],"units":[],"fieldBuffResult":[]},"_inventory":)" +
           PlayerStore::InventorySection(changed, -1, -1, false) + "}";
  });
  if (!err.empty()) return Reply::Error(err);
  return Reply::Ok(json);
}

Reply BattleStatus(const Request& request) {
  if (request.Text("fieldBuffName").empty()) throw GameHandlers::BadField("fieldBuffName");
  return Reply::Ok(R"({"mess":{}})");
}

}  // namespace

SERVER_GAME_HANDLER("UserStage/API_enter", Enter);
SERVER_GAME_HANDLER("UserStage/API_result", Result);
SERVER_GAME_HANDLER("UserStage/API_revival", Revival);
SERVER_GAME_HANDLER("UserStage/API_stageState", StageState);
SERVER_GAME_HANDLER("UserStage/API_skipStage2", Skip);
SERVER_GAME_HANDLER("UserStage/API_battleStatus", BattleStatus);

}  // namespace server
