#include "server/game/BranchStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/GameHandlers.h"

namespace server {
namespace {

using Json = nlohmann::json;

SERVER_GAME_TABLES(R"(
CREATE TABLE IF NOT EXISTS user_branches (
  player_id INTEGER NOT NULL REFERENCES players(id), branch_id TEXT NOT NULL, level INTEGER NOT NULL,
  level_up_start INTEGER NOT NULL, level_up_need INTEGER NOT NULL, PRIMARY KEY (player_id, branch_id));
CREATE TABLE IF NOT EXISTS user_branch_works (
  player_id INTEGER NOT NULL REFERENCES players(id), unit_inv_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  scheme_id TEXT NOT NULL, start_ms INTEGER NOT NULL, need_ms INTEGER NOT NULL, items TEXT NOT NULL,
  PRIMARY KEY (player_id, unit_inv_id));
)");

}  // namespace


// A finished level-up is folded into the level when the branch is read.
BranchStore::BranchRow BranchStore::LoadBranch(GameDatabase::Transaction& t, int64_t pid, const std::string& id, int64_t nowMs) {
  auto q = t.Prepare("SELECT level, level_up_start, level_up_need FROM user_branches WHERE player_id = ? AND branch_id = ?");
  q.Bind(1, pid).Bind(2, id);
  BranchRow b{id};
  if (q.Step()) b = {id, static_cast<int32_t>(q.Int(0)), q.Int(1), q.Int(2)};
  if (b.levelUpStart != 0 && b.levelUpStart + b.levelUpNeed < nowMs) {
    ++b.level;
    b.levelUpStart = b.levelUpNeed = 0;
  }
  return b;
}
void BranchStore::StoreBranch(GameDatabase::Transaction& t, int64_t pid, const BranchRow& b) {
  t.Prepare(
       "INSERT OR REPLACE INTO user_branches (player_id, branch_id, level, level_up_start, level_up_need) "
       "VALUES (?, ?, ?, ?, ?)")
      .Bind(1, pid)
      .Bind(2, b.id)
      .Bind(3, int64_t{b.level})
      .Bind(4, b.levelUpStart)
      .Bind(5, b.levelUpNeed)
      .Run();
}

std::vector<BranchStore::Work> BranchStore::Works(GameDatabase::Transaction& t, int64_t pid) {
  auto q = t.Prepare(
      "SELECT unit_inv_id, branch_id, scheme_id, start_ms, need_ms, items FROM user_branch_works WHERE player_id = ? "
      "ORDER BY rowid");
  q.Bind(1, pid);
  std::vector<Work> out;
  while (q.Step()) {
    Work w{q.Text(0), q.Text(1), q.Text(2), q.Int(3), q.Int(4), {}};
    Json items = Json::parse(q.Text(5), nullptr, false);
    if (items.is_array())
      for (const auto& i : items)
        if (i.is_object())
          w.items.push_back({i.value("itemId", ""), i.value("type", "item"), i.value("quantity", 0)});
    out.push_back(std::move(w));
  }
  return out;
}
std::optional<BranchStore::Work> BranchStore::FindWork(const std::vector<Work>& works, const std::string& schemeId, const std::string& unitInvId) {
  for (const auto& w : works)
    if (w.schemeId == schemeId && w.unitInvId == unitInvId) return w;
  return std::nullopt;
}
void BranchStore::StoreWork(GameDatabase::Transaction& t, int64_t pid, const Work& w) {
  Json items = Json::array();
  for (const auto& i : w.items) items.push_back({{"itemId", i.itemId}, {"type", i.type}, {"quantity", i.quantity}});
  t.Prepare(
       "INSERT OR REPLACE INTO user_branch_works (player_id, unit_inv_id, branch_id, scheme_id, start_ms, need_ms, items) "
       "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, pid)
      .Bind(2, w.unitInvId)
      .Bind(3, w.branchId)
      .Bind(4, w.schemeId)
      .Bind(5, w.startMs)
      .Bind(6, w.needMs)
      .Bind(7, items.dump())
      .Run();
}
void BranchStore::DeleteWork(GameDatabase::Transaction& t, int64_t pid, const std::string& unitInvId) {
  t.Prepare("DELETE FROM user_branch_works WHERE player_id = ? AND unit_inv_id = ?").Bind(1, pid).Bind(2, unitInvId).Run();
}

// The "_branch" entries of the named branches, their works included.
std::string BranchStore::BranchSection(GameDatabase::Transaction& t, int64_t pid, const std::vector<std::string>& ids, int64_t nowMs) {
  const auto works = Works(t, pid);
  Json branches = Json::array();
  std::vector<std::string> once;
  for (const auto& id : ids)
    if (std::find(once.begin(), once.end(), id) == once.end()) once.push_back(id);
  for (const auto& id : once) {
    const BranchRow b = LoadBranch(t, pid, id, nowMs);
    Json list = Json::array();
    for (const auto& w : works) {
      if (w.branchId != id) continue;
      Json items = Json::array();
      for (const auto& i : w.items) items.push_back({{"itemId", i.itemId}, {"type", i.type}, {"quantity", i.quantity}});
      list.push_back({{"schemeId", w.schemeId},
                      {"unitInvId", w.unitInvId},
                      {"startTime", w.startMs},
                      {"timeNeeded", w.needMs},
                      {"items", std::move(items)}});
    }
    branches.push_back({{"id", b.id},
                        {"level", b.level},
                        {"levelUpTimeStart", b.levelUpStart},
                        {"levelUpTimeNeeded", b.levelUpNeed},
                        {"works", std::move(list)}});
  }
  return Json{{"branch", std::move(branches)}}.dump();
}

std::string BranchStore::WholeSection(GameDatabase::Transaction& t, int64_t pid, int64_t nowMs) {
  std::vector<std::string> ids;
  auto q = t.Prepare("SELECT branch_id FROM user_branches WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, pid);
  while (q.Step()) ids.push_back(q.Text(0));
  for (const auto& w : Works(t, pid)) ids.push_back(w.branchId);
  Json section = Json::parse(BranchSection(t, pid, ids, nowMs));
  section["clear"] = true;
  return section.dump();
}

std::vector<BranchStore::BranchRow> BranchStore::AllBranches(GameDatabase::Transaction& t, int64_t pid, int64_t nowMs) {
  std::vector<std::string> ids;
  auto q = t.Prepare("SELECT branch_id FROM user_branches WHERE player_id = ? ORDER BY rowid");
  q.Bind(1, pid);
  while (q.Step()) ids.push_back(q.Text(0));
  std::vector<BranchRow> rows;
  for (const auto& id : ids) rows.push_back(LoadBranch(t, pid, id, nowMs));
  return rows;
}

}  // namespace server
