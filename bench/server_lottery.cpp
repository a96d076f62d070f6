// The local game server's lottery: one ten-draw as the server answers it (the pool looked up, the
// tickets spent, ten seeded draws stored, the new units and break levels written and the reply
// with its three sections built), in one transaction of the server's SQLite database. The player
// holds the tickets the draws cost and the day's count of draws is set back between draws (untimed),
// so every draw measured is one the server grants; a refused draw fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"
#include "server/GameDatabase.h"
#include "server/GameHandlers.h"
#include "server/game/LotteryPools.h"
#include "server/game/PlayerStore.h"
#include "server/game/UnitStore.h"

namespace {

void BM_ServerTenDraw(benchmark::State& state) {
  // The units drawn are raised by the design tables the server reads from the built resources.
  engine::Resources::SetRoot(CLIENT_RESOURCES_DIR);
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
  int64_t bytes = 0;
  std::string error;
  for (auto _ : state) {
    server::GameHandlers::Request request(pid, "UserGacha/API_gacha", form, db);
    auto reply = (*handler)(request);
    if (!reply.err.empty()) {
      error = reply.err;
      break;
    }
    bytes += static_cast<int64_t>(reply.json.size());
    // The day allows only so many draws: take this one back off the day's count.
    state.PauseTiming();
    db.Write([&](server::GameDatabase::Transaction& t) {
      server::PlayerStore::AddDaily(t, pid, "_Flag_UnitGacha_count", "flag", -10, now);
    });
    state.ResumeTiming();
  }
  if (!error.empty()) {
    state.SkipWithError(("the server refused a ten-draw: " + error).c_str());
    return;
  }
  state.counters["reply_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerTenDraw)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace
