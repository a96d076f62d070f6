// The local game server's lottery: one ten-draw as the server answers it (the pool looked up, the
// tickets spent, ten seeded draws stored, the new units and break levels written and the reply
// with its three sections built), in one transaction of the server's SQLite database.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/testing/TempDir.h"
#include "server/GameDatabase.h"
#include "server/GameHandlers.h"
#include "server/game/LotteryPools.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"

namespace {

void BM_ServerTenDraw(benchmark::State& state) {
  engine::TempDir dir;
  server::GameDatabase db(dir.path() + "/server.sqlite");
  for (const std::string& sql : server::GameHandlers::Tables())
    db.Write([&](server::GameDatabase::Transaction& t) { t.Exec(sql); });
  const int64_t pid = 1;
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  db.Write([&](server::GameDatabase::Transaction& t) {
    t.Prepare("INSERT INTO players (id, account, created_ms) VALUES (?, 'bench', ?)").Bind(1, pid).Bind(2, now).Run();
    server::PlayerStore::Load(t, pid, now);
    server::UnitStore::EnsureStarting(t, pid, now / 1000);
    server::PlayerStore::AddItem(t, pid, "_Item_GachaTicketChar_001", "item", 1000000);
  });
  auto handler = server::GameHandlers::Find("UserGacha/API_gacha");
  if (!handler) {
    state.SkipWithError("no lottery handler");
    return;
  }
  server::LotteryPools::Seed(1);
  const CWebEnvelope::Form form = {{"gachaId", "gpUnit"}, {"count", "10"}};
  int64_t errors = 0, bytes = 0;
  for (auto _ : state) {
    server::GameHandlers::Request request(pid, "UserGacha/API_gacha", form, db);
    auto reply = (*handler)(request);
    if (!reply.err.empty()) ++errors;
    bytes += static_cast<int64_t>(reply.json.size());
  }
  state.counters["errors"] = static_cast<double>(errors);
  state.counters["reply_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerTenDraw)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
